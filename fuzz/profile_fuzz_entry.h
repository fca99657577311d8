// The INI reader's fuzz entry point, shared by the libFuzzer target
// (fuzz_profile.cpp) and the corpus replay of the ordinary test run
// (platform/tests/fuzz_corpus_test.cpp). Besides not crashing, it checks that
// what the reader keeps is stable: a saved file parses back to itself, and a
// written entry reads back as written, also after a save and a new parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gbk_string.h"
#include "platform/profile.h"

namespace corvane {

inline std::string_view FuzzTrim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True when every invariant holds.
inline bool FuzzProfileInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.Parse(bytes);
    const std::string saved = ini.Serialize();

    IniFile again;
    again.Parse(saved);
    if (again.Serialize() != saved) return false;

    std::size_t reads = 0;
    for (const GbkString& section : ini.Sections()) {
        for (const GbkString& key : ini.Keys(section)) {
            if (++reads > 256) break;
            if (!ini.Find(section, key) || again.Find(section, key) != ini.Find(section, key))
                return false;
            (void)ini.ReadInt(section, key, 0);
        }
    }

    // A write taken from the input itself: section, key and value are the
    // first three parts separated by '\x01'.
    std::size_t a = bytes.find('\x01');
    std::size_t b = a == std::string_view::npos ? a : bytes.find('\x01', a + 1);
    if (b != std::string_view::npos) {
        GbkString section(std::string(bytes.substr(0, a)));
        GbkString key(std::string(bytes.substr(a + 1, b - a - 1)));
        std::string_view rest = bytes.substr(b + 1);
        GbkString value(std::string(rest.substr(0, rest.find('\x01'))));
        if (ini.WriteString(section, key, value)) {
            GbkString expected(std::string(FuzzTrim(value.bytes())));
            if (ini.ReadString(section, key, Gbk("\x02")) != expected) return false;
            IniFile reread;
            reread.Parse(ini.Serialize());
            if (reread.ReadString(section, key, Gbk("\x02")) != expected) return false;
            if (ini.DeleteKey(section, key) == false || ini.Find(section, key)) return false;
        }
    }

    (void)ParseLeadingInt(bytes.substr(0, 64));
    (void)GbkString(std::string(bytes.substr(0, 4096))).ToUtf8();
    (void)GbkString::FromUtf8(bytes.substr(0, 4096));
    return true;
}

}  // namespace corvane
