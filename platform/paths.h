// Where the program's files live on Linux: the program directory, the XDG base
// directories, files kept beside the program with their redirection to the
// user's folders when the program directory is not writable, temporary files,
// and small whole-file helpers. All paths are UTF-8. The file services of
// platform/files.h (ReplaceFile, ReadRegularFile) come with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace corvane {

// The directory of the running executable (from /proc/self/exe), with a
// trailing '/'; the current directory when that cannot be read.
std::string ProgramDirectory();
// The executable's file name without directory ("corvane").
std::string ProgramFileName();

// $XDG_CONFIG_HOME and $XDG_DATA_HOME, or their defaults $HOME/.config and
// $HOME/.local/share when unset or not absolute. No trailing '/'.
std::string XdgConfigHome();
std::string XdgDataHome();

// $TMPDIR or /tmp, with a trailing '/'.
std::string TempDirectory();

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when the process may create files in the directory.
bool IsDirectoryWritable(const std::string& path);
// mkdir -p; true when the directory exists afterwards.
bool MakeDirectories(const std::string& path, unsigned mode = 0755);
// The part of path before its last '/', or "" when there is none.
std::string ParentDirectory(const std::string& path);
// a + "/" + b without doubling the separator.
std::string JoinPath(const std::string& a, const std::string& b);

// Reads a regular file whole (ReadRegularFile of files.h). nullopt when it is
// missing, not a regular file, unreadable or larger than limit bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

// A temporary directory that is removed with its content on destruction.
class ScopedTempDirectory {
public:
    explicit ScopedTempDirectory(const std::string& prefix = "corvane");
    ~ScopedTempDirectory();
    ScopedTempDirectory(const ScopedTempDirectory&) = delete;
    ScopedTempDirectory& operator=(const ScopedTempDirectory&) = delete;
    // Without a trailing '/'; empty when it could not be created.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
// Removes a file or a directory tree; true when nothing is left.
bool RemoveTree(const std::string& path);

// A file kept beside the program, resolved for reading and for writing.
struct ResolvedFile {
    std::string readPath;
    std::string writePath;
};

// Files kept beside the program ("配置项.ini", "MenuData.ini", the folders
// "模板" and "图片文件"). When the program directory is writable both paths are
// there. Otherwise writes go to <user folder>/corvane/<name> and reads look
// there first, falling back to the program directory while the user copy does
// not exist. The constructor takes the directories so tests can point them
// at a temporary root.
class ProgramFiles {
public:
    ProgramFiles(std::string programDirectory, std::string configHome, std::string dataHome);

    const std::string& programDirectory() const { return programDirectory_; }
    // <configHome>/corvane and <dataHome>/corvane.
    std::string UserSettingsDirectory() const;
    std::string UserDataDirectory() const;

    // Settings ("配置项.ini") redirect to $XDG_CONFIG_HOME/corvane/.
    ResolvedFile Settings(const std::string& name) const;
    // Data files and folders ("MenuData.ini", "模板") redirect to $XDG_DATA_HOME/corvane/.
    ResolvedFile Data(const std::string& name) const;

private:
    ResolvedFile Resolve(const std::string& name, const std::string& userDirectory) const;

    std::string programDirectory_;  // with trailing '/'
    std::string configHome_;
    std::string dataHome_;
};

}  // namespace corvane
