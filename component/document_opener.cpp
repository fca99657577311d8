#include "component/document_opener.h"

#include <algorithm>
#include <cctype>

#include "document/native_file.h"
#include "document/vorel_data.h"
#include "platform/files.h"
#include "platform/resource_strings.h"
#include "text/document_layout.h"
#include "text/text_import.h"

namespace corvane {

namespace {

constexpr int kMsgCannotOpenText = 41550;  // "打不开文件!"

GbkString Quoted(const char* before, const std::string& path, const char* after) {
    return Gbk(before) + GbkString::FromUtf8(path) + Gbk(after);
}

// The opener's own failures show in an error box.
Error OpenError(ErrorCode code, GbkString message, int messageId = 0) {
    Error error = MakeError(code, {}, std::move(message));
    error.messageId = messageId;
    error.icon = MsgIcon::Error;
    return error;
}

}  // namespace

std::string LowerExtension(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Secure web addresses are taken like plain ones: refusing "https://" would
// only push users towards unencrypted downloads.
bool IsWebAddress(const std::string& path) {
    return ClassifyAddress(path) == AddressKind::kWeb;
}
bool IsFtpAddress(const std::string& path) {
    return ClassifyAddress(path) == AddressKind::kFtp;
}

void DocumentOpener::SetReader(const std::string& extension, DocumentReader reader) {
    readers_[extension] = std::move(reader);
}

bool DocumentOpener::IsKnownExtension(const std::string& ext) {
    return ext == "txt" || ext == "rtf" || ext == "xst" || ext == "xml" || ext == "doc" ||
           ext == "vrl" || ext == "vwd";
}

Result<void> DocumentOpener::Open(CVorelData& doc, const std::string& path,
                                  const GbkString& password, bool askForPassword,
                                  const FtpCredentials& ftpLogin, bool* readerRan) const {
    if (readerRan) *readerRan = false;
    if (ClassifyAddress(path) != AddressKind::kLocal) {
        const OpenLimits limits = ReadOpenLimits(profile_);
        DownloadOptions options;
        options.maxBytes = limits.maxDocumentBytes;
        options.minBytesPerSecond = limits.minDownloadBytesPerSecond;
        options.minRateSeconds = limits.minDownloadRateSeconds;
        if (progress_) options.progress = progress_(AddressForDisplay(path));
        Result<std::string> download = DownloadToTempFile(path, ftpLogin, options);
        options.progress = nullptr;  // a progress dialog goes with the download
        if (!download) {
            Error& failed = download.error();
            switch (failed.code) {
                case ErrorCode::kCancelled:
                    return MakeError(ErrorCode::kCancelled, failed.detail);  // the user knows
                case ErrorCode::kTooLarge:
                    return OpenError(ErrorCode::kTooLarge, ResString(kMsgTooLarge), kMsgTooLarge);
                case ErrorCode::kTooSlow:
                    break;
                default:
                    // A bad address, a server's refusal or a local file: a network failure.
                    failed.code = ErrorCode::kNetwork;
                    break;
            }
            if (failed.message.empty()) failed.message = Quoted("不能下载“", path, "”。");
            failed.icon = MsgIcon::Error;
            return std::move(failed);
        }
        // The download keeps the address's extension, so it dispatches as the
        // address would; the file goes when this scope ends, however it ends.
        ScopedTempFile local(std::move(*download));
        return Open(doc, local.path(), password, askForPassword, {}, readerRan);
    }
    std::string ext = LowerExtension(path);
    // An unknown extension fails without a message of its own.
    if (!IsKnownExtension(ext)) return OpenError(ErrorCode::kFailed, GbkString());
    auto it = readers_.find(ext);
    if (it == readers_.end())
        return OpenError(ErrorCode::kFailed,
                         Quoted("不能打开文件“", path, "”：尚不能读取这种格式的文件。"));
    if (readerRan) *readerRan = true;
    Result<void> result = it->second(doc, path, password, askForPassword);
    if (result && ext != "vrl" && ext != "vwd") doc.SetImported(true);
    return result;
}

OpenLimits ReadOpenLimits(const AppProfile* profile) {
    OpenLimits limits;
    limits.maxDocumentBytes = MaxDocumentBytes(profile);
    if (!profile) return limits;
    // Values that are no rate or time at all fall back to the defaults.
    int rate = profile->GetInt("Settings", "MinDownloadRate", 1024);
    int seconds = profile->GetInt("Settings", "MinDownloadRateTime", 30);
    if (rate >= 0) limits.minDownloadBytesPerSecond = static_cast<std::uint64_t>(rate);
    if (seconds > 0) limits.minDownloadRateSeconds = seconds;
    return limits;
}

void InstallEngineReaders(DocumentOpener& opener, EngineServices services) {
    opener.SetProfile(services.profile);
    DocumentReader native = [services](CVorelData& doc, const std::string& path,
                                       const GbkString& password, bool ask) {
        Result<void> result = OpenNative(doc, path, password, ask, services);
        // Rows are laid out again with this machine's fonts.
        if (result) LayoutDocumentTexts(doc);
        return result;
    };
    opener.SetReader("vwd", native);
    opener.SetReader("vrl", native);
    opener.SetReader(
        "txt", [services](CVorelData& doc, const std::string& path, const GbkString&, bool) {
            // Refused before the importer reads anything: not a regular file (a
            // FIFO would block), or more than the importer or the setting allows.
            Result<ReadOnlyFile> file = ReadOnlyFile::Open(path);
            const std::uint64_t limit =
                std::min<std::uint64_t>(MaxDocumentBytes(services.profile), kMaxTextImportBytes);
            if (!file) {
                Error refused = std::move(file.error());
                refused.message = ResString(kMsgCannotOpenText);
                refused.messageId = kMsgCannotOpenText;
                refused.icon = MsgIcon::Error;
                return Result<void>(std::move(refused));
            }
            if (file->size() > limit)
                return Result<void>(
                    OpenError(ErrorCode::kTooLarge, ResString(kMsgTooLarge), kMsgTooLarge));
            Result<void> imported = ImportText(doc, path);
            if (imported) return Result<void>();
            return Result<void>(OpenError(ErrorCode::kFailed, imported.error().message,
                                          imported.error().messageId));
        });
}

}  // namespace corvane
