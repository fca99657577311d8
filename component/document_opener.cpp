#include "component/document_opener.h"

#include <algorithm>
#include <cctype>

#include "document/native_file.h"
#include "document/vorel_data.h"

namespace corvane {

namespace {

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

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

bool IsWebAddress(const std::string& path) { return StartsWithIgnoringCase(path, "HTTP://"); }
bool IsFtpAddress(const std::string& path) { return StartsWithIgnoringCase(path, "FTP:"); }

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
                                bool askForPassword) const {
    if (IsWebAddress(path) || IsFtpAddress(path)) {
        return {false, Quoted("不能打开“", path, "”：尚不支持从网络地址下载文档。")};
    }
    std::string ext = LowerExtension(path);
    // An unknown extension fails without a message of its own.
    if (!IsKnownExtension(ext)) return {false, GbkString()};
    auto it = readers_.find(ext);
    if (it == readers_.end()) {
        return {false, Quoted("不能打开文件“", path, "”：尚不能读取这种格式的文件。")};
    }
    OpenResult result = it->second(doc, path, password, askForPassword);
    if (result.ok && ext != "vrl" && ext != "vwd") doc.SetImported(true);
    return result;
}

void InstallEngineReaders(DocumentOpener& opener, EngineServices services) {
    DocumentReader native = [services](CVorelData& doc, const std::string& path,
                                       const GbkString& password, bool ask) {
        NativeResult result = OpenNative(doc, path, password, ask, services);
        return OpenResult{result.ok, result.message, result.icon};
    };
    opener.SetReader("vwd", native);
    opener.SetReader("vrl", native);
}

bool WriteNativeFile(const CVorelData& doc, const std::string& path, GbkString& error) {
    NativeResult result = WriteNative(doc, path);
    error = result.ok ? GbkString() : result.message;
    return result.ok;
}

}  // namespace corvane
