// The INI reader and writer: order kept, in-place writes, GBK names, limits.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace corvane {
namespace {

// Puts a ';' after each name, so one string comparison checks content, order and count together;
// an empty list gives an empty string.
std::string Utf8Lines(const std::vector<GbkString>& names) {
    std::string out;
    for (const GbkString& n : names) out += n.ToUtf8() + ";";
    return out;
}

// gtest builds a new fixture object for each test, so each starts with its own dir_ and files from
// one test do not reach another.
class IniFileTest : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because gtest's ASSERT_ macros return without a value and so cannot be used
    // in a function that returns a string. A failed write is reported, but the test runs on.
    std::string File(const std::string& name, const std::string& content) {
        std::string path = JoinPath(dir_.path(), name);
        EXPECT_TRUE(ReplaceFile(path, content));
        return path;
    }
    std::string Read(const std::string& path) {
        return ReadWholeFile(path, 1 << 20).value_or("<none>");
    }
    ScopedTempDirectory dir_{"corvane-ini"};
};

TEST_F(IniFileTest, ReadsSectionsAndKeysInFileOrderIgnoringAsciiCase) {
    IniFile ini;
    // One text mixes LF, CRLF and bare CR line ends, blanks around a key and its value, an empty
    // value, a repeated section and a line without '='.
    ini.Parse(
        "; settings\n[Zeta]\n b = 2 \n a=1\n\n[alpha]\r\nX=\r\n[ZETA]\nc=3\n"
        "garbage line\n[Mid]\rk=v\r");
    // [ZETA] folds to the same name as [Zeta], so it adds no second entry, and its key c is
    // missing from the key list below.
    EXPECT_EQ(Utf8Lines(ini.Sections()), "Zeta;alpha;Mid;");
    EXPECT_EQ(Utf8Lines(ini.Keys(Gbk("zeta"))), "b;a;");
    EXPECT_EQ(ini.ReadString(Gbk("ZETA"), Gbk("B"), Gbk("-")), Gbk("2"));
    // An empty value is a value, not the default.
    EXPECT_EQ(ini.ReadString(Gbk("Alpha"), Gbk("x"), Gbk("-")), Gbk(""));
    // The first of duplicate sections wins.
    EXPECT_EQ(ini.ReadString(Gbk("zeta"), Gbk("c"), Gbk("-")), Gbk("-"));
    EXPECT_EQ(ini.ReadString(Gbk("Mid"), Gbk("k"), Gbk("-")), Gbk("v"));  // CR-only line ends
    EXPECT_EQ(ini.ReadString(Gbk("Nope"), Gbk("k"), Gbk("dflt")), Gbk("dflt"));
}

TEST_F(IniFileTest, WritesInPlaceAppendsKeyAndAppendsSectionKeepingOtherLines) {
    std::string path = File("a.ini",
                            "; kept comment\n[Corvane]\nLeft = 10\nTop=20\n; about top\n\n"
                            "[Other]\nunknown line\nq=1\n");
    IniFile ini;
    ASSERT_EQ(ini.Load(path), IniFile::LoadResult::Loaded);
    // Key and section match without regard to case. "Left = 10" becomes "Left=15": the file's
    // spelling of the key stays, while the blanks around '=' and around the new value go.
    EXPECT_TRUE(
        ini.WriteString(Gbk("corvane"), Gbk("LEFT"), Gbk("  15 ")));  // in place, file spelling
    // A new key goes directly after the section's last key, so Width lands between Top=20 and the
    // "; about top" comment, not after the blank line that ends the section.
    EXPECT_TRUE(ini.WriteString(Gbk("Corvane"), Gbk("Width"), Gbk("865")));  // after the last key
    EXPECT_TRUE(ini.WriteString(Gbk("Other"), Gbk("r"), Gbk("2")));
    EXPECT_TRUE(ini.WriteString(Gbk("New"), Gbk("k"), Gbk("v")));  // new section at the end
    ASSERT_TRUE(ini.Save());
    // Saving writes CRLF throughout, even for untouched lines that were loaded with LF. Comments,
    // blank lines and "unknown line" keep their places.
    EXPECT_EQ(Read(path),
              "; kept comment\r\n[Corvane]\r\nLeft=15\r\nTop=20\r\nWidth=865\r\n; about top\r\n\r\n"
              "[Other]\r\nunknown line\r\nq=1\r\nr=2\r\n[New]\r\nk=v\r\n");
}

TEST_F(IniFileTest, RefusesEntriesThatWouldChangeTheFileStructure) {
    IniFile ini;
    ini.Parse("[S]\nk=v\n");
    const std::string before = ini.Serialize();
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "", "x"},    {"S", "  ", "x"},   {"S", "a=b", "x"},
        {"S", "[T]", "x"}, {"S", ";c", "x"},   {"S", "k", "v\r\n[T]\r\nx=1"},
        {"S]x", "k", "x"}, {"S\nT", "k", "x"}, {"S", "k\n", "x"},
    };
    // Each entry would read back as something else: "a=b" as key a, "[T]" as a header, ";c" as a
    // comment, and the value holding line breaks would add a section [T] of its own.
    for (const Case& c : cases)
        EXPECT_FALSE(ini.WriteString(Gbk(c.section), Gbk(c.key), Gbk(c.value))) << c.key << c.value;
    // A section name ending in a lone lead byte would swallow the ']'.
    EXPECT_FALSE(ini.WriteString(GbkString::FromBytes("S\xB0"), Gbk("k"), Gbk("x")));
    // A refusal must leave no trace, such as a header already appended for a section whose key was
    // then rejected.
    EXPECT_EQ(ini.Serialize(), before);
}

TEST_F(IniFileTest, GbkNamesAndValuesSurviveByteExact) {
    std::string path = JoinPath(dir_.path(), "配置项.ini");
    // B0 5D is a character whose trail byte is ']'; B0 41 one whose trail is 'A'.
    GbkString section = Gbk("Corvane") + GbkString::FromBytes("\xB0\x5D");
    GbkString key = Gbk("工具条1状态");
    GbkString trailA = GbkString::FromBytes("\xB0\x41");
    // The file does not exist yet, so this write creates it. The next one must find the same
    // section again; if the trail byte 5D were taken for the closing bracket, the name would not
    // match.
    ASSERT_TRUE(WritePrivateProfileString(section, key, Gbk("1"), path));
    ASSERT_TRUE(WritePrivateProfileString(section, trailA, Gbk("水平标尺"), path));
    EXPECT_EQ(Read(path), "[Corvane\xB0\x5D]\r\n" + key.bytes() +
                              "=1\r\n\xB0\x41=" + Gbk("水平标尺").bytes() + "\r\n");
    EXPECT_EQ(GetPrivateProfileInt(section, key, -1, path), 1);
    EXPECT_EQ(GetPrivateProfileString(section, trailA, {}, path), Gbk("水平标尺"));
    // The trail byte is not folded: B0 61 is another key.
    EXPECT_EQ(GetPrivateProfileString(section, GbkString::FromBytes("\xB0\x61"), Gbk("-"), path),
              Gbk("-"));
}

// Parsing skips leading blanks, takes one optional sign and stops at the first non-digit. A sign
// must touch its digits, so "- 5" gives 0, and "0x10" stops at the x. 65539 would come out as 3 if
// cut to 16 bits. Numbers beyond the int range stick at its nearest end.
TEST(ParseLeadingInt, TakesTheLeadingNumber) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+8", 8},
        {"  12", 12},
        {"12.9", 12},
        {"-3.7", -3},
        {"865px", 865},
        {"1e3", 1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"007", 7},
        {"65539", 65539},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndMissingKeysGiveTheFallback) {
    std::string path = JoinPath(dir_.path(), "none.ini");
    IniFile ini;
    EXPECT_EQ(ini.Load(path), IniFile::LoadResult::Missing);
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_EQ(GetPrivateProfileInt(Gbk("Corvane"), Gbk("k"), 5, path), 5);
    EXPECT_EQ(GetPrivateProfileString(Gbk("Corvane"), Gbk("k"), Gbk(""), path), Gbk(""));
    // Neither loading nor reading with a fallback may create the file.
    EXPECT_FALSE(FileExists(path));
    // A present key with a non-number reads as 0, not as the fallback.
    std::string other = File("b.ini", "[Corvane]\nk=abc\n");
    EXPECT_EQ(GetPrivateProfileInt(Gbk("Corvane"), Gbk("k"), 5, other), 0);
}

TEST_F(IniFileTest, DeleteKeyRemovesEveryCopyInTheSection) {
    std::string path = File("d.ini", "[S]\nk=1\nj=2\nK=3\n[T]\nk=4\n");
    // k and K are the same key once case is folded, so both lines go, while the k in [T] stays.
    // With none left, the second call returns false.
    ASSERT_TRUE(DeletePrivateProfileKey(Gbk("s"), Gbk("k"), path));
    EXPECT_EQ(Read(path), "[S]\r\nj=2\r\n[T]\r\nk=4\r\n");
    EXPECT_FALSE(DeletePrivateProfileKey(Gbk("S"), Gbk("k"), path));
}

TEST_F(IniFileTest, OversizedFileIsRefusedAndNeverOverwritten) {
    std::string big(IniFile::kMaxFileSize + 1, 'x');
    // Overwrites the first eight bytes without changing the size, so the file is one byte over the
    // limit yet opens with a valid k=1. Getting "-" below therefore shows that a refused file is
    // not read in part.
    big.replace(0, 8, "[S]\nk=1\n");
    std::string path = File("big.ini", big);
    IniFile ini;
    EXPECT_EQ(ini.Load(path), IniFile::LoadResult::Refused);
    EXPECT_EQ(GetPrivateProfileString(Gbk("S"), Gbk("k"), Gbk("-"), path), Gbk("-"));
    EXPECT_FALSE(WritePrivateProfileString(Gbk("S"), Gbk("k"), Gbk("2"), path));
    // The limit passed equals the file's exact size, so the read succeeds and shows that the
    // refused write did not shorten the file.
    EXPECT_EQ(ReadWholeFile(path, IniFile::kMaxFileSize + 1)->size(), big.size());
    // A directory in the file's place is refused too.
    EXPECT_EQ(ini.Load(dir_.path()), IniFile::LoadResult::Refused);
}

TEST(IniFile, LongLinesAreCutAndBinaryJunkIsHarmless) {
    IniFile ini;
    std::string longValue(IniFile::kMaxLineLength * 2, 'v');
    ini.Parse("[S]\nk=" + longValue + "\nnext=1\n");
    // "k=" uses two bytes of the permitted line length, which leaves kMaxLineLength - 2 for the
    // value. The excess is dropped up to the line end, so next=1 still parses as its own line.
    EXPECT_EQ(ini.ReadString(Gbk("S"), Gbk("k"), {}).size(), IniFile::kMaxLineLength - 2);
    EXPECT_EQ(ini.ReadInt(Gbk("S"), Gbk("next"), 0), 1);

    std::string junk;
    // 7919 is odd, so every run of 256 steps yields each byte value once, in the same order on
    // every run.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    // The explicit length 7 is needed because the text begins with a NUL, at which a plain C
    // string would end.
    junk += std::string("\0[\xFF\x81]=\0", 7);
    ini.Parse(junk);
    IniFile again;
    again.Parse(ini.Serialize());
    // The junk itself need not survive unchanged; what must hold is that text once serialized
    // parses and serializes to the same bytes again.
    EXPECT_EQ(again.Serialize(), ini.Serialize());
}

}  // namespace
}  // namespace corvane
