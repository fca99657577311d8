// GBK conversion at the boundary and the Latin-only case folding.
#include "platform/gbk_string.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(GbkString, RoundTripsChineseAndAscii) {
    const std::string utf8 = "工作表1 配置项.ini 工具条1状态 €";
    GbkString g = GbkString::FromUtf8(utf8);
    // 工 is B9 A4 in GBK; the euro sign is the single byte 80.
    EXPECT_EQ(g.bytes().substr(0, 2), "\xB9\xA4");
    EXPECT_EQ(g.bytes().back(), '\x80');
    EXPECT_EQ(g.ToUtf8(), utf8);
    EXPECT_EQ(Gbk("工作表"), GbkString::FromBytes("\xB9\xA4\xD7\xF7\xB1\xED"));
}

TEST(GbkString, CharactersGbkLacksBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"a😀b", "a?b"},                          // outside the BMP
        {"한국어", "???"},                       // Hangul syllables
        {"表\xFF\xFE表", "\xB1\xED??\xB1\xED"},  // invalid UTF-8 bytes, one "?" each
        {"x\xE5\xB7", "x?"},                     // sequence cut off at the end
    };
    for (const Case& c : cases) EXPECT_EQ(GbkString::FromUtf8(c.utf8).bytes(), c.gbk) << c.utf8;
}

TEST(GbkString, InvalidGbkBecomesReplacementCharacter) {
    struct Case {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"\xB1\xED\xFF", "表\uFFFD"},  // FF is never a GBK byte
        {"a\xB1", "a\uFFFD"},          // lead byte at the end
        {"\x81\x30z", "\uFFFD0z"},     // a lead byte before ASCII keeps the ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(GbkString::FromBytes(c.gbk).ToUtf8(), c.utf8);
}

TEST(GbkString, EqualsIgnoringLatinCaseFoldsAsciiOnly) {
    EXPECT_TRUE(EqualsIgnoringLatinCase(Gbk("Software\\Corvane"), Gbk("SOFTWARE\\corvane")));
    EXPECT_TRUE(EqualsIgnoringLatinCase(Gbk("工具条A"), Gbk("工具条a")));
    EXPECT_FALSE(EqualsIgnoringLatinCase(Gbk("abc"), Gbk("abd")));
    EXPECT_FALSE(EqualsIgnoringLatinCase(Gbk("abc"), Gbk("abcd")));
    // B0 41 and B0 61 are two different characters whose trail bytes are the
    // letters 'A' and 'a': they must not compare equal.
    GbkString upperTrail = GbkString::FromBytes("x\xB0\x41");
    GbkString lowerTrail = GbkString::FromBytes("X\xB0\x61");
    EXPECT_NE(upperTrail.ToUtf8(), lowerTrail.ToUtf8());
    EXPECT_FALSE(EqualsIgnoringLatinCase(upperTrail, lowerTrail));
    // Latin letters after a double-byte character fold again.
    EXPECT_TRUE(EqualsIgnoringLatinCase(GbkString::FromBytes("\xB0\x41q"),
                                        GbkString::FromBytes("\xB0\x41Q")));
}

}  // namespace
}  // namespace corvane
