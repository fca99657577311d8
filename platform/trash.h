// The desktop's trash, laid out as freedesktop.org desktops share it: a file is
// moved into $XDG_DATA_HOME/Trash/files/ and described by a .trashinfo file
// in $XDG_DATA_HOME/Trash/info/, so file managers can list and restore it.
// Only the home trash is used; a file on another file system is copied there
// and then removed.
#pragma once

#include <string>

#include "platform/result.h"

namespace corvane {

// Moves the regular file (or symbolic link) at `path` to the trash of
// `dataHome` (empty: XdgDataHome()) and answers its path inside Trash/files/.
// The name in the trash is the file's own name, made unique with ".2", ".3",
// ... before its extension. On failure (kSystem with errno where a system
// call says why, else kFailed) the file stays where it was and no .trashinfo
// file is left.
Result<std::string> MoveToTrash(const std::string& path,
                                const std::string& dataHome = std::string());

}  // namespace corvane
