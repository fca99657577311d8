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

bool DocumentOpener::HasReader(const std::string& extension) const {
    return readers_.count(extension) != 0;
}

bool DocumentOpener::IsKnownExtension(const std::string& ext) {
    return ext == "txt" || ext == "rtf" || ext == "xst" || ext == "xml" || ext == "doc" ||
           ext == "vrl" || ext == "vwd";
}

OpenResult DocumentOpener::Open(CVorelData& doc, const std::string& path, const GbkString& password,
                                bool askForPassword, const FtpCredentials& ftpLogin) const {
    if (ClassifyAddress(path) != AddressKind::kLocal) {
        const OpenLimits limits = ReadOpenLimits(profile_);
        DownloadOptions options;
        options.maxBytes = limits.maxDocumentBytes;
        options.minBytesPerSecond = limits.minDownloadBytesPerSecond;
        options.minRateSeconds = limits.minDownloadRateSeconds;
        if (progress_) options.progress = progress_(AddressForDisplay(path));
        DownloadResult download = DownloadToTempFile(path, ftpLogin, options);
        options.progress = nullptr;  // a progress dialog goes with the download
        if (!download.ok) {
            OpenResult failed;
            switch (download.failure) {
                case NetFailure::kCancelled:
                    failed.code = ErrorCode::kCancelled;  // the user knows
                    return failed;
                case NetFailure::kTooLarge:
                    failed.code = ErrorCode::kTooLarge;
                    failed.error = ResString(kMsgTooLarge);
                    return failed;
                case NetFailure::kTooSlow:
                    failed.code = ErrorCode::kTooSlow;
                    break;
                default:
                    failed.code = ErrorCode::kNetwork;
                    break;
            }
            failed.error = GbkString::FromUtf8(download.error);
            if (failed.error.empty()) failed.error = Quoted("不能下载“", path, "”。");
            return failed;
        }
        // The download keeps the address's extension, so it dispatches as the
        // address would; the file goes when this scope ends, however it ends.
        ScopedTempFile local(download.localPath);
        return Open(doc, local.path(), password, askForPassword);
    }
    std::string ext = LowerExtension(path);
    // An unknown extension fails without a message of its own.
    if (!IsKnownExtension(ext)) return {false, GbkString()};
    auto it = readers_.find(ext);
    if (it == readers_.end()) {
        return {false, Quoted("不能打开文件“", path, "”：尚不能读取这种格式的文件。")};
    }
    OpenResult result = it->second(doc, path, password, askForPassword);
    result.readerRan = true;
    if (result.ok && ext != "vrl" && ext != "vwd") doc.SetImported(true);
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
        NativeResult result = OpenNative(doc, path, password, ask, services);
        // Rows are laid out again with this machine's fonts.
        if (result.ok) LayoutDocumentTexts(doc);
        OpenResult out{result.ok, result.message, result.icon};
        out.code = result.code;
        return out;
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
            if (!file || file->size() > limit) {
                OpenResult refused;
                refused.code = file ? ErrorCode::kTooLarge : file.error().code;
                refused.error = ResString(file ? kMsgTooLarge : kMsgCannotOpenText);
                return refused;
            }
            TextImportResult result = ImportText(doc, path);
            return OpenResult{result.ok, result.message, result.icon};
        });
}

bool WriteNativeFile(const CVorelData& doc, const std::string& path, GbkString& error) {
    NativeResult result = WriteNative(doc, path);
    error = result.ok ? GbkString() : result.message;
    return result.ok;
}

}  // namespace corvane
