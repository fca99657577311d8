// Downloads and FTP uploads through libcurl's easy interface. One easy handle
// per call and no shared state besides libcurl's own one-time initialisation,
// so calls from different threads do not meet.
#include "platform/net.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "platform/paths.h"
#include "platform/version.h"

namespace corvane {
namespace {

constexpr char kAllowedProtocols[] = "http,https,ftp";
constexpr char kUserAgent[] = "Corvane/" CORVANE_VERSION;
constexpr long kMaxRedirects = 5;
constexpr long kUploadConnectTimeoutSeconds = 20;
constexpr long kUploadStallTimeoutSeconds = 30;

void EnsureCurlInitialised() {
    // curl_global_init is not thread-safe itself; call_once makes it so. It is
    // never undone: the process ends with libcurl still initialised.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool HasControlCharacter(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Addresses typed by users may hold spaces and non-ASCII characters, which the
// URL parser refuses raw; neither can stand raw in a valid URL, so encoding
// them changes no meaning.
std::string EncodeSpacesAndHighBytes(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c == ' ' || c >= 0x80) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> GetPart(CURLU* u, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out = text;
    curl_free(text);
    return out;
}

// Removes the user-information part of every "scheme://user:pw@host" in a
// text, so no message repeats a login that an address carried.
std::string StripUrlCredentials(std::string text) {
    std::size_t pos = 0;
    while ((pos = text.find("://", pos)) != std::string::npos) {
        std::size_t start = pos + 3;
        std::size_t end = start;
        std::size_t at = std::string::npos;
        while (end < text.size()) {
            char c = text[end];
            if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '"' || c == '\'' ||
                c == '\n' || c == '\r' || c == '\t' || c == '>' || c == ')')
                break;
            if (c == '@') at = end;
            ++end;
        }
        if (at != std::string::npos) text.erase(start, at + 1 - start);
        pos = start;
    }
    return text;
}

// The last defence: whatever libcurl or a server put into a message, the
// password itself never reaches the user's screen.
std::string MaskPassword(std::string text, const std::string& password) {
    if (password.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(password, pos)) != std::string::npos) {
        text.replace(pos, password.size(), "***");
        pos += 3;
    }
    return text;
}

// An address split for libcurl: the URL without its login, and the login.
struct ParsedAddress {
    std::string url;  // without user and password; also what messages show
    std::string scheme;
    std::string decodedPath;
    bool hasUser = false;
    std::string user;
    std::string password;
};

std::optional<ParsedAddress> ParseAddress(std::string_view input) {
    if (HasControlCharacter(input)) return std::nullopt;
    std::string text(TrimAscii(input));
    // "ftp:host/file" as some users type it.
    if (StartsWithIgnoringCase(text, "ftp:") && !StartsWithIgnoringCase(text, "ftp://"))
        text = "ftp://" + text.substr(4);
    if (!StartsWithIgnoringCase(text, "http://") && !StartsWithIgnoringCase(text, "https://") &&
        !StartsWithIgnoringCase(text, "ftp://"))
        return std::nullopt;
    // libcurl would read "http:///name" as the host "name".
    std::size_t authority = text.find("://") + 3;
    if (authority >= text.size() || text[authority] == '/' || text[authority] == '\\')
        return std::nullopt;
    text = EncodeSpacesAndHighBytes(text);

    Url u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    ParsedAddress out;
    out.scheme = GetPart(u.get(), CURLUPART_SCHEME).value_or("");
    if (out.scheme != "http" && out.scheme != "https" && out.scheme != "ftp") return std::nullopt;
    std::optional<std::string> host = GetPart(u.get(), CURLUPART_HOST);
    if (!host || host->empty()) return std::nullopt;
    if (std::optional<std::string> user = GetPart(u.get(), CURLUPART_USER, CURLU_URLDECODE)) {
        out.hasUser = true;
        out.user = *user;
        out.password = GetPart(u.get(), CURLUPART_PASSWORD, CURLU_URLDECODE).value_or("");
    }
    // A login that decodes to a line break or NUL could smuggle FTP commands.
    if (HasControlCharacter(out.user) || HasControlCharacter(out.password)) return std::nullopt;
    curl_url_set(u.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_OPTIONS, nullptr, 0);
    std::optional<std::string> url = GetPart(u.get(), CURLUPART_URL);
    if (!url) return std::nullopt;
    out.url = *url;
    std::optional<std::string> path = GetPart(u.get(), CURLUPART_PATH, CURLU_URLDECODE);
    if (!path) path = GetPart(u.get(), CURLUPART_PATH);
    out.decodedPath = path.value_or("/");
    return out;
}

// ".txt" for "/docs/note.txt"; "" when the last segment has no plain extension.
std::string ExtensionOf(const std::string& decodedPath) {
    std::size_t slash = decodedPath.rfind('/');
    std::string name = slash == std::string::npos ? decodedPath : decodedPath.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 16) return {};
    for (char c : ext) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return {};
    }
    return "." + ext;
}

// libcurl's own text for a failure: its error buffer, or the code's name.
std::string CurlDetail(CURLcode code, const char* errorBuffer) {
    std::string detail = errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    return detail;
}

ErrorCode ClassifyCurlCode(CURLcode code) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return ErrorCode::kBadAddress;
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_LOGIN_DENIED:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_UPLOAD_FAILED:
        case CURLE_QUOTE_ERROR:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_WEIRD_SERVER_REPLY:
            return ErrorCode::kServer;
        case CURLE_FILESIZE_EXCEEDED:
            return ErrorCode::kTooLarge;
        case CURLE_READ_ERROR:
        case CURLE_WRITE_ERROR:
            return ErrorCode::kSystem;  // the local file
        default:
            return ErrorCode::kNetwork;
    }
}

// Settings every transfer shares: protocols, redirects, certificate checks,
// time-outs.
void SetCommonOptions(CURL* h, char* errorBuffer, long connectTimeout, long stallTimeout) {
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallTimeout);
    // An FTP server that stops answering commands (no data flowing yet).
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallTimeout);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
}

// --- download -------------------------------------------------------------

struct DownloadSink {
    int fd = -1;
    std::uint64_t written = 0;
    std::uint64_t limit = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

// Watches the rate of a download and hands its progress to the caller's
// callback. libcurl's own low-speed check is not used: it only sees the speed
// of the last few seconds and says "time-out" for a stall and a slow server
// alike.
struct DownloadWatch {
    using Clock = std::chrono::steady_clock;
    const DownloadOptions* options = nullptr;
    Clock::time_point start = Clock::now();
    // (time, bytes received) a little more often than every quarter second,
    // back to the newest one at least minRateSeconds old.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> samples;
    bool tooSlow = false;
    bool cancelled = false;

    // False to stop the transfer.
    bool Step(std::uint64_t received, std::uint64_t total) {
        const Clock::time_point now = Clock::now();
        if (samples.empty() || now - samples.back().first >= std::chrono::milliseconds(200))
            samples.emplace_back(now, received);
        const auto window = std::chrono::seconds(std::max(1L, options->minRateSeconds));
        while (samples.size() > 1 && now - samples[1].first >= window) samples.pop_front();
        const auto& [since, then] = samples.front();
        // Judged once a whole window has passed since the start.
        if (options->minBytesPerSecond > 0 && now - since >= window &&
            received - then <
                options->minBytesPerSecond * static_cast<std::uint64_t>(window.count())) {
            tooSlow = true;
            return false;
        }
        if (options->progress && !options->progress(received, total)) {
            cancelled = true;
            return false;
        }
        return true;
    }
};

int OnDownloadProgress(void* userdata, curl_off_t total, curl_off_t received, curl_off_t,
                       curl_off_t) {
    auto* watch = static_cast<DownloadWatch*>(userdata);
    return watch->Step(static_cast<std::uint64_t>(std::max<curl_off_t>(received, 0)),
                       static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0)))
               ? 0
               : 1;
}

size_t WriteToSink(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<DownloadSink*>(userdata);
    std::size_t bytes = size * count;
    // Counted here as well as by CURLOPT_MAXFILESIZE, which only sees a size
    // the server announces (and a hostile server need not announce one).
    if (sink->written + bytes > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    std::size_t done = 0;
    while (done < bytes) {
        ssize_t n = write(sink->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink->writeFailed = true;
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
    sink->written += bytes;
    return bytes;
}

// The readable text (already free of passwords) is the message to show and
// the detail alike. A local file that cannot be used is a system failure:
// errno where it is known, else EIO.
Error NetError(ErrorCode code, std::string text, int sysError = EIO) {
    Error error = MakeError(code, text, GbkString::FromUtf8(text));
    error.icon = MsgIcon::Error;
    if (code == ErrorCode::kSystem) error.sysError = sysError;
    return error;
}

// --- upload ---------------------------------------------------------------

struct UploadSource {
    std::FILE* file = nullptr;
    bool started = false;  // the server accepted the STOR and data flowed
};

size_t ReadFromSource(char* buffer, size_t size, size_t count, void* userdata) {
    auto* source = static_cast<UploadSource*>(userdata);
    source->started = true;
    std::size_t n = std::fread(buffer, 1, size * count, source->file);
    if (n == 0 && std::ferror(source->file)) return CURL_READFUNC_ABORT;
    return n;
}

std::string PercentEncodeSegment(CURL* h, const std::string& segment) {
    char* encoded = curl_easy_escape(h, segment.c_str(), static_cast<int>(segment.size()));
    if (!encoded) return {};
    std::string out = encoded;
    curl_free(encoded);
    return out;
}

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string out;
    for (int i = 0; i < 8; ++i) out += kChars[rd() % 36];
    return out;
}

struct UploadTarget {
    std::string folderUrl;    // ftp://host:port/encoded/folder/
    std::string serverShown;  // for messages, without login
    std::string name;         // decoded final name
    std::string user;
    std::string password;
};

struct UploadAttempt {
    CURLcode code = CURLE_OK;
    std::string detail;
    bool started = false;
};

UploadAttempt RunUpload(const UploadTarget& target, const std::string& remoteFileName,
                        std::FILE* file, curl_off_t size,
                        const std::vector<std::string>& postquote) {
    UploadAttempt attempt;
    Easy h(curl_easy_init());
    if (!h) {
        attempt.code = CURLE_FAILED_INIT;
        attempt.detail = curl_easy_strerror(attempt.code);
        return attempt;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(h.get(), errorBuffer, kUploadConnectTimeoutSeconds,
                     kUploadStallTimeoutSeconds);
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    std::string url = target.folderUrl + PercentEncodeSegment(h.get(), remoteFileName);
    curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
    if (!target.user.empty()) {
        curl_easy_setopt(h.get(), CURLOPT_USERNAME, target.user.c_str());
        curl_easy_setopt(h.get(), CURLOPT_PASSWORD, target.password.c_str());
    }
    // Image (binary) mode is libcurl's default; said here so it stays so.
    curl_easy_setopt(h.get(), CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
    UploadSource source{file, false};
    curl_easy_setopt(h.get(), CURLOPT_READFUNCTION, ReadFromSource);
    curl_easy_setopt(h.get(), CURLOPT_READDATA, &source);
    curl_easy_setopt(h.get(), CURLOPT_INFILESIZE_LARGE, size);
    Slist commands;
    for (const std::string& c : postquote) {
        // On success the head stays the same (or is the new first node).
        curl_slist* head = curl_slist_append(commands.get(), c.c_str());
        if (!head) {
            attempt.code = CURLE_OUT_OF_MEMORY;
            attempt.detail = curl_easy_strerror(attempt.code);
            return attempt;
        }
        if (!commands) commands.reset(head);
    }
    // Post-transfer commands run in the folder of the URL (libcurl changes into
    // each folder of the path in turn), so plain names suffice.
    if (commands) curl_easy_setopt(h.get(), CURLOPT_POSTQUOTE, commands.get());
    attempt.code = curl_easy_perform(h.get());
    attempt.started = source.started;
    if (attempt.code != CURLE_OK) attempt.detail = CurlDetail(attempt.code, errorBuffer);
    return attempt;
}

// Best effort: removes a temporary remote file that a broken transfer left.
void DeleteRemoteFile(const UploadTarget& target, const std::string& remoteFileName) {
    Easy h(curl_easy_init());
    if (!h) return;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(h.get(), errorBuffer, kUploadConnectTimeoutSeconds,
                     kUploadStallTimeoutSeconds);
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h.get(), CURLOPT_URL, target.folderUrl.c_str());
    if (!target.user.empty()) {
        curl_easy_setopt(h.get(), CURLOPT_USERNAME, target.user.c_str());
        curl_easy_setopt(h.get(), CURLOPT_PASSWORD, target.password.c_str());
    }
    // No listing: log in, change into the folder, delete, log out.
    curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
    std::string command = "DELE " + remoteFileName;
    Slist commands(curl_slist_append(nullptr, command.c_str()));
    if (!commands) return;
    curl_easy_setopt(h.get(), CURLOPT_POSTQUOTE, commands.get());
    curl_easy_perform(h.get());
}

}  // namespace

AddressKind ClassifyAddress(std::string_view path) {
    path = TrimAscii(path);  // as DownloadToTempFile reads it
    if (StartsWithIgnoringCase(path, "http://") || StartsWithIgnoringCase(path, "https://"))
        return AddressKind::kWeb;
    if (StartsWithIgnoringCase(path, "ftp:")) return AddressKind::kFtp;
    return AddressKind::kLocal;
}

Result<std::string> DownloadToTempFile(const std::string& url, const FtpCredentials& fallback,
                                       const DownloadOptions& options) {
    EnsureCurlInitialised();
    std::optional<ParsedAddress> address = ParseAddress(url);
    if (!address)
        return NetError(ErrorCode::kBadAddress,
                        "“" + MaskPassword(StripUrlCredentials(url), fallback.password) +
                            "”不是有效的网络地址（http、https 或 ftp）");
    std::string password = address->hasUser ? address->password : fallback.password;
    auto fail = [&](ErrorCode code, const std::string& detail, int sysError = EIO) {
        std::string text = "无法下载 " + address->url + "：" + detail;
        return Result<std::string>(NetError(
            code,
            MaskPassword(MaskPassword(StripUrlCredentials(text), password), fallback.password),
            sysError));
    };

    const std::string extension = ExtensionOf(address->decodedPath);
    std::string tmpl = TempDirectory() + "~vwd-XXXXXX" + extension;
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const std::size_t suffixLength = extension.size();
    // mkstemps: an unpredictable new name, created exclusively with mode 0600;
    // the file is written through this descriptor, never reopened by name.
    int fd = mkstemps(name.data(), static_cast<int>(suffixLength));
    if (fd < 0) {
        const int err = errno;
        return fail(ErrorCode::kSystem, "无法创建临时文件", err);
    }
    std::string localPath = name.data();
    fchmod(fd, 0600);
    auto discard = [&] {
        close(fd);
        unlink(localPath.c_str());
    };

    Easy h(curl_easy_init());
    if (!h) {
        discard();
        return fail(ErrorCode::kNetwork, curl_easy_strerror(CURLE_FAILED_INIT));
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCommonOptions(h.get(), errorBuffer, options.connectTimeoutSeconds,
                     std::max(1L, options.minRateSeconds));
    curl_easy_setopt(h.get(), CURLOPT_URL, address->url.c_str());
    curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    // The login goes through the options, never in the URL. libcurl sends it
    // to the first host only, not to a host a redirect points at.
    if (address->hasUser) {
        curl_easy_setopt(h.get(), CURLOPT_USERNAME, address->user.c_str());
        curl_easy_setopt(h.get(), CURLOPT_PASSWORD, address->password.c_str());
    } else if (address->scheme == "ftp" && !fallback.user.empty()) {
        curl_easy_setopt(h.get(), CURLOPT_USERNAME, fallback.user.c_str());
        curl_easy_setopt(h.get(), CURLOPT_PASSWORD, fallback.password.c_str());
    }
    DownloadSink sink;
    sink.fd = fd;
    sink.limit = options.maxBytes;
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);
    // The rate is watched by DownloadWatch alone.
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_LIMIT, 0L);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_TIME, 0L);
    DownloadWatch watch;
    watch.options = &options;
    curl_easy_setopt(h.get(), CURLOPT_XFERINFOFUNCTION, OnDownloadProgress);
    curl_easy_setopt(h.get(), CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(h.get(), CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(h.get());
    if (code != CURLE_OK) {
        discard();
        if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return fail(ErrorCode::kTooLarge,
                        "文件超过 " + std::to_string(options.maxBytes) + " 字节的上限");
        if (sink.writeFailed) return fail(ErrorCode::kSystem, "无法写入临时文件");
        if (watch.cancelled) return fail(ErrorCode::kCancelled, "下载已取消");
        if (watch.tooSlow)
            return fail(ErrorCode::kTooSlow,
                        "下载速度太慢（" + std::to_string(options.minRateSeconds) +
                            " 秒内平均不足 " + std::to_string(options.minBytesPerSecond) +
                            " 字节/秒），已放弃下载");
        std::string detail = CurlDetail(code, errorBuffer);
        if (code == CURLE_HTTP_RETURNED_ERROR) {
            long status = 0;
            curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
            detail = "服务器返回 HTTP " + std::to_string(status);
        }
        return fail(ClassifyCurlCode(code), detail);
    }
    if (close(fd) != 0) {
        const int err = errno;
        unlink(localPath.c_str());
        return fail(ErrorCode::kSystem, "无法写入临时文件", err);
    }
    return localPath;
}

Result<UploadMode> FtpUpload(const std::string& server, const std::string& user,
                             const std::string& password, const std::string& localPath,
                             const std::string& remoteName) {
    EnsureCurlInitialised();
    auto clean = [&](std::string text) {
        return MaskPassword(StripUrlCredentials(std::move(text)), password);
    };

    std::string serverText(TrimAscii(server));
    if (serverText.find("://") == std::string::npos) serverText = "ftp://" + serverText;
    std::optional<ParsedAddress> address;
    if (StartsWithIgnoringCase(serverText, "ftp://")) address = ParseAddress(serverText);
    if (!address)
        return NetError(ErrorCode::kBadAddress, clean("“" + server + "”不是有效的 FTP 服务器地址"));

    UploadTarget target;
    target.user = user.empty() ? address->user : user;
    target.password = user.empty() ? address->password : password;
    auto cleanAll = [&](std::string text) {
        return MaskPassword(clean(std::move(text)), target.password);
    };
    target.serverShown = address->url;
    // The server address's path names a folder.
    std::string folder = address->decodedPath;
    if (folder.empty() || folder.back() != '/') folder += '/';

    // A line break in a name would end the RNFR/RNTO command line early and
    // start another command.
    std::string_view name = remoteName;
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (name.empty() || name.back() == '/' || HasControlCharacter(name))
        return NetError(ErrorCode::kBadAddress,
                        cleanAll("“" + remoteName + "”不是有效的远程文件名"));
    std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        folder += std::string(name.substr(0, slash + 1));
        name.remove_prefix(slash + 1);
    }
    target.name = std::string(name);
    auto fail = [&](ErrorCode code, const std::string& detail) {
        return Result<UploadMode>(
            NetError(code, cleanAll("无法上传到 " + target.serverShown + "：" + detail)));
    };

    {
        // The folder URL: scheme, host and port of the server, each folder
        // segment percent-encoded again.
        Easy h(curl_easy_init());
        Url u(curl_url());
        if (!h || !u) return fail(ErrorCode::kNetwork, curl_easy_strerror(CURLE_FAILED_INIT));
        curl_url_set(u.get(), CURLUPART_URL, address->url.c_str(), 0);
        std::string encoded = "/";
        std::size_t start = 1;
        while (start < folder.size()) {
            std::size_t end = folder.find('/', start);
            encoded += PercentEncodeSegment(h.get(), folder.substr(start, end - start)) + "/";
            start = end + 1;
        }
        curl_url_set(u.get(), CURLUPART_PATH, encoded.c_str(), 0);
        curl_url_set(u.get(), CURLUPART_QUERY, nullptr, 0);
        curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
        std::optional<std::string> url = GetPart(u.get(), CURLUPART_URL);
        if (!url) return fail(ErrorCode::kBadAddress, "无效的服务器地址");
        target.folderUrl = *url;
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localPath.c_str(), "rb"));
    struct stat st;
    if (!file || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ErrorCode::kSystem, "无法读取本地文件 " + localPath);
    const curl_off_t size = st.st_size;

    // Up under a temporary name in the same folder, then renamed over the old
    // file: a transfer the server breaks off leaves the old file as it was.
    const std::string temporaryName = target.name + ".~" + RandomSuffix() + ".part";
    UploadAttempt attempt = RunUpload(target, temporaryName, file.get(), size,
                                      {"RNFR " + temporaryName, "RNTO " + target.name});
    UploadMode mode = UploadMode::kRenamedOver;
    if (attempt.code == CURLE_QUOTE_ERROR) {
        // The file arrived but the server refused the rename (some servers do
        // not rename over an existing file). Upload again straight over the old
        // name, without deleting it first: the old file then survives any
        // failure before the new data starts, at the price of a partial file
        // if this second transfer breaks off. The temporary copy is removed
        // afterwards; '*' lets that removal fail without failing the upload.
        std::rewind(file.get());
        attempt = RunUpload(target, target.name, file.get(), size, {"*DELE " + temporaryName});
        mode = UploadMode::kWrittenOver;
        if (attempt.code != CURLE_OK) DeleteRemoteFile(target, temporaryName);
    } else if (attempt.code != CURLE_OK && attempt.started) {
        DeleteRemoteFile(target, temporaryName);
    }
    if (attempt.code != CURLE_OK) return fail(ClassifyCurlCode(attempt.code), attempt.detail);
    return mode;
}

std::string AddressForDisplay(std::string_view address) {
    std::string text(TrimAscii(address));
    if (StartsWithIgnoringCase(text, "ftp:") && !StartsWithIgnoringCase(text, "ftp://"))
        text = "ftp://" + text.substr(4);
    return StripUrlCredentials(std::move(text));
}

ScopedTempFile::~ScopedTempFile() {
    if (!path_.empty()) unlink(path_.c_str());
}

ScopedTempFile::ScopedTempFile(ScopedTempFile&& other) noexcept : path_(other.Release()) {}

ScopedTempFile& ScopedTempFile::operator=(ScopedTempFile&& other) noexcept {
    if (this != &other) {
        if (!path_.empty()) unlink(path_.c_str());
        path_ = other.Release();
    }
    return *this;
}

std::string ScopedTempFile::Release() {
    std::string out = std::move(path_);
    path_.clear();
    return out;
}

}  // namespace corvane
