// The component's profile values (section "Settings": "Owner", "CompanyName",
// "AltSel", "MaxUndoTimes", ...). Backed by the registry store in the program
// (HKCU Software\Corvane\<section>); MemoryProfile serves tests.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/gbk_string.h"

namespace corvane {

// Settings are read and written through an abstract interface that addresses a value by section
// and key, with the caller supplying the fallback for a read. The in-memory implementation keeps
// text and integers in separate maps, so a getter sees only what the setter of its own type
// stored.
class AppProfile {
public:
    virtual ~AppProfile() = default;
    virtual GbkString GetString(const std::string& section, const std::string& key,
                                const GbkString& fallback) const = 0;
    virtual int GetInt(const std::string& section, const std::string& key, int fallback) const = 0;
    virtual void SetString(const std::string& section, const std::string& key,
                           const GbkString& value) = 0;
    virtual void SetInt(const std::string& section, const std::string& key, int value) = 0;
};

class MemoryProfile : public AppProfile {
public:
    GbkString GetString(const std::string& section, const std::string& key,
                        const GbkString& fallback) const override {
        // Uses find because operator[] would insert an empty entry for a missing key and cannot be
        // called in a const method.
        auto it = strings_.find({section, key});
        return it == strings_.end() ? fallback : it->second;
    }
    int GetInt(const std::string& section, const std::string& key, int fallback) const override {
        auto it = ints_.find({section, key});
        // A stored 0 is returned as 0; only an absent entry gives the fallback.
        return it == ints_.end() ? fallback : it->second;
    }
    void SetString(const std::string& section, const std::string& key,
                   const GbkString& value) override {
        strings_[{section, key}] = value;
    }
    void SetInt(const std::string& section, const std::string& key, int value) override {
        ints_[{section, key}] = value;
    }

private:
    // Keys compare byte by byte, so "Owner" and "owner" are separate entries.
    std::map<std::pair<std::string, std::string>, GbkString> strings_;
    std::map<std::pair<std::string, std::string>, int> ints_;
};

}  // namespace corvane
