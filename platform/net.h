// The network service: documents fetched from web and FTP addresses into a
// temporary file, and files uploaded to an FTP server. Built on libcurl; all
// texts here (addresses, paths, messages) are UTF-8.
//
// Contract:
// - Accepted addresses are http://, https:// and ftp:// (the scheme compared
//   without regard to case; "ftp:host/x" is read as "ftp://host/x"). Anything
//   else is refused with ErrorCode::kBadAddress before any connection is made.
// - A failure is an Error (platform/result.h) whose message is a readable text
//   (GBK; the same text in UTF-8 as its detail): kBadAddress, kNetwork
//   (connection, name resolution, TLS, time-out, refused redirect), kServer
//   (HTTP >= 400, an FTP refusal), kTooLarge (past DownloadOptions::maxBytes),
//   kTooSlow, kCancelled (the progress callback asked to stop) and kSystem
//   (the local temporary or source file could not be used).
// - Certificates and host names are checked, at most 5 redirects are followed
//   and only to http, https or ftp, a download stops as soon as it passes
//   DownloadOptions::maxBytes, and a transfer that stays below a minimum rate
//   (by default 1 KiB/s over 30 s, so a server that trickles is left as surely
//   as one that stops) is abandoned. A progress callback sees every step and
//   may stop the transfer.
// - Passwords travel only through libcurl's user and password options. No
//   message ever contains a password: credentials are stripped from every
//   address a message shows, and any remaining occurrence is masked.
// - Proxies are taken from the environment (http_proxy, ftp_proxy, no_proxy),
//   which is how the system's proxy settings reach programs on Linux.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace corvane {

// What a path handed to the open step is (leading blanks and tabs ignored).
enum class AddressKind {
    kLocal,  // a local path (or anything that is not a web or FTP address)
    kWeb,    // begins with "http://" or "https://", in any case
    kFtp,    // begins with "ftp:", in any case
};
AddressKind ClassifyAddress(std::string_view path);

// The user and password used for an FTP address that carries none itself.
// An empty user means anonymous login.
struct FtpCredentials {
    std::string user;
    std::string password;
};

// Called while a download runs, at least about once a second even when no
// data arrives: the bytes received so far and the size the server announced
// (0 when unknown). Returning false stops the transfer (kCancelled).
using DownloadProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

struct DownloadOptions {
    std::uint64_t maxBytes = 512ull << 20;  // 512 MiB
    long connectTimeoutSeconds = 20;
    // The transfer is abandoned (kTooSlow) as soon as fewer than
    // minBytesPerSecond * minRateSeconds bytes arrived in the last
    // minRateSeconds; the same time bounds the wait for an FTP reply.
    std::uint64_t minBytesPerSecond = 1024;
    long minRateSeconds = 30;
    DownloadProgress progress;  // may be empty
};

// Downloads a web or FTP address into a new temporary file and answers its
// path: a new file in TempDirectory() named "~vwd-XXXXXX" plus the address's
// extension (".txt", ".vwd"; none when the last path segment has none), mode
// 0600, which the caller removes (ScopedTempFile does so). An FTP address may
// carry its login as ftp://user:password@host/path (percent-encoded);
// otherwise `fallback` is used. On failure no file is left behind.
Result<std::string> DownloadToTempFile(const std::string& url, const FtpCredentials& fallback = {},
                                       const DownloadOptions& options = {});

// How an upload replaced the remote file.
enum class UploadMode {
    kRenamedOver,  // up under a temporary name, renamed over the old file
    kWrittenOver,  // the server refused the rename: written straight over the old name
};

// Uploads localPath byte for byte (image mode) to remoteName on the server.
// `server` is a host, host:port or an ftp:// address whose path names a folder
// that remoteName is relative to; remoteName ("report.vwd", "docs/report.vwd")
// is relative to the login folder, which is the server's root for most
// accounts (a leading '/' is ignored). An empty user logs in anonymously.
// The file goes up under a temporary name in the same folder and is then
// renamed over the old one, so a transfer the server breaks off leaves the old
// remote file intact.
Result<UploadMode> FtpUpload(const std::string& server, const std::string& user,
                             const std::string& password, const std::string& localPath,
                             const std::string& remoteName);

// The address as it may be shown: without the login it may carry.
std::string AddressForDisplay(std::string_view address);

// Removes the file it holds when it ends (a downloaded temporary file).
class ScopedTempFile {
public:
    ScopedTempFile() = default;
    explicit ScopedTempFile(std::string path) : path_(std::move(path)) {}
    ~ScopedTempFile();
    ScopedTempFile(ScopedTempFile&& other) noexcept;
    ScopedTempFile& operator=(ScopedTempFile&& other) noexcept;
    ScopedTempFile(const ScopedTempFile&) = delete;
    ScopedTempFile& operator=(const ScopedTempFile&) = delete;

    const std::string& path() const { return path_; }
    // Gives up ownership: the file stays.
    std::string Release();

private:
    std::string path_;
};

}  // namespace corvane
