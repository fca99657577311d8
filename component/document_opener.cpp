#include "component/document_opener.h"

#include <algorithm>
#include <cctype>

#include "document/native_file.h"
#include "document/vorel_data.h"
#include "text/document_layout.h"
#include "text/text_import.h"

namespace corvane {

namespace {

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
        DownloadResult download = DownloadToTempFile(path, ftpLogin);
        if (!download.ok) {
            GbkString error = GbkString::FromUtf8(download.error);
            if (error.empty()) error = Quoted("不能下载“", path, "”。");
            return {false, error};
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

void InstallEngineReaders(DocumentOpener& opener, EngineServices services) {
    DocumentReader native = [services](CVorelData& doc, const std::string& path,
                                       const GbkString& password, bool ask) {
        NativeResult result = OpenNative(doc, path, password, ask, services);
        // Rows are laid out again with this machine's fonts.
        if (result.ok) LayoutDocumentTexts(doc);
        return OpenResult{result.ok, result.message, result.icon};
    };
    opener.SetReader("vwd", native);
    opener.SetReader("vrl", native);
    opener.SetReader("txt", [](CVorelData& doc, const std::string& path, const GbkString&, bool) {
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
