// The clipboard, with formats registered by name ("Vorel WorkForm", "TablePage",
// "Vorel Object", "Vorel FormatText"). The Qt implementation lives in component/;
// MemoryClipboard serves engine tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

using ByteBuffer = std::vector<unsigned char>;

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool HasFormat(const std::string& format) const = 0;
    // Replaces the clipboard content with this one format.
    virtual bool SetData(const std::string& format, const ByteBuffer& data) = 0;
    virtual std::optional<ByteBuffer> GetData(const std::string& format) const = 0;
    // Adds one more format to the content put there by SetData (several
    // formats of the same content). The default replaces the content.
    virtual bool AddData(const std::string& format, const ByteBuffer& data) {
        return SetData(format, data);
    }
};

class MemoryClipboard : public Clipboard {
public:
    bool HasFormat(const std::string& format) const override { return data_.count(format) != 0; }
    bool SetData(const std::string& format, const ByteBuffer& data) override {
        data_.clear();
        data_[format] = data;
        return true;
    }
    bool AddData(const std::string& format, const ByteBuffer& data) override {
        data_[format] = data;
        return true;
    }
    std::optional<ByteBuffer> GetData(const std::string& format) const override {
        auto it = data_.find(format);
        if (it == data_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, ByteBuffer> data_;
};

// The names of the registered clipboard formats.
inline constexpr const char* kClipWorkForm = "Vorel WorkForm";
inline constexpr const char* kClipTablePage = "TablePage";
inline constexpr const char* kClipObject = "Vorel Object";
inline constexpr const char* kClipFormatText = "Vorel FormatText";
// The platform's plain text format (GBK bytes, no terminating zero).
inline constexpr const char* kClipPlainText = "text/plain";

}  // namespace corvane
