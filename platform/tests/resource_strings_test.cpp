// Lookup of the numbered resource strings and command menu texts.
#include "platform/resource_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Enumeration hooks defined beside the tables.
namespace internal {
std::vector<int> ResStringNumbers();
std::vector<int> MenuTextCommands();
}  // namespace internal

namespace {

struct Known {
    int id;
    std::string_view text;
};

// Entries from different parts of the program, including the awkward ones: a
// line break, quotes, placeholders, full-width punctuation and list texts.
const Known kKnownStrings[] = {
    {41446, "工作表"},
    {41447, "真的要删除工作表？"},
    {41512, "错误的密码，不能撤消保护!"},
    {41543, "找不到字符串\"%s\"!"},
    {41564, "不显示页号|1|- 1 -|1.|( 1 )|第 1 页|·1·|"},
    {41566, "400%|300%|200%|100%|75%|50%|25%|10%|页宽|整页|双页|"},
    {41579, "左上角:(%.1f,%.1f), 宽度: %.1f, 高度: %.1f 毫米"},
    {41602, "注意：绝对锁定后的对象不能再解锁!"},
    {41630, "工作表不存在!"},
    {41646, "|Ⅰ|Ⅱ|Ⅲ|Ⅳ|Ⅴ|Ⅵ|Ⅶ|Ⅷ|Ⅸ|Ⅹ|"},
    {41654, "低版本办公组件不能打开高版本办公组件做的文件！\n办公组件将自动关闭。"},
    {41669, "文件密码"},
    {41706, "年"},
    {41723, "Vorel文件(*.vrl)|*.vrl||"},
    {61731, "无法对 %1 进行读操作，它已经被其他人打开。"},
};

TEST(ResourceStrings, KnownEntriesInUtf8AndGbk) {
    for (const Known& k : kKnownStrings) {
        SCOPED_TRACE(k.id);
        EXPECT_TRUE(HasResString(k.id));
        EXPECT_EQ(ResStringUtf8(k.id), k.text);
        const GbkString& gbk = ResString(k.id);
        EXPECT_EQ(gbk.ToUtf8(), k.text);
        EXPECT_EQ(&ResString(k.id), &gbk) << "converted once and kept";
    }
    // The GBK bytes themselves, not just a round trip.
    EXPECT_EQ(ResString(41446).bytes(), "\xB9\xA4\xD7\xF7\xB1\xED");
    EXPECT_EQ(ResString(41446), Gbk("工作表"));
}

TEST(ResourceStrings, MultiLineDescriptionsUseCrLf) {
    std::string_view first = ResStringUtf8(41523);
    EXPECT_EQ(first.substr(0, first.find('|')), "ActiveSheet(工作表名称)\r\n击活工作表。");
    std::string_view second = ResStringUtf8(41563);
    EXPECT_NE(second.find("GotoPage(页号)\r\n跳到指定页。如跳到第六页为GotoPage(6)。|"),
              std::string_view::npos);
    EXPECT_NE(second.find("WinExec(c:\\MyFile\\MySoft.exe)"), std::string_view::npos);
}

TEST(ResourceStrings, UnknownNumbersAreEmpty) {
    // 33357 is a command, not a string; 41713 is a caption number with no text.
    for (int id : {0, -1, 41445, 41713, 33357, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(HasResString(id));
        EXPECT_TRUE(ResStringUtf8(id).empty());
        EXPECT_TRUE(ResString(id).empty());
    }
    for (int command : {0, 41446, 57600, 2914, 99999}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(MenuTextUtf8(command).empty());
    }
}

TEST(ResourceStrings, MenuTexts) {
    const Known kMenus[] = {
        {179, "日期和时间(&T)..."},
        {2873, "页面设置(&U)..."},
        {33158, "对象属性(&O)..."},
        {33159, "组合"},
        {33357, "在最后插入工作表(&L)"},
        {57636, "查找(&F)\tCtrl+F"},
        {57643, "撤消(&U)"},
        {57856, "插入OLE对象"},
    };
    for (const Known& m : kMenus) {
        SCOPED_TRACE(m.id);
        EXPECT_EQ(MenuTextUtf8(m.id), m.text);
    }
}

// Every entry of both tables: a number appears once, its lookup finds it, and
// its text survives the conversion to GBK (no character turned into "?").
TEST(ResourceStrings, TablesAreCompleteAndUnique) {
    std::vector<int> strings = internal::ResStringNumbers();
    std::vector<int> menus = internal::MenuTextCommands();
    // Floors against a table cut short by an editing slip.
    ASSERT_GE(strings.size(), 78u);
    ASSERT_GE(menus.size(), 168u);
    for (std::vector<int>* table : {&strings, &menus}) {
        std::vector<int> sorted = *table;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a number is listed twice";
    }
    for (int id : strings) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(HasResString(id));
        ASSERT_FALSE(ResStringUtf8(id).empty());
        EXPECT_EQ(ResString(id).ToUtf8(), ResStringUtf8(id));
    }
    for (int command : menus) {
        SCOPED_TRACE(command);
        std::string_view text = MenuTextUtf8(command);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(GbkString::FromUtf8(text).ToUtf8(), text);
    }
}

}  // namespace
}  // namespace corvane
