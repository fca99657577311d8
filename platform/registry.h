// The registry: keys and values as the program names them, kept in one INI
// file per hive. HKEY_CURRENT_USER and HKEY_CLASSES_ROOT live in the user's
// folder ($XDG_CONFIG_HOME/corvane/registry/hkcu.ini, hkcr.ini),
// HKEY_LOCAL_MACHINE in a system folder only root may write
// (/var/lib/corvane/registry/hklm.ini), so a refused write behaves as a
// missing right on HKLM does.
//
// A key path uses "\" between its parts ("Software\Corvane\Settings") and is
// one INI section; names match ignoring ASCII case. The value name "" is the
// key's default value. Every call reads the hive file afresh and every change
// writes it back atomically, so two processes see each other's changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/app_profile.h"
#include "platform/gbk_string.h"
#include "platform/result.h"

namespace corvane {

enum class RegistryHive { CurrentUser, ClassesRoot, LocalMachine };

class RegistryStore {
public:
    // userDirectory holds hkcu.ini and hkcr.ini, machineDirectory hklm.ini.
    RegistryStore(std::string userDirectory, std::string machineDirectory);
    // $XDG_CONFIG_HOME/corvane/registry and /var/lib/corvane/registry.
    static RegistryStore ForCurrentUser();
    static std::string DefaultUserDirectory();
    static std::string DefaultMachineDirectory();

    // The hive's file.
    std::string HivePath(RegistryHive hive) const;

    // The changes write the hive through IniFile::Save and fail with its
    // errors (the hive then keeps its previous content), or with kFailed when
    // the hive cannot be read, its folder made, or there is nothing to change.
    //
    // Creates the key (and the folders of the hive file) as needed.
    Result<void> SetValue(RegistryHive hive, const GbkString& key, const GbkString& name,
                          const GbkString& data);
    std::optional<GbkString> GetValue(RegistryHive hive, const GbkString& key,
                                      const GbkString& name) const;
    // Fine when the value existed and the hive was written without it.
    Result<void> DeleteValue(RegistryHive hive, const GbkString& key, const GbkString& name);
    // Removes the key with its values and all its subkeys; fine when the key
    // existed and the hive was written without it.
    Result<void> DeleteKey(RegistryHive hive, const GbkString& key);
    Result<void> CreateKey(RegistryHive hive, const GbkString& key);
    // A key exists when it was created or has a value, or when a subkey does.
    bool KeyExists(RegistryHive hive, const GbkString& key) const;
    // The names of the key's values ("" for the default value) and of its
    // direct subkeys, in the order they were first written.
    std::vector<GbkString> ValueNames(RegistryHive hive, const GbkString& key) const;
    std::vector<GbkString> SubKeys(RegistryHive hive, const GbkString& key) const;

private:
    std::string userDirectory_;
    std::string machineDirectory_;
};

// The component's profile over HKCU "Software\Corvane\<section>"; numbers are
// stored as decimal text. A value that is not a whole number reads as the
// fallback.
class RegistryProfile : public AppProfile {
public:
    explicit RegistryProfile(RegistryStore store) : store_(std::move(store)) {}

    GbkString GetString(const std::string& section, const std::string& key,
                        const GbkString& fallback) const override;
    int GetInt(const std::string& section, const std::string& key, int fallback) const override;
    void SetString(const std::string& section, const std::string& key,
                   const GbkString& value) override;
    void SetInt(const std::string& section, const std::string& key, int value) override;

    static GbkString KeyFor(const std::string& section);

private:
    RegistryStore store_;
};

}  // namespace corvane
