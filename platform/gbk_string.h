// Byte strings in the GBK code page, the encoding of every text the document
// model holds. A distinct type so GBK bytes and UTF-8 never mix by accident;
// conversion happens only at the boundary (widgets, file names, JSON, stderr).
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

class GbkString {
public:
    GbkString() = default;
    // Takes bytes that are already GBK.
    explicit GbkString(std::string bytes) : bytes_(std::move(bytes)) {}
    static GbkString FromBytes(std::string_view bytes) { return GbkString(std::string(bytes)); }
    // Converts UTF-8 to GBK; a character GBK cannot hold becomes "?".
    static GbkString FromUtf8(std::string_view utf8);

    // Converts to UTF-8; an invalid byte sequence becomes U+FFFD.
    std::string ToUtf8() const;

    const std::string& bytes() const { return bytes_; }
    std::string& bytes() { return bytes_; }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    void clear() { bytes_.clear(); }

    GbkString& operator+=(const GbkString& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    friend GbkString operator+(GbkString a, const GbkString& b) { return a += b; }
    friend bool operator==(const GbkString&, const GbkString&) = default;
    friend auto operator<=>(const GbkString&, const GbkString&) = default;

private:
    std::string bytes_;
};

// A UTF-8 source literal converted to GBK: Gbk("工作表").
inline GbkString Gbk(std::string_view utf8) {
    return GbkString::FromUtf8(utf8);
}

// True when the byte is the first byte of a double-byte GBK character.
inline bool IsGbkLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Byte-wise comparison that ignores the case of ASCII letters only; the
// second byte of a double-byte character is never case-folded.
bool EqualsIgnoringLatinCase(const GbkString& a, const GbkString& b);

}  // namespace corvane
