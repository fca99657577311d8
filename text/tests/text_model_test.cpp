// The text object model: font sizes, cells from plain text, positions and
// byte indexes, paragraphs, insertion, and the character and paragraph
// format operations on selections and whole objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/object_view.h"
#include "document/text_format.h"
#include "text/break_rules.h"
#include "text/fixed_width_measurer.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

// Cells written out: "A" is A,0; a two-byte character is its GBK bytes.
std::string Cells(const std::string& utf8Latin) {
    std::string out;
    // The append takes a character list, not a literal, so the zero byte after each character is
    // kept. The input has to be single-byte text: a wide character passed here would come out as
    // separate padded bytes instead of one two-byte cell, which is why Wide exists beside it.
    for (char c : utf8Latin) out.append({c, '\0'});
    return out;
}
// Built from a character list because a string literal used for this would end at its zero byte
// and lose half of the cell.
const std::string kMark{'\x0D', '\0'};
std::string Wide(const char* utf8) {
    return Gbk(utf8).bytes();
}

// The text is stored as given, without going through SetText, so callers must pass whole cells of
// two bytes.
std::unique_ptr<CSentence> MakeRun(const std::string& cells, int weight = 400) {
    auto s = std::make_unique<CSentence>();
    s->Text = GbkString(cells);
    s->Format.Edit().Weight = weight;
    return s;
}

// Puts a row into the object by hand, with no layout step, so a test decides exactly where rows
// and runs break. The runs are linked after they have moved into the row, and the parent is set
// before the row joins the object. Alignment 3 is also what DefaultPara holds in an untouched
// object, so a changed row stands out against it.
void AddRow(CTextObj& obj, std::vector<std::unique_ptr<CSentence>> runs, int alignment = 3) {
    auto row = std::make_unique<CTextRow>();
    row->Para.Alignment = alignment;
    row->Runs = std::move(runs);
    row->RelinkRuns();
    row->SetParent(&obj);
    obj.Content.Rows.push_back(std::move(row));
}

// Collects runs by moving them in one at a time. A braced vector initializer copies its elements,
// which a unique_ptr does not allow. A row without runs is written as {} at the call instead.
std::vector<std::unique_ptr<CSentence>> Runs(std::unique_ptr<CSentence> a,
                                             std::unique_ptr<CSentence> b = nullptr) {
    std::vector<std::unique_ptr<CSentence>> v;
    v.push_back(std::move(a));
    if (b) v.push_back(std::move(b));
    return v;
}

// Joins the rows with nothing between them, so an offset into this string is the same number that
// ByteIndex gives. Paragraph breaks show up as the mark cells that the rows themselves hold.
std::string AllCells(const CTextObj& obj) {
    std::string s;
    for (int r = 0; r < obj.RowCount(); ++r) s += obj.RowText(r).bytes();
    return s;
}

// The run that holds the cell starting at byte `index`.
const CSentence* RunAt(const CTextObj& obj, int index) {
    int start = 0;
    for (const auto& row : obj.Content.Rows)
        for (const auto& run : row->Runs) {
            // The strict comparison gives a boundary to the later run. In ThreeRows index 6 names
            // the 中文 run, whereas PosFromByteIndex(6) answers the end of the run before it. The
            // tests want the run whose cell starts here, not a caret position.
            if (index < start + run->TextLength()) return run.get();
            start += run->TextLength();
        }
    return nullptr;
}

::testing::AssertionResult NoEqualNeighbours(const CTextObj& obj) {
    for (int r = 0; r < obj.RowCount(); ++r) {
        const CTextRow& row = *obj.GetRow(r);
        // Pairs are compared within one row, so equal formats on both sides of a row break pass. A
        // row with no run or one run has no pair to check.
        for (int k = 0; k + 1 < row.RunCount(); ++k)
            if (EqualRunFormats(*row.GetRun(k), *row.GetRun(k + 1)))
                return ::testing::AssertionFailure()
                       << "row " << r << " runs " << k << "," << k + 1;
    }
    return ::testing::AssertionSuccess();
}

// A view that only counts "document modified".
struct CountingView : ObjectView {
    int modified = 0;
    int Zoom() const override { return 100; }
    // 254 dots an inch is ten dots a millimetre. Since ToDevice and ToUnits hand numbers through
    // unchanged, units and device dots are the same in these tests.
    int Dpi() const override { return 254; }
    int ToDevice(int u) const override { return u; }
    int ToUnits(int p) const override { return p; }
    Point PageOrigin(int) const override { return {}; }
    int CurrentPageIndex() const override { return 0; }
    ViewHost* Host() const override { return nullptr; }
    CWorkForm* WorkForm() const override { return nullptr; }
    int ProtectType() const override { return 0; }
    AppProfile* Profile() const override { return nullptr; }
    bool IsAltDown() const override { return false; }
    bool IsSelected(const CBasicObj*) const override { return false; }
    void SetDocumentModified() override { ++modified; }
    void ReflowBodyText(int) override {}
};
CountingView* g_view = nullptr;
CTableView* const kView = reinterpret_cast<CTableView*>(&g_view);

// Fixture for the tests that insert or format text. The measurer and the view resolver are global
// settings, so SetUp points them at members of the fixture and TearDown clears them before those
// members are destroyed.
class TextModel : public ::testing::Test {
protected:
    void SetUp() override {
        SetFontMeasurer(&measurer_);
        g_view = &view_;
        // A null handle resolves to no view, so a call made with nullptr is not counted in
        // view_.modified.
        SetObjectViewResolver([](CTableView* v) -> ObjectView* { return v ? g_view : nullptr; });
    }
    void TearDown() override {
        SetObjectViewResolver(nullptr);
        SetFontMeasurer(nullptr);
    }
    FixedWidthMeasurer measurer_;
    CountingView view_;
};

// ------------------------------------------------------------ font sizes

TEST(FontSizes, NamedSizesReadAsPointsAndHeights) {
    // Named sizes are stored as 0, -1, -2 and so on, so entry i of both tables belongs to size -i.
    // Both tables hold 15 entries and must grow along with kNamedSizeCount, or the loop would read
    // past their ends.
    const int points[] = {42, 36, 26, 24, 22, 18, 16, 14, 12, 11, 9, 8, 7, 6, 5};
    const int heights[] = {1267, 1110, 966, 842, 740, 637, 555, 493,
                           425,  370,  315, 281, 247, 221, 185};
    for (int i = 0; i < kNamedSizeCount; ++i) {
        EXPECT_EQ(FontNumPoints(-i), points[i]) << i;
        EXPECT_EQ(FontSizeHeight(-i), heights[i]) << i;
    }
    // Names are looked up by the positive index, while points and heights take the negated one:
    // name 9 goes with size -9, which is 370 high.
    EXPECT_EQ(NamedSizeName(0), Gbk("初号"));
    EXPECT_EQ(NamedSizeName(9), Gbk("五号"));
    EXPECT_EQ(NamedSizeName(14), Gbk("小七号"));
    EXPECT_TRUE(NamedSizeName(15).empty());
    EXPECT_EQ(FontNumPoints(12), 12);
    // Positive numbers are points: 12 / 72 of 2540 is 423.3, cut to 423. The named size -8 also
    // reads as 12 points, but its height is the table's 425, so the two are not interchangeable.
    EXPECT_EQ(FontSizeHeight(12), 423);
    EXPECT_EQ(FontSizeHeight(-20), 370);  // below -14 counts as -9
    EXPECT_EQ(FontNumPoints(-20), 11);
    EXPECT_GT(FontSizeHeight(2000000000), 0);  // no overflow
}

TEST(FontSizes, RunHeightsAndOlderStoredSizes) {
    CSentence run;
    // A new run has the height of named size -9.
    EXPECT_EQ(run.GetHeight(), 370);
    run.Format.Edit().SenType = 1;
    // Script type 1 takes three quarters of the height: 370 * 3 / 4 is 277.5, cut to 277. The cell
    // width below stays at 37, a tenth of the full 370, and the character margin is then added to
    // it: 37 + 3 = 40.
    EXPECT_EQ(run.GetHeight(), 277);
    EXPECT_EQ(run.FullWidthCell(), 37);  // no superscript reduction
    run.Format.Edit().CharMargin = 3;
    EXPECT_EQ(run.FullWidthCell(), 40);
    // An attached object sets the height of the run: 30 units high gives 300, as run heights count
    // ten to a unit. GetFontHeight ignores the object and still answers the reduced font height.
    run.Format.Edit().FollowObj = std::make_unique<CBasicObj>(Rect{0, 0, 50, 30});
    EXPECT_EQ(run.GetHeight(), 300);
    EXPECT_EQ(run.GetFontHeight(), 277);

    // A converted value is read as a height and turned into points: 370 * 72 / 2540 is 10.49, cut
    // to 10, and 26400 gives 748.3, cut to 748. The value 371 comes back unchanged although it
    // lies between those two, so no single threshold decides which values are converted.
    EXPECT_EQ(FontNumFromStored(370), 10);
    EXPECT_EQ(FontNumFromStored(371), 371);
    EXPECT_EQ(FontNumFromStored(26400), 748);
    EXPECT_EQ(FontNumFromStored(184), 184);
}

// ---------------------------------------------------------------- cells

TEST(Cells, FromPlainText) {
    // The first column is plain text with one byte for a Latin character, the second the cells
    // with two bytes each. The four bytes of "a\r\nb" become three cells, six bytes, because CR LF
    // makes one mark. Expected cells need an explicit length or the helpers, since a bare literal
    // would stop at its first zero byte.
    struct Case {
        std::string text, cells;
    } cases[] = {
        {"AB", std::string("A\0B\0", 4)},
        {"a\r\nb", Cells("a") + kMark + Cells("b")},
        {"a\nb", Cells("a") + kMark + Cells("b")},
        {"\nb", Cells("b")},  // a line feed that stands first
        {"a\r\n\r\nb", Cells("a") + kMark + kMark + Cells("b")},
        {"a\tb", Cells("a    b")},
        {"x\x01y", Cells("xy")},
        {Wide("中") + "A", Wide("中") + Cells("A")},
        {"A" + Wide("中").substr(0, 1), Cells("A")},  // a lone lead byte at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellsFromPlainText(GbkString(c.text)).bytes(), c.cells) << c.text;
}

// The mark takes no part in either answer. Alone it counts as Latin without text, and in front of
// other cells it leaves the kind to them, so a mark followed by 中 is not Latin.
TEST(Cells, RunKinds) {
    struct Case {
        std::string cells;
        bool latin, holdsText;
    } cases[] = {
        {"", true, false},
        {kMark, true, false},
        {Cells("AB"), true, true},
        {kMark + Cells("A"), true, true},
        {kMark + Wide("中"), false, true},
        {Wide("中文"), false, true},
    };
    for (const Case& c : cases) {
        CSentence s;
        s.SetText(GbkString(c.cells));
        EXPECT_EQ(s.IsLatin(), c.latin) << c.cells.size();
        EXPECT_EQ(s.HoldsText(), c.holdsText) << c.cells.size();
    }
    CSentence s;
    s.SetText(GbkString(Cells("A") + "B"));  // odd length: the stray byte goes
    EXPECT_EQ(s.TextLength(), 2);
}

// ------------------------------------------------------------ positions

// Row 0: mark "ab" | 中文; row 1 (same paragraph): "cd"; row 2: mark 国.
void ThreeRows(CTextObj& obj) {
    // In bytes, row 0 holds 6 + 4 = 10, row 1 holds 4 and row 2 holds 4, so the rows start at
    // indexes 0, 10 and 14 and the text ends at 18. The position tests below rely on these
    // numbers.
    AddRow(obj, Runs(MakeRun(kMark + Cells("ab")), MakeRun(Wide("中文"))));
    AddRow(obj, Runs(MakeRun(Cells("cd"))));
    AddRow(obj, Runs(MakeRun(kMark + Wide("国"))));
}

// A byte index counts through the runs of all rows in order: {1, 0, 2} is 10 bytes of row 0 plus
// 2, so 12. The table names boundaries by the end of the earlier run, because that is the form the
// way back answers.
TEST(Positions, ByteIndexRoundTrips) {
    CTextObj obj(Rect{0, 0, 2000, 1000});
    ThreeRows(obj);
    struct Case {
        TextPos pos;
        int index;
    } cases[] = {
        {{0, 0, 0}, 0},  {{0, 0, 2}, 2},  {{0, 0, 6}, 6},  {{0, 1, 2}, 8},  {{0, 1, 4}, 10},
        {{1, 0, 2}, 12}, {{1, 0, 4}, 14}, {{2, 0, 2}, 16}, {{2, 0, 4}, 18},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obj.ByteIndex(c.pos), c.index) << c.index;
        EXPECT_EQ(obj.PosFromByteIndex(c.index), c.pos) << c.index;
    }
    // At a boundary the end of the earlier run stands for the start of the next.
    EXPECT_EQ(obj.ByteIndex(TextPos{0, 1, 0}), 6);
    EXPECT_EQ(obj.ByteIndex(TextPos{1, 0, 0}), 10);
    EXPECT_EQ(obj.PosFromByteIndex(14), (TextPos{1, 0, 4}));
    EXPECT_EQ(obj.PosFromByteIndex(9), (TextPos{0, 1, 2}));  // odd rounds down
    // An index past the end is held at the last position, while a negative one gives no position.
    EXPECT_EQ(obj.PosFromByteIndex(500), (TextPos{2, 0, 4}));
    EXPECT_TRUE(obj.PosFromByteIndex(-1).IsNone());
    // Covers a negative value in each part, a row past the last and a run past the last of its
    // row. Each must give -1 and not a nearby index.
    for (TextPos bad : {TextPos{-1, 0, 0}, TextPos{0, -1, 0}, TextPos{0, 0, -1}, TextPos{3, 0, 0},
                        TextPos{0, 2, 0}})
        EXPECT_EQ(obj.ByteIndex(bad), -1);
    EXPECT_EQ(obj.RowBytes(0), 10);
    EXPECT_EQ(obj.RowText(0).bytes(), kMark + Cells("ab") + Wide("中文"));
    EXPECT_EQ(obj.RowBytes(7), 0);
    EXPECT_EQ(obj.GetRow(3), nullptr);
    EXPECT_EQ(obj.GetRow(-1), nullptr);
    EXPECT_EQ(obj.GetRow(0)->GetRun(2), nullptr);
    // Without rows there is no position to name, not even for index 0. GetSelection differs here:
    // it answers {0, 0, 0} for an object without rows.
    EXPECT_TRUE(CTextObj().PosFromByteIndex(0).IsNone());
}

TEST(Positions, ParagraphRange) {
    CTextObj obj(Rect{0, 0, 2000, 1000});
    AddRow(obj, Runs(MakeRun(kMark + Cells("p1"))));
    AddRow(obj, Runs(MakeRun(kMark + Cells("a")), MakeRun(Wide("中"))));  // paragraph 2: rows 1..3
    AddRow(obj, Runs(MakeRun(Cells("bb"))));
    AddRow(obj, Runs(MakeRun(Wide("文字"))));
    AddRow(obj, Runs(MakeRun(kMark + Cells("p3"))));
    EXPECT_TRUE(obj.StartsParagraph(1));
    EXPECT_FALSE(obj.StartsParagraph(2));
    // A row number past the end does not begin a paragraph, unlike an existing row that has no
    // runs.
    EXPECT_FALSE(obj.StartsParagraph(5));
    for (int row : {1, 2, 3}) {
        // The range covers whole rows, whichever row of the paragraph is asked about. It starts at
        // offset 0, before the mark, and ends after the last cell: row 3 holds two wide
        // characters, so offset 4.
        auto [from, to] = obj.ParagraphRange(TextPos{row, 0, 2});
        EXPECT_EQ(from, (TextPos{1, 0, 0}));
        EXPECT_EQ(to, (TextPos{3, 0, 4}));
    }
    EXPECT_EQ(obj.ParagraphRange(TextPos{4, 0, 2}).second, (TextPos{4, 0, 6}));
    EXPECT_TRUE(obj.ParagraphRange(TextPos{9, 0, 0}).first.IsNone());

    // The first row begins a paragraph even without a mark; a row without
    // runs begins one.
    CTextObj plain(Rect{0, 0, 2000, 1000});
    AddRow(plain, Runs(MakeRun(Cells("ab"))));
    AddRow(plain, Runs(MakeRun(Cells("cd"))));
    AddRow(plain, {});
    EXPECT_EQ(plain.ParagraphRange(TextPos{1, 0, 0}).first, (TextPos{0, 0, 0}));
    // The empty row 2 begins a paragraph of its own, so the range stops at the end of row 1.
    EXPECT_EQ(plain.ParagraphRange(TextPos{1, 0, 0}).second, (TextPos{1, 0, 4}));
    EXPECT_TRUE(plain.StartsParagraph(2));
}

TEST(Positions, Selection) {
    CTextObj obj(Rect{0, 0, 2000, 1000});
    const auto zero = std::pair{TextPos{0, 0, 0}, TextPos{0, 0, 0}};
    obj.Anchor = {0, 0, 2};
    EXPECT_EQ(obj.GetSelection(true), zero);  // no rows
    ThreeRows(obj);
    obj.Anchor = TextPos::None();
    EXPECT_EQ(obj.GetSelection(true), zero);
    // The anchor stands after the caret, as when text is selected backwards. Passing false keeps
    // the order anchor, caret; passing true sorts the pair by position.
    obj.Anchor = {2, 0, 2};
    obj.Caret = {0, 1, 2};
    EXPECT_EQ(obj.GetSelection(false), (std::pair{TextPos{2, 0, 2}, TextPos{0, 1, 2}}));
    EXPECT_EQ(obj.GetSelection(true), (std::pair{TextPos{0, 1, 2}, TextPos{2, 0, 2}}));
    obj.Anchor = obj.Caret;
    EXPECT_FALSE(obj.HasSelection());
    EXPECT_EQ(obj.TextWidth(), 2000 - 30);
    obj.SetRect(0, 0, 20, 100);
    // Taking 30 from a width of 20 would give -10, so the result is held at 2.
    EXPECT_EQ(obj.TextWidth(), 2);
}

// ------------------------------------------------------------ insertion

TEST_F(TextModel, SetTextSplitsParagraphsAndKinds) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    obj.DefaultPara.Alignment = 1;
    // SetText takes plain text and turns it into cells itself. InsertText, used in the next tests,
    // takes finished cells, so the two arguments must not be swapped.
    obj.SetText(kView, GbkString("ab" + Wide("中文") + "c\r\nd"));
    EXPECT_EQ(AllCells(obj), Cells("ab") + Wide("中文") + Cells("c") + kMark + Cells("d"));
    ASSERT_EQ(obj.RowCount(), 2);
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 3);  // Latin, wide, Latin
    EXPECT_FALSE(obj.GetRow(0)->GetRun(1)->IsLatin());
    // The mark belongs to the paragraph it opens: it is the first cell of the new row and shares a
    // run with the Latin text after it.
    EXPECT_EQ(obj.GetRow(1)->GetRun(0)->Text.bytes(), kMark + Cells("d"));
    EXPECT_TRUE(obj.StartsParagraph(1));
    EXPECT_EQ(obj.GetRow(1)->Para.Alignment, 1);
    EXPECT_EQ(obj.Caret, (TextPos{0, 0, 0}));
    EXPECT_EQ(view_.modified, 1);
    EXPECT_EQ(obj.GetRow(0)->GetRun(0)->GetParent(), obj.GetRow(0));

    obj.SetText(kView, GbkString());
    EXPECT_EQ(obj.RowCount(), 0);
}

TEST_F(TextModel, InsertTextAtCaret) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    obj.SetActive(nullptr, true);
    // An empty object: the first insertion makes the first row and run.
    EXPECT_EQ(obj.InsertText(kView, GbkString(Cells("ad"))), 4);
    ASSERT_EQ(obj.RowCount(), 1);
    EXPECT_EQ(obj.Caret, (TextPos{0, 0, 4}));

    // Latin into Latin joins the run; the caret ends after the cells.
    obj.Caret = {0, 0, 2};
    // This selects the "d". The insertion below keeps it in the text and just clears the anchor,
    // so replacing a selection is not something InsertText does by itself.
    obj.Anchor = {0, 0, 4};
    obj.InsertText(kView, GbkString(Cells("bc")));
    EXPECT_EQ(AllCells(obj), Cells("abcd"));
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 1);
    EXPECT_EQ(obj.Caret, (TextPos{0, 0, 6}));
    EXPECT_TRUE(obj.Anchor.IsNone());

    // Wide cells inside a Latin run split it.
    obj.InsertText(kView, GbkString(Wide("中")));
    EXPECT_EQ(AllCells(obj), Cells("abc") + Wide("中") + Cells("d"));
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 3);
    // The caret stood at 6, after "abc", and moves past the one wide cell to 8. The byte index is
    // compared because the split has renumbered the runs.
    EXPECT_EQ(obj.ByteIndex(obj.Caret), 8);

    // A different typing format makes a run of its own.
    obj.DefaultFormat.Weight = 700;
    obj.InsertText(kView, GbkString(Cells("X")));
    EXPECT_EQ(RunAt(obj, 8)->Format->Weight, 700);
    EXPECT_EQ(RunAt(obj, 10)->Format->Weight, 400);
    EXPECT_TRUE(NoEqualNeighbours(obj));
    // One notification for each of the four insertions.
    EXPECT_EQ(view_.modified, 4);
}

TEST_F(TextModel, InsertedParagraphMarkStartsARowWithTheCaretRowsFormat) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    AddRow(obj, Runs(MakeRun(kMark + Cells("ab"))), 2);
    AddRow(obj, Runs(MakeRun(kMark + Cells("z"))), 0);
    obj.SetActive(nullptr, true);
    obj.Caret = {0, 0, 4};   // between a and b
    obj.Anchor = {1, 0, 4};  // after z: moves with the text
    // The caret is at byte 4 and six bytes go in, so it ends at byte 10. Row 0 now holds the mark,
    // a and x, six bytes, which puts the caret at offset 4 of row 1, between y and b. The new row
    // takes alignment 2 from the row that was split, and the row of z keeps its 0.
    obj.InsertText(kView, GbkString(Cells("x") + kMark + Cells("y")));
    EXPECT_EQ(AllCells(obj), kMark + Cells("ax") + kMark + Cells("yb") + kMark + Cells("z"));
    ASSERT_EQ(obj.RowCount(), 3);
    EXPECT_EQ(obj.GetRow(1)->Para.Alignment, 2);
    EXPECT_EQ(obj.GetRow(2)->Para.Alignment, 0);
    EXPECT_EQ(obj.RowText(1).bytes(), kMark + Cells("yb"));
    EXPECT_EQ(obj.Caret, (TextPos{1, 0, 4}));
    EXPECT_TRUE(obj.Anchor.IsNone());  // inserting clears the selection
}

// ------------------------------------------------------ character format

struct CharOp {
    const char* name;
    int id;
    TextAttrValue value;
    // Reads the value through the base class, so the same check works on a single run and on the
    // whole text object.
    std::function<bool(const CBasicObj&)> has;
};

// Each value must differ from what MakeRun gives a run, because the test also checks that cells
// outside the selection do not carry it.
std::vector<CharOp> CharOps() {
    return {
        {"weight", kAttrWeight, 700, [](const CBasicObj& o) { return o.GetWeight() == 700; }},
        {"italic", kAttrItalic, 1, [](const CBasicObj& o) { return o.GetItalic() == 1; }},
        {"underline", kAttrUnderLine, 1, [](const CBasicObj& o) { return o.GetUnderLine() == 1; }},
        {"strike", kAttrDeleteLine, 1, [](const CBasicObj& o) { return o.GetDeleteLine() == 1; }},
        {"script", kAttrSenType, 2, [](const CBasicObj& o) { return o.GetSenType() == 2; }},
        {"scale", kAttrWidthScale, 75, [](const CBasicObj& o) { return o.GetWidthScale() == 75; }},
        {"margin", kAttrCharMargin, 4, [](const CBasicObj& o) { return o.GetCharMargin() == 4; }},
        {"colour", kAttrFontColor, 0x0000FFu,
         [](const CBasicObj& o) { return o.GetFontColor() == 0xFFu; }},
        {"back", kAttrSenGroundColor, 0xC0C0C0u,
         [](const CBasicObj& o) { return o.GetBackColor() == 0xC0C0C0u; }},
        {"effect", kAttrCharEffect, 3, [](const CBasicObj& o) { return o.GetCharEffect() == 3; }},
        {"size", kAttrFontNum, -4, [](const CBasicObj& o) { return o.GetFontNum() == -4; }},
        {"face", kAttrFontName, Gbk("黑体"),
         [](const CBasicObj& o) { return o.GetFontName() == Gbk("黑体"); }},
        {"macro", kAttrSenMacro, GbkString("CHECKBOX()"),
         [](const CBasicObj& o) { return o.GetMacro() == GbkString("CHECKBOX()"); }},
    };
}

TEST_F(TextModel, AttributeOnASelectionSpanningRunsAndRows) {
    for (const CharOp& op : CharOps()) {
        SCOPED_TRACE(op.name);
        CTextObj obj(Rect{0, 0, 3000, 1000});
        AddRow(obj, Runs(MakeRun(kMark + Cells("ab")), MakeRun(Wide("中文"))));
        AddRow(obj, Runs(MakeRun(kMark + Cells("cd")), MakeRun(Wide("国"))));
        obj.SetActive(nullptr, true);
        obj.Anchor = {1, 0, 4};  // after c
        obj.Caret = {0, 0, 4};   // after a
        // The caret is at byte 4 and the anchor at 10 + 4 = 14, so bytes 4 to 13 change whichever
        // end comes first. Both ends fall inside a Latin run, so those runs must be split.
        obj.SetAttribute(kView, op.id, op.value);
        // Exactly the cells b, 中, 文, mark, c carry the value.
        for (int i = 0; i < obj.TotalBytes(); i += 2)
            EXPECT_EQ(op.has(*RunAt(obj, i)), i >= 4 && i < 14) << "byte " << i;
        EXPECT_EQ(AllCells(obj),
                  kMark + Cells("ab") + Wide("中文") + kMark + Cells("cd") + Wide("国"));
        // Splitting changes run numbers and offsets, so the ends of the selection are compared by
        // byte index, which has to stay the same.
        EXPECT_EQ(obj.ByteIndex(obj.Caret), 4);
        EXPECT_EQ(obj.ByteIndex(obj.Anchor), 14);
        EXPECT_TRUE(NoEqualNeighbours(obj));
        EXPECT_TRUE(op.has(obj));  // the typing format follows
        EXPECT_EQ(view_.modified, 1);
        // The view is shared by all passes of the loop while the object is new in each, so the
        // count starts again from zero.
        view_.modified = 0;
    }
}

TEST_F(TextModel, UndoingAnAttributeMergesTheRunsAgain) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    AddRow(obj, Runs(MakeRun(Cells("abcdef"))));
    obj.SetActive(nullptr, true);
    obj.Anchor = {0, 0, 4};
    obj.Caret = {0, 0, 8};
    obj.SetAttribute(kView, kAttrWeight, 700);
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 3);
    // Works on the same "cd" as the first call, so it also depends on the anchor and caret having
    // been carried over to the split runs.
    obj.SetAttribute(kView, kAttrWeight, 400);
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 1);
    EXPECT_EQ(obj.ByteIndex(obj.Anchor), 4);
    EXPECT_EQ(obj.ByteIndex(obj.Caret), 8);

    // Without a selection only the typing format changes; unknown
    // identifiers and the paragraph ones change nothing.
    obj.Anchor = TextPos::None();
    view_.modified = 0;
    obj.SetAttribute(kView, kAttrItalic, 1);
    EXPECT_EQ(obj.DefaultFormat.Italic, 1);
    EXPECT_EQ(obj.GetRow(0)->GetRun(0)->Format->Italic, 0);
    // With the caret still at byte 8 this makes a real selection, so the two calls below change
    // nothing because of their identifiers, not for want of selected text.
    obj.Anchor = {0, 0, 0};
    obj.SetAttribute(kView, 99, 5);
    obj.SetAttribute(kView, kAttrAlignment, 1);
    EXPECT_EQ(obj.GetRow(0)->RunCount(), 1);
    // Also covers the italic call above: changing just the typing format does not mark the
    // document as modified.
    EXPECT_EQ(view_.modified, 0);
}

TEST_F(TextModel, WholeObjectSettersAndGetters) {
    using Setter = std::function<void(CBasicObj&)>;
    struct Case {
        const char* name;
        Setter set;
        std::function<bool(const CBasicObj&)> has;
    } cases[] = {
        {"weight", [](CBasicObj& o) { o.SetWeight(kView, 700); },
         [](const CBasicObj& o) { return o.GetWeight() == 700; }},
        {"italic", [](CBasicObj& o) { o.SetItalic(kView, 1); },
         [](const CBasicObj& o) { return o.GetItalic() == 1; }},
        {"underline", [](CBasicObj& o) { o.SetUnderLine(kView, 1); },
         [](const CBasicObj& o) { return o.GetUnderLine() == 1; }},
        {"strike", [](CBasicObj& o) { o.SetDeleteLine(kView, 1); },
         [](const CBasicObj& o) { return o.GetDeleteLine() == 1; }},
        {"script", [](CBasicObj& o) { o.SetSenType(kView, 1); },
         [](const CBasicObj& o) { return o.GetSenType() == 1; }},
        {"scale", [](CBasicObj& o) { o.SetWidthScale(kView, 133); },
         [](const CBasicObj& o) { return o.GetWidthScale() == 133; }},
        {"margin", [](CBasicObj& o) { o.SetCharMargin(kView, 2); },
         [](const CBasicObj& o) { return o.GetCharMargin() == 2; }},
        {"colour", [](CBasicObj& o) { o.SetFontColor(kView, 0xFF); },
         [](const CBasicObj& o) { return o.GetFontColor() == 0xFFu; }},
        {"back", [](CBasicObj& o) { o.SetBackColor(kView, 0xC0C0C0); },
         [](const CBasicObj& o) { return o.GetBackColor() == 0xC0C0C0u; }},
        {"effect", [](CBasicObj& o) { o.SetCharEffect(kView, 5); },
         [](const CBasicObj& o) { return o.GetCharEffect() == 5; }},
        {"size", [](CBasicObj& o) { o.SetFontNum(kView, 14); },
         [](const CBasicObj& o) { return o.GetFontNum() == 14; }},
        {"face", [](CBasicObj& o) { o.SetFontName(kView, Gbk("楷体")); },
         [](const CBasicObj& o) { return o.GetFontName() == Gbk("楷体"); }},
        {"macro", [](CBasicObj& o) { o.SetMacro(kView, GbkString("A()")); },
         [](const CBasicObj& o) { return o.GetMacro() == GbkString("A()"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object is not being edited and has no selection, so each setter must reach all of
        // its runs. The second row starts out with weight 700 to make the text mixed.
        CTextObj obj(Rect{0, 0, 3000, 1000});
        AddRow(obj, Runs(MakeRun(kMark + Cells("ab")), MakeRun(Wide("中"))));
        AddRow(obj, Runs(MakeRun(Cells("cd"), 700)));
        view_.modified = 0;
        c.set(obj);
        for (int i = 0; i < obj.TotalBytes(); i += 2) EXPECT_TRUE(c.has(*RunAt(obj, i))) << i;
        EXPECT_TRUE(c.has(obj));
        EXPECT_EQ(view_.modified, 1);
        EXPECT_TRUE(NoEqualNeighbours(obj));

        // Without rows there is no run to carry the value, yet it must read back, and setting it
        // must not create a row.
        CTextObj empty;
        c.set(empty);
        EXPECT_TRUE(c.has(empty));
        EXPECT_EQ(empty.RowCount(), 0);

        CBasicObj notText;  // objects that are not text keep their defaults
        c.set(notText);
        EXPECT_FALSE(c.has(notText));
    }
    CBasicObj notText;
    EXPECT_EQ(notText.GetFontName(), Gbk("宋体"));
    EXPECT_EQ(notText.GetFontNum(), -9);
    EXPECT_EQ(notText.GetBackColor(), 0xFFFFFFu);
}

TEST_F(TextModel, GettersAnswerTheTypingFormatOnlyWhileEdited) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    AddRow(obj, Runs(MakeRun(Cells("ab"), 700)));
    // The typing format differs from the run's 700, so the answer shows which of the two was read.
    obj.DefaultFormat.Weight = 400;
    EXPECT_EQ(obj.GetWeight(), 700);  // not edited: the first run
    bool latin = false;
    obj.GetFontName(&latin);
    EXPECT_TRUE(latin);
    obj.SetActive(nullptr, true);
    EXPECT_EQ(obj.GetWeight(), 400);
    // Even while edited, a caret that points at no existing run makes the getter fall back to the
    // first run.
    obj.Caret = {0, 3, 0};  // names no run
    EXPECT_EQ(obj.GetWeight(), 700);
}

// ------------------------------------------------------ paragraph format

// Paragraph 1: row 0; paragraph 2: rows 1..3; paragraph 3: row 4.
void FiveRows(CTextObj& obj) {
    AddRow(obj, Runs(MakeRun(kMark + Cells("p"))));
    AddRow(obj, Runs(MakeRun(kMark + Cells("a"))));
    AddRow(obj, Runs(MakeRun(Cells("b"))));
    AddRow(obj, Runs(MakeRun(Cells("c"))));
    AddRow(obj, Runs(MakeRun(kMark + Cells("q"))));
}

std::vector<int> Alignments(const CTextObj& obj) {
    std::vector<int> v;
    for (int r = 0; r < obj.RowCount(); ++r) v.push_back(obj.GetRow(r)->Para.Alignment);
    return v;
}

TEST_F(TextModel, ParagraphSettersChangeWholeParagraphs) {
    {
        CTextObj obj(Rect{0, 0, 3000, 1000});
        FiveRows(obj);
        obj.SetActive(nullptr, true);
        obj.Caret = {2, 0, 2};  // the middle row of paragraph 2
        obj.SetAlignment(kView, 1);
        EXPECT_EQ(Alignments(obj), (std::vector<int>{3, 1, 1, 1, 3}));
        EXPECT_EQ(obj.GetAlignment(), 1);
        EXPECT_EQ(view_.modified, 1);
    }
    {
        CTextObj obj(Rect{0, 0, 3000, 1000});
        FiveRows(obj);
        obj.SetActive(nullptr, true);
        obj.Anchor = {0, 0, 2};
        obj.Caret = {1, 0, 2};  // a selection from paragraph 1 into paragraph 2
        obj.SetAlignment(kView, 2);
        // The selection stops in row 1, but rows 2 and 3 belong to the same paragraph and change
        // with it.
        EXPECT_EQ(Alignments(obj), (std::vector<int>{2, 2, 2, 2, 3}));
    }
    {
        CTextObj obj(Rect{0, 0, 3000, 1000});
        FiveRows(obj);  // not edited: every row
        obj.SetAlignment(kView, 4);
        EXPECT_EQ(Alignments(obj), (std::vector<int>{4, 4, 4, 4, 4}));
    }
    CTextObj empty;
    empty.SetVerAlignment(kView, 0);
    empty.SetFirstLineIndent(kView, 2);
    empty.SetLineSpace(kView, 40);
    // The fields are line space, alignment, vertical alignment and first-line indent. With no rows
    // the setters store into DefaultPara, and alignment keeps its initial 3 because it was not
    // set.
    EXPECT_EQ(empty.DefaultPara, (ParaFormat{40, 3, 0, 2}));
    EXPECT_EQ(empty.GetLineSpace(), 40);
    CTextRow row;
    row.SetLineSpace(nullptr, 7);
    EXPECT_EQ(row.GetLineSpace(), 7);
}

TEST_F(TextModel, LineSpaceKeepsTheCaretOnItsCharacter) {
    CTextObj obj(Rect{0, 0, 3000, 1000});
    FiveRows(obj);
    obj.SetActive(nullptr, true);
    obj.Caret = {3, 0, 2};
    // The short rows of paragraph 2 may be broken anew when the line space changes, so the caret's
    // row number may not last. The checks therefore go by byte index and by the row where the
    // caret ends up, and find the last row through RowCount.
    const int before = obj.ByteIndex(obj.Caret);
    obj.SetLineSpace(kView, 50);
    EXPECT_EQ(obj.ByteIndex(obj.Caret), before);
    const CTextRow* row = obj.GetRow(obj.Caret.Row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Para.LineSpace, 50);
    // The paragraphs before and after keep the initial line space of 20.
    EXPECT_EQ(obj.GetRow(0)->Para.LineSpace, 20);
    EXPECT_EQ(obj.GetRow(obj.RowCount() - 1)->Para.LineSpace, 20);

    obj.SetMargins(kView, 30, 40, 50);
    EXPECT_EQ(obj.GetMargins(), (Rect{30, 40, 50, 0}));
}

}  // namespace
}  // namespace corvane
