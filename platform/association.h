// The file-type association of the native documents, written at every start:
// the three keys under HKEY_CLASSES_ROOT, and, so that the desktop really
// opens .vwd files with the program, a shared-mime-info type
// application/x-corvane-vwd (globs *.vwd, *.vrl), a .desktop entry that
// handles it, and its registration as the default with xdg-mime.
#pragma once

#include <string>

#include "platform/gbk_string.h"
#include "platform/registry.h"

namespace corvane {

inline constexpr const char* kVwdMimeType = "application/x-corvane-vwd";

// programName is the executable's file name ("corvane"), fullPath the program
// directory followed by it; both UTF-8. Writes under HKEY_CLASSES_ROOT:
//   ".vwd"                           default value = programName
//   programName + "\DefaultIcon"       default value = fullPath
//   programName + "\shell\open\command" default value = "\"fullPath\"  \"%1\""
// then the desktop files under xdgDataHome (see WriteDesktopAssociation).
// True when the three keys were written; the desktop part is best effort.
bool WriteFileAssociation(RegistryStore& store, const std::string& programName,
                          const std::string& fullPath, const std::string& xdgDataHome,
                          const std::string& xdgConfigHome = {});

// The MIME package <xdgDataHome>/mime/packages/corvane-vwd.xml (then
// update-mime-database), the entry <xdgDataHome>/applications/<program>.desktop
// (Exec with %f, MimeType; then update-desktop-database) and
// "xdg-mime default <program>.desktop application/x-corvane-vwd", which records
// the default in <xdgConfigHome>/mimeapps.list (xdgConfigHome empty: the
// environment's). Tools that are not installed are skipped. True when both
// files were written.
bool WriteDesktopAssociation(const std::string& programName, const std::string& fullPath,
                             const std::string& xdgDataHome, const std::string& xdgConfigHome = {});

// The default value of programName + "\shell\open\command" under
// HKEY_CLASSES_ROOT; empty when it is missing.
GbkString ReadBackOpenCommand(const RegistryStore& store, const std::string& programName);

// The .desktop file name used for programName ("corvane.desktop").
std::string DesktopEntryName(const std::string& programName);

}  // namespace corvane
