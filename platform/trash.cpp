/*
 * Moves one file into the trash in two linked steps: a description file claims a free name, then
 * the file itself goes in under that name. MoveToTrash makes the path absolute, checks the file
 * type, creates both folders and tries candidate names in turn. A name that is taken sends the
 * loop on to the next candidate, while other errors end it. The move is a rename where the file
 * system allows it, else a copy followed by deleting the source. Once the description file exists,
 * each way out other than success removes it again.
 */
#include "platform/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/paths.h"

namespace corvane {

namespace {

// Percent-encodes everything but unreserved characters and '/', as the
// .trashinfo Path key wants (a URI path, RFC 2396).
std::string EscapePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 positive, so the shift and mask below give indexes 0
    // to 15. A space (0x20) becomes "%20", and a two-byte UTF-8 character C3 A9 becomes "%C3%A9".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || std::strchr("-_.~!*'()/", c) != nullptr;
        // strchr also finds the terminating zero of its string, so a zero byte would count as
        // plain without the second test.
        if (plain && c != 0) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Local time without a zone, 19 characters for a four-digit year, so the 32-byte buffer has room
// to spare.
std::string DeletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "a.vdb" as the n-th candidate: "a.vdb", "a.2.vdb", "a.3.vdb", ...
std::string Candidate(const std::string& name, int n) {
    if (n == 1) return name;
    const std::size_t dot = name.find_last_of('.');
    const std::string suffix = "." + std::to_string(n);
    // A name without a dot, or with its only dot in front, has no extension to keep: ".profile"
    // becomes ".profile.2". Only the last dot counts, so "a.tar.gz" becomes "a.tar.2.gz".
    if (dot == std::string::npos || dot == 0) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
// existing and its name is not reused.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// write may take fewer bytes than offered, so the loop goes on from `done`. An interrupted call is
// repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies a regular file to a new file `to` (which must not exist), for a file
// on another file system than the trash.
bool CopyNewFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return false;
    }
    // O_EXCL makes the open fail if `to` exists, so the unlink at the end can only remove a file
    // created here. The source's permission bits are passed on, less those the umask takes away.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file (0) and a read error (negative) both leave the loop, but only the error
        // spoils the result.
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!WriteAll(out, std::string(buffer, static_cast<std::size_t>(n)))) {
            ok = false;
            break;
        }
    }
    // The caller deletes the source after a true result, so the data must have reached the disk
    // first. A write error may also show up only at fsync or close, which is why both are checked.
    if (::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// kSystem with errno where a system call says why, else kFailed.
Error Failure(std::string detail, int err = 0) {
    return err ? SystemError(err, std::move(detail))
               : MakeError(ErrorCode::kFailed, std::move(detail));
}

}  // namespace

Result<std::string> MoveToTrash(const std::string& pathIn, const std::string& dataHome) {
    if (pathIn.empty()) return Failure("no file named");
    std::error_code ec;
    // The path is tidied as text only: "/a/b/../c.vdb" becomes "/a/c.vdb". Links are not resolved,
    // so a symbolic link is trashed itself and not the file it points to.
    const std::string path = std::filesystem::absolute(pathIn, ec).lexically_normal().string();
    if (ec) return Failure("“" + pathIn + "”: " + ec.message());
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // errno is saved first because building the message may change it.
        const int err = errno;
        return Failure("“" + path + "”: " + std::strerror(err), err);
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return Failure("“" + path + "” is not a file");

    const std::string trash = JoinPath(dataHome.empty() ? XdgDataHome() : dataHome, "Trash");
    const std::string filesDir = JoinPath(trash, "files");
    const std::string infoDir = JoinPath(trash, "info");
    // The trash is private to its user.
    if (!MakeDirectories(filesDir, 0700) || !MakeDirectories(infoDir, 0700))
        return Failure("the trash folder “" + trash + "” cannot be created");

    // The path is absolute here, so a '/' is always found.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // Built once for all candidates: Path names where the file came from, whatever name it gets in
    // the trash.
    const std::string info =
        "[Trash Info]\nPath=" + EscapePath(path) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = Candidate(name, n);
        const std::string infoPath = JoinPath(infoDir, candidate + ".trashinfo");
        const std::string target = JoinPath(filesDir, candidate);
        // Creating the .trashinfo file exclusively reserves the name.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name is worth another try; an error such as a full disk or a missing
            // permission would meet the next name too.
            if (errno == EEXIST) continue;
            const int err = errno;
            return Failure("“" + infoPath + "”: " + std::strerror(err), err);
        }
        const bool written = WriteAll(fd, info);
        // close stands first in the condition so that the descriptor is closed even when writing
        // failed.
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.c_str());
            return Failure("“" + infoPath + "” cannot be written");
        }
        // A stray file without its .trashinfo must not be overwritten.
        if (Exists(target)) {
            ::unlink(infoPath.c_str());
            continue;
        }
        // RENAME_NOREPLACE also covers a target that appears after the Exists check: the call then
        // fails with EEXIST and the next candidate is tried.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without RENAME_NOREPLACE; the target was checked above.
            if (::rename(path.c_str(), target.c_str()) == 0) return target;
            error = errno;
        }
        // EXDEV means that source and trash lie on different file systems, where rename cannot
        // work. Links are kept out because CopyNewFile opens through a link and would copy the
        // file behind it.
        if (error == EXDEV && S_ISREG(st.st_mode) && CopyNewFile(path, target)) {
            if (::unlink(path.c_str()) == 0) return target;
            // The source could not be deleted, so the copy is taken back; otherwise the file would
            // be in both places.
            error = errno;
            ::unlink(target.c_str());
        }
        ::unlink(infoPath.c_str());
        if (error == EEXIST) continue;
        return Failure("“" + path + "” cannot be moved to the trash: " + std::strerror(error),
                       error);
    }
    // Reached when all 9999 candidates, up to the suffix ".9999", were taken.
    return Failure("no free name in the trash for “" + name + "”");
}

}  // namespace corvane
