// Reading and replacing whole files safely.
//
// Reading: a file is opened without blocking (a FIFO or device put where a
// document belongs cannot hang the open), refused unless it is a regular
// file, and its size is known before anything is read, so a caller can check
// a size limit and the first bytes before reading the rest.
//
// Replacing: every file the program writes goes through AtomicFileWriter. It
// writes a hidden temporary file in the target's folder, fsyncs it, renames
// it over the target and fsyncs the folder, so readers and a power loss see
// the old content or the new one, never a part. A symbolic link is followed
// to the file it names (the link stays a link); an existing target keeps its
// permission bits (and, where the process may, its owner and group).
//
// Temporary names are ".<name>.<pid>-<host>-<n>.corvane~": the writer's
// process id, a tag of the machine's host name and a counter. Before it
// writes, the writer removes the temporaries of this pattern in the folder
// that a killed writer left: ones owned by this user that no process holds
// locked, and either written on this host by a process that no longer runs,
// or untouched for an hour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace corvane {

// A regular file open for reading; closed when it goes.
class ReadOnlyFile {
public:
    // Opens `path` with O_NONBLOCK and fstat. Errors: kSystem (errno of the
    // open), kNotRegularFile (a FIFO, device, socket or folder).
    static Result<ReadOnlyFile> Open(const std::string& path);

    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The size fstat gave when the file was opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes from `offset` (fewer at the end of the file).
    Result<std::string> ReadAt(std::uint64_t offset, std::size_t count) const;
    // The whole file from its start. kTooLarge when it holds more than
    // `limit` bytes (it may have grown since it was opened).
    Result<std::string> ReadAll(std::uint64_t limit) const;
    // The same as bytes.
    Result<std::vector<std::uint8_t>> ReadAllBytes(std::uint64_t limit) const;

private:
    explicit ReadOnlyFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A regular file read whole; the errors of ReadOnlyFile::Open and ReadAll.
Result<std::string> ReadRegularFile(const std::string& path, std::uint64_t limit);

// Replaces one file whole (see the top of this file). Not committed: the
// temporary file is removed when the writer goes.
class AtomicFileWriter {
public:
    // Resolves symbolic links, removes stale temporaries in the target's
    // folder and creates this writer's temporary. Errors: kSystem (errno),
    // kNotRegularFile (the target is a folder, FIFO, device or socket).
    static Result<AtomicFileWriter> Begin(const std::string& path);

    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    Result<void> Write(const void* data, std::size_t size);
    Result<void> Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // fsync, the target's mode, rename over the target, fsync of the folder.
    Result<void> Commit();

    // The temporary the content goes to until the commit.
    const std::string& temporaryPath() const { return temporary_; }

private:
    AtomicFileWriter() = default;
    void Discard();

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    bool targetExisted_ = false;
    unsigned targetMode_ = 0;
    unsigned targetUid_ = 0;
    unsigned targetGid_ = 0;
};

// Begin, Write, Commit.
Result<void> ReplaceFile(const std::string& path, const void* data, std::size_t size);
inline Result<void> ReplaceFile(const std::string& path, std::string_view bytes) {
    return ReplaceFile(path, bytes.data(), bytes.size());
}

// The path a write of `path` lands on: symbolic links followed (also a link
// to a file that does not exist yet), relative link targets taken from the
// link's folder. kSystem with ELOOP for a loop or more than 40 links.
Result<std::string> ResolveWriteTarget(const std::string& path);

// True for a file name of the temporary pattern above; `pid` receives the
// writer's process id.
bool IsAtomicTemporaryName(std::string_view name, long* pid = nullptr);
// Removes the stale temporaries of `folder` (see above); how many it removed.
std::size_t RemoveStaleTemporaries(const std::string& folder);

}  // namespace corvane
