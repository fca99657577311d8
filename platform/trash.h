// The desktop's trash, laid out as freedesktop.org desktops share it: a file is
// moved into $XDG_DATA_HOME/Trash/files/ and described by a .trashinfo file
// in $XDG_DATA_HOME/Trash/info/, so file managers can list and restore it.
// Only the home trash is used; a file on another file system is copied there
// and then removed.
#pragma once

#include <string>

namespace corvane {

struct TrashResult {
    bool ok = false;
    // The file's path inside Trash/files/ on success.
    std::string trashedPath;
    std::string error;  // readable, on failure
};

// Moves the regular file (or symbolic link) at `path` to the trash of
// `dataHome` (empty: XdgDataHome()). The name in the trash is the file's own
// name, made unique with ".2", ".3", ... before its extension. On failure the
// file stays where it was and no .trashinfo file is left.
TrashResult MoveToTrash(const std::string& path, const std::string& dataHome = std::string());

}  // namespace corvane
