// Conversion between GBK bytes and UTF-8 with glibc iconv, and the
// comparison that ignores the case of Latin letters only.
#include "platform/gbk_string.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace corvane {
namespace {

// One conversion descriptor per thread and direction: an iconv_t must not be
// used by two threads at once, and opening one per call costs more than the
// conversion of a short text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& ToGbk() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

Converter& FromGbk() {
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

bool IsAscii(std::string_view s) {
    for (unsigned char ch : s)
        if (ch >= 0x80) return false;
    return true;
}

// Length of the UTF-8 sequence that starts at s[0], or 1 when s[0] cannot
// start one (so a stray byte is replaced on its own).
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left) {
    unsigned char b = s[0];
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 1;
    // A sequence cut off at the end of the text counts as one character.
    std::size_t have = n < left ? n : left;
    for (std::size_t i = 1; i < have; ++i)
        if ((s[i] & 0xC0) != 0x80) return 1;
    return have;
}

bool IsGbkTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Runs iconv over the whole input. On a sequence it cannot convert, calls
// skip(in, left) which appends a replacement to out and returns how many input
// bytes to drop. Judges by the bytes left, not by iconv's return value.
template <typename Skip>
std::string Convert(Converter& conv, std::string_view input, Skip skip) {
    std::string out;
    if (!conv.ok()) {
        // Without the conversion module nothing sensible can be produced;
        // keep the ASCII and replace the rest.
        for (unsigned char ch : input) out += ch < 0x80 ? static_cast<char>(ch) : '?';
        return out;
    }
    iconv_t cd = conv.get();
    // out holds `used` converted bytes followed by free room for iconv.
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    std::string replacement;
    while (inLeft > 0) {
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (cannot convert) or EINVAL (incomplete sequence at the end).
        replacement.clear();
        std::size_t drop = skip(reinterpret_cast<const unsigned char*>(in), inLeft, replacement);
        if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        in += drop;
        inLeft -= drop;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

}  // namespace

GbkString GbkString::FromUtf8(std::string_view utf8) {
    if (IsAscii(utf8)) return GbkString(std::string(utf8));
    return GbkString(
        Convert(ToGbk(), utf8, [](const unsigned char* s, std::size_t left, std::string& out) {
            out += '?';
            return Utf8SequenceLength(s, left);
        }));
}

std::string GbkString::ToUtf8() const {
    if (IsAscii(bytes_)) return bytes_;
    return Convert(FromGbk(), bytes_,
                   [](const unsigned char* s, std::size_t left, std::string& out) {
                       out += "\xEF\xBF\xBD";  // U+FFFD
                       // A well-formed but unmapped pair goes as one character;
                       // otherwise drop only the bad byte so an ASCII byte after
                       // a stray lead byte survives.
                       if (left >= 2 && IsGbkLeadByte(s[0]) && IsGbkTrailByte(s[1]))
                           return std::size_t{2};
                       return std::size_t{1};
                   });
}

bool EqualsIgnoringLatinCase(const GbkString& a, const GbkString& b) {
    const std::string& x = a.bytes();
    const std::string& y = b.bytes();
    if (x.size() != y.size()) return false;
    auto fold = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    };
    for (std::size_t i = 0; i < x.size(); ++i) {
        unsigned char cx = static_cast<unsigned char>(x[i]);
        unsigned char cy = static_cast<unsigned char>(y[i]);
        if (IsGbkLeadByte(cx) && i + 1 < x.size()) {
            // A double-byte character compares exactly, trail byte included.
            if (cx != cy || x[i + 1] != y[i + 1]) return false;
            ++i;
            continue;
        }
        if (fold(cx) != fold(cy)) return false;
    }
    return true;
}

}  // namespace corvane
