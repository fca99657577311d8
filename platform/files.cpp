// Whole-file reading without blocking and the atomic file writer, on POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace corvane {
namespace {

constexpr char kTemporarySuffix[] = ".corvane~";
// Untouched this long and unlocked, a temporary is stale whoever wrote it
// (a reused process id, a renamed host).
constexpr std::time_t kAbandonedSeconds = 3600;
// Room for the rest of a temporary name within NAME_MAX.
constexpr std::size_t kMaxBaseInTemporary = 160;

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Eight hex digits of the host name (FNV-1a): temporaries of other machines
// sharing a folder are never taken for this machine's.
const std::string& HostTag() {
    static const std::string tag = [] {
        char host[HOST_NAME_MAX + 1] = {};
        if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        std::uint32_t h = 2166136261u;
        for (const char* p = host; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
        char out[9];
        std::snprintf(out, sizeof out, "%08x", h);
        return std::string(out);
    }();
    return tag;
}

// Cut at a UTF-8 character boundary.
std::string ShortBase(const std::string& base) {
    if (base.size() <= kMaxBaseInTemporary) return base;
    std::size_t cut = kMaxBaseInTemporary;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    return base.substr(0, cut);
}

bool ProcessRuns(long pid) {
    if (pid <= 0) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool AllDigits(std::string_view s, std::size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AllHex(std::string_view s) {
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The pid and host tag of a temporary name; false for any other name.
bool ParseTemporaryName(std::string_view name, long* pid, std::string_view* host) {
    const std::string_view suffix = kTemporarySuffix;
    if (name.size() < 2 + suffix.size() || name.front() != '.' ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    name.remove_suffix(suffix.size());
    std::size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) return false;
    std::string_view tail = name.substr(dot + 1);  // <pid>-<host>-<n>
    std::size_t d1 = tail.find('-');
    std::size_t d2 = d1 == std::string_view::npos ? d1 : tail.find('-', d1 + 1);
    if (d2 == std::string_view::npos) return false;
    std::string_view p = tail.substr(0, d1), h = tail.substr(d1 + 1, d2 - d1 - 1),
                     n = tail.substr(d2 + 1);
    if (!AllDigits(p, 10) || !AllHex(h) || !AllDigits(n, 20)) return false;
    if (pid) *pid = std::strtol(std::string(p).c_str(), nullptr, 10);
    if (host) *host = h;
    return true;
}

Result<void> WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno, "write");
        }
        if (n == 0) return SystemError(EIO, "write");
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

// --- reading ---------------------------------------------------------------

Result<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SystemError(errno, "open " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return SystemError(err, "fstat " + path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return MakeError(ErrorCode::kNotRegularFile, path + " is not a regular file");
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadOnlyFile(fd, static_cast<std::uint64_t>(st.st_size));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<std::string> ReadOnlyFile::ReadAt(std::uint64_t offset, std::size_t count) const {
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd_, out.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno, "read");
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

namespace {

template <class Buffer>
Result<Buffer> ReadWhole(int fd, std::uint64_t size, std::uint64_t limit) {
    if (size > limit)
        return MakeError(ErrorCode::kTooLarge,
                         std::to_string(size) + " bytes, more than " + std::to_string(limit));
    Buffer data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // The size fstat gave is read into a buffer of exactly that size. Only
    // when the file has grown since does the buffer grow, by what a probe
    // past its end found (a buffer grown on the guess that more may come
    // would double its capacity for every file), and never past one byte
    // beyond the limit.
    char probe[1 << 14];
    for (;;) {
        const bool full = got == data.size();
        if (full && got > limit) break;
        char* to = full ? probe : reinterpret_cast<char*>(data.data()) + got;
        const std::size_t room = full ? sizeof probe : data.size() - got;
        ssize_t n = ::pread(fd, to, room, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno, "read");
        }
        if (n == 0) break;
        if (full) {
            const std::size_t keep = static_cast<std::size_t>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(n), limit + 1 - got));
            data.insert(data.end(), probe, probe + keep);
            got += keep;
            continue;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > limit)
        return MakeError(ErrorCode::kTooLarge, "the file grew past " + std::to_string(limit));
    data.resize(got);
    return data;
}

}  // namespace

Result<std::string> ReadOnlyFile::ReadAll(std::uint64_t limit) const {
    return ReadWhole<std::string>(fd_, size_, limit);
}

Result<std::vector<std::uint8_t>> ReadOnlyFile::ReadAllBytes(std::uint64_t limit) const {
    return ReadWhole<std::vector<std::uint8_t>>(fd_, size_, limit);
}

Result<std::string> ReadRegularFile(const std::string& path, std::uint64_t limit) {
    Result<ReadOnlyFile> file = ReadOnlyFile::Open(path);
    if (!file) return file.error();
    return file->ReadAll(limit);
}

// --- replacing -------------------------------------------------------------

Result<std::string> ResolveWriteTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT) return p;  // a new file (or a link's missing target)
            return SystemError(errno, "lstat " + p);
        }
        if (!S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0) return SystemError(errno, "readlink " + p);
        if (static_cast<std::size_t>(n) >= buf.size()) return SystemError(ENAMETOOLONG, p);
        std::string target(buf.data(), static_cast<std::size_t>(n));
        if (target.empty()) return SystemError(ENOENT, p);
        if (target.front() != '/') {
            std::string folder = FolderOf(p);
            target = (folder == "/" ? "/" : folder + "/") + target;
        }
        p = target;
    }
    return SystemError(ELOOP, path);
}

bool IsAtomicTemporaryName(std::string_view name, long* pid) {
    return ParseTemporaryName(name, pid, nullptr);
}

std::size_t RemoveStaleTemporaries(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    std::vector<std::string> candidates;
    while (dirent* e = ::readdir(d)) {
        if (IsAtomicTemporaryName(e->d_name)) candidates.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::size_t removed = 0;
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : candidates) {
        long pid = 0;
        std::string_view host;
        ParseTemporaryName(name, &pid, &host);
        const std::string path = (folder == "/" ? "/" : folder + "/") + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        if (stale) {
            const bool writerGone = host == HostTag() && !ProcessRuns(pid);
            const bool abandoned = now - st.st_mtime > kAbandonedSeconds;
            stale = writerGone || abandoned;
        }
        // A running writer holds its temporary locked, whatever its process
        // id looks like from here (another pid namespace, another machine).
        if (stale && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

Result<AtomicFileWriter> AtomicFileWriter::Begin(const std::string& path) {
    if (path.empty()) return SystemError(ENOENT, "an empty path");
    Result<std::string> resolved = ResolveWriteTarget(path);
    if (!resolved) return resolved.error();
    AtomicFileWriter w;
    w.target_ = *resolved;
    struct stat st {};
    if (::stat(w.target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Error{ErrorCode::kNotRegularFile,
                         S_ISDIR(st.st_mode) ? EISDIR : EINVAL,
                         {},
                         w.target_ + " is not a regular file"};
        w.targetExisted_ = true;
        w.targetMode_ = st.st_mode & 07777;
        w.targetUid_ = st.st_uid;
        w.targetGid_ = st.st_gid;
    } else if (errno != ENOENT) {
        return SystemError(errno, "stat " + w.target_);
    }
    const std::string folder = FolderOf(w.target_);
    RemoveStaleTemporaries(folder);

    static std::atomic<unsigned long long> counter{0};
    const std::string stem = (folder == "/" ? "/" : folder + "/") + "." +
                             ShortBase(NameOf(w.target_)) + "." + std::to_string(::getpid()) + "-" +
                             HostTag() + "-";
    // 0600 while the content is written; an existing target's mode is set
    // before the rename. A new file gets the usual mode, less the umask.
    const mode_t mode = w.targetExisted_ ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && w.fd_ < 0; ++attempt) {
        w.temporary_ = stem + std::to_string(counter.fetch_add(1)) + kTemporarySuffix;
        w.fd_ = ::open(w.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                       mode);
        if (w.fd_ < 0 && errno != EEXIST) {
            int err = errno;
            w.temporary_.clear();
            return SystemError(err, "create a temporary file in " + folder);
        }
    }
    if (w.fd_ < 0) {
        w.temporary_.clear();
        return SystemError(EEXIST, "no free temporary name in " + folder);
    }
    // Tells a cleaner in any process that this temporary is being written.
    ::flock(w.fd_, LOCK_EX | LOCK_NB);
    return w;
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(other.fd_),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      targetExisted_(other.targetExisted_),
      targetMode_(other.targetMode_),
      targetUid_(other.targetUid_),
      targetGid_(other.targetGid_) {
    other.fd_ = -1;
    other.temporary_.clear();
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
    if (this != &other) {
        Discard();
        fd_ = other.fd_;
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        targetExisted_ = other.targetExisted_;
        targetMode_ = other.targetMode_;
        targetUid_ = other.targetUid_;
        targetGid_ = other.targetGid_;
        other.fd_ = -1;
        other.temporary_.clear();
    }
    return *this;
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

Result<void> AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return SystemError(EBADF, "the writer was committed or failed");
    Result<void> r = WriteAll(fd_, static_cast<const char*>(data), size);
    if (!r) Discard();
    return r;
}

Result<void> AtomicFileWriter::Commit() {
    if (fd_ < 0) return SystemError(EBADF, "the writer was committed or failed");
    auto fail = [this](int err, const char* what) {
        Discard();
        return Result<void>(SystemError(err, what));
    };
    if (targetExisted_) {
        if (::fchmod(fd_, static_cast<mode_t>(targetMode_)) != 0) return fail(errno, "fchmod");
        // Best effort: only root may give a file to another owner, and a
        // group the user is not in is refused; the mode bits are kept anyway.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && (st.st_uid != targetUid_ || st.st_gid != targetGid_) &&
            ::fchown(fd_, targetUid_, targetGid_) == 0)
            ::fchmod(fd_, static_cast<mode_t>(targetMode_));  // chown clears set-id bits
    }
    if (::fsync(fd_) != 0) return fail(errno, "fsync");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno, "rename");
    temporary_.clear();  // it is the target now
    ::close(fd_);
    fd_ = -1;
    // The new name must reach the disk too, or a power loss may bring back
    // the old file (or none). Some file systems cannot sync a folder
    // (EINVAL); the file itself is safe then.
    int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        int rc = ::fsync(dir);
        int err = errno;
        ::close(dir);
        if (rc != 0 && err == EIO) return SystemError(EIO, "fsync of the folder");
    }
    return {};
}

Result<void> ReplaceFile(const std::string& path, const void* data, std::size_t size) {
    Result<AtomicFileWriter> w = AtomicFileWriter::Begin(path);
    if (!w) return w.error();
    if (Result<void> r = w->Write(data, size); !r) return r;
    return w->Commit();
}

}  // namespace corvane
