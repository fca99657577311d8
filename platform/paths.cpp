// Program directory, XDG directories, redirection of files kept beside the
// program, and whole-file helpers on POSIX.
#include "platform/paths.h"

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace corvane {
namespace {

// Works out where files live from environment variables, the /proc link of the running executable
// and stat calls, and does small jobs on those places. The XDG lookups let an absolute environment
// value win over a default under the home directory. ProgramFiles ties this together: its
// constructor normalises the slashes, then Settings and Data hand their user folder to Resolve,
// which picks between the copy beside the program and the user's copy. Resolve asks the disk on
// every call, so its answer can change once a file has been written.
std::string EnvAbsolute(const char* name) {
    const char* v = std::getenv(name);
    // The XDG base directory rules ignore relative values.
    if (v && v[0] == '/') return v;
    return {};
}

std::string Home() {
    const char* h = std::getenv("HOME");
    return h && *h ? std::string(h) : std::string("/tmp");
}

// The size test protects the root: "/" stays "/", while "/a//" becomes "/a".
std::string StripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string ExecutablePath() {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink cuts a long target silently and adds no terminator, so a result that fills the
        // buffer may be incomplete. The buffer then doubles and the call is repeated until there
        // is room to spare.
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::string ProgramDirectory() {
    std::string exe = ExecutablePath();
    std::size_t slash = exe.rfind('/');
    if (slash != std::string::npos) return exe.substr(0, slash + 1);
    char cwd[PATH_MAX];
    // Joining with an empty name adds the trailing '/' that the executable branch keeps through
    // slash + 1.
    if (getcwd(cwd, sizeof cwd)) return JoinPath(cwd, "");
    return "./";
}

std::string ProgramFileName() {
    std::string exe = ExecutablePath();
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string XdgConfigHome() {
    std::string v = EnvAbsolute("XDG_CONFIG_HOME");
    return StripTrailingSlashes(v.empty() ? Home() + "/.config" : v);
}

std::string XdgDataHome() {
    std::string v = EnvAbsolute("XDG_DATA_HOME");
    return StripTrailingSlashes(v.empty() ? Home() + "/.local/share" : v);
}

std::string TempDirectory() {
    std::string v = EnvAbsolute("TMPDIR");
    if (v.empty() || !IsDirectory(v)) v = "/tmp";
    return StripTrailingSlashes(v) + "/";
}

bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDirectoryWritable(const std::string& path) {
    // Creating an entry needs search permission on the directory as well as write permission,
    // hence both flags.
    return IsDirectory(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool MakeDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Walks the prefixes from the left so that a parent exists before its child: "/a/b" tries
        // "/a", then, with pos at npos, the whole path.
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || IsDirectory(part)) continue;
        // Another process may create the directory between the check and mkdir, so EEXIST is
        // accepted. If a plain file holds the final name, the closing IsDirectory still gives
        // false.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}

std::string ParentDirectory(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    std::string out = a;
    if (out.back() != '/') out += '/';
    std::size_t skip = 0;
    while (skip < b.size() && b[skip] == '/') ++skip;
    return out + b.substr(skip);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    Result<std::string> data = ReadRegularFile(path, limit);
    if (!data) return std::nullopt;
    return std::move(*data);
}

ScopedTempDirectory::ScopedTempDirectory(const std::string& prefix) {
    std::string tmpl = TempDirectory() + prefix + "-XXXXXX";
    // mkdtemp fills in the X's in place and so needs a writable, terminated copy. If it fails,
    // path_ stays empty and the destructor removes nothing.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

ScopedTempDirectory::~ScopedTempDirectory() {
    if (!path_.empty()) RemoveTree(path_);
}

bool RemoveTree(const std::string& path) {
    struct stat st;
    // lstat examines a link itself, so a symbolic link in the tree is unlinked and its target is
    // left alone.
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        // Make a folder a test made read-only removable again.
        chmod(path.c_str(), 0700);
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                // The result is not needed here: a child that could not be removed makes the rmdir
                // below fail.
                RemoveTree(JoinPath(path, name));
            }
            closedir(d);
        }
        return rmdir(path.c_str()) == 0;
    }
    return unlink(path.c_str()) == 0;
}

ProgramFiles::ProgramFiles(std::string programDirectory, std::string configHome,
                           std::string dataHome)
    : programDirectory_(JoinPath(programDirectory, "")),
      configHome_(StripTrailingSlashes(std::move(configHome))),
      dataHome_(StripTrailingSlashes(std::move(dataHome))) {}

std::string ProgramFiles::UserSettingsDirectory() const {
    return JoinPath(configHome_, "corvane");
}
std::string ProgramFiles::UserDataDirectory() const {
    return JoinPath(dataHome_, "corvane");
}

ResolvedFile ProgramFiles::Resolve(const std::string& name, const std::string& userDir) const {
    std::string beside = programDirectory_ + name;
    if (IsDirectoryWritable(StripTrailingSlashes(programDirectory_))) return {beside, beside};
    std::string user = JoinPath(userDir, name);
    // Until a user copy exists, reads get the file beside the program while writes already point
    // to the user folder. Only paths are computed; no directory is created.
    return {FileExists(user) ? user : beside, user};
}

ResolvedFile ProgramFiles::Settings(const std::string& name) const {
    return Resolve(name, UserSettingsDirectory());
}

ResolvedFile ProgramFiles::Data(const std::string& name) const {
    return Resolve(name, UserDataDirectory());
}

}  // namespace corvane
