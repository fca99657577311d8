// Golden layouts with the fixed-width measurer: at size -9 (3.7 mm) a
// double-byte character is 37 units wide and a Latin one 18.5, so a text
// width of 150 holds four Chinese characters or eight Latin ones.
#include <gtest/gtest.h>

#include <sstream>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/table_page.h"
#include "document/work_form.h"
#include "text/break_rules.h"
#include "text/document_layout.h"
#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"
#include "text/tests/layout_test_support.h"
#include "text/text_classes.h"

namespace corvane {
namespace {

using testing_layout::RowsText;
using testing_layout::SetPlainText;

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
    }
    void TearDown() override { SetFontMeasurer(nullptr); }

    // A free text object whose text width is `width` (margins 15).
    std::unique_ptr<CTextObj> Box(int width, int height = 2000) {
        auto obj = std::make_unique<CTextObj>(Rect{0, 0, width + 30, height});
        return obj;
    }

    FixedWidthMeasurer measurer_;
};

// "font=fixed;width=W;text;expected row breaks", one case a line.
struct GoldenCase {
    const char* line;
};

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

TEST_F(LayoutTest, GoldenRowBreaks) {
    const GoldenCase cases[] = {
        // Latin words stay whole; a word wider than the row breaks where it is full.
        {"font=fixed;width=150;abc defgh;abc |defgh"},
        {"font=fixed;width=150;abcdefghijk;abcdefgh|ijk"},
        {"font=fixed;width=150;ab 12345678;ab |12345678"},
        // Line-start-prohibited characters take the previous character along.
        {"font=fixed;width=150;一二三四，五;一二三|四，五"},
        {"font=fixed;width=150;一二三四。;一二三|四。"},
        {"font=fixed;width=150;一二三四》》;一二三|四》》"},
        {"font=fixed;width=150;一二三四”;一二三|四”"},
        {"font=fixed;width=150;一二三四！;一二三|四！"},
        {"font=fixed;width=150;abcdefg h!;abcdefg |h!"},
        {"font=fixed;width=150;abcdefgh);abcdefg|h)"},
        // A space never begins a continued row: it hangs at the end of the
        // row before, and a word that a prohibited character pulls along
        // goes whole, with the spaces after it.
        {"font=fixed;width=150;abcdefg %;abcdefg |%"},
        {"font=fixed;width=150;abcdefgh ij;abcdefgh |ij"},
        {"font=fixed;width=150;abc def  ghi;abc def  |ghi"},
        {"font=fixed;width=150;abc word.;abc |word."},
        {"font=fixed;width=150;abc defg %;abc |defg %"},
        {"font=fixed;width=150;一二三a1.;一二三|a1."},
        // Line-end-prohibited characters move to the next row...
        {"font=fixed;width=150;一二三（四五;一二三|（四五"},
        {"font=fixed;width=150;一二三《四五;一二三|《四五"},
        {"font=fixed;width=150;一二三“四五;一二三|“四五"},
        {"font=fixed;width=150;abcdefg(hi;abcdefg|(hi"},
        // ...but not when the next row starts a paragraph.
        {"font=fixed;width=150;一二三（\n四;一二三（|四"},
        // A row of a single cell keeps it.
        {"font=fixed;width=40;一，;一|，"},
        {"font=fixed;width=40;（一;（|一"},
        // Paragraph marks end rows.
        {"font=fixed;width=150;一\n二三\n;一|二三"},
    };
    for (const GoldenCase& c : cases) {
        const std::vector<std::string> f = Split(c.line, ';');
        ASSERT_EQ(f.size(), 4u) << c.line;
        const int width = std::stoi(f[1].substr(6));
        std::string text = f[2];
        for (std::size_t p; (p = text.find("\\n")) != std::string::npos;) text.replace(p, 2, "\n");
        auto obj = Box(width);
        SetPlainText(*obj, text);
        obj->Reflow(nullptr, 0);
        EXPECT_EQ(RowsText(*obj), f[3]) << c.line;
        // Only spaces at the end of a row hang past its right edge.
        for (const auto& row : obj->Content.Rows)
            for (const auto& run : row->Runs)
                if (CellsToUtf8(run->Text).back() != ' ' || run != row->Runs.back()) {
                    EXPECT_LE(run->GetRight(), width + 1) << c.line;
                }
    }
}

TEST_F(LayoutTest, ProhibitedTablesHoldExactlyTheListedCharacters) {
    EXPECT_EQ(LineStartProhibitedCount(), 30);
    EXPECT_EQ(LineEndProhibitedCount(), 15);
    const GbkString comma = Gbk("，"), open = Gbk("（");
    EXPECT_TRUE(IsLineStartProhibited(comma.data()[0], comma.data()[1]));
    EXPECT_TRUE(IsLineStartProhibited('%', 0));
    EXPECT_FALSE(IsLineStartProhibited('(', 0));
    EXPECT_TRUE(IsLineEndProhibited(open.data()[0], open.data()[1]));
    EXPECT_TRUE(IsLineEndProhibited('{', 0));
    EXPECT_FALSE(IsLineEndProhibited('%', 0));
    // A single-byte entry matches only the cell c, 0.
    EXPECT_FALSE(IsLineStartProhibited('!', 1));
}

TEST_F(LayoutTest, JustificationSpreadsAllButTheParagraphsLastRowUnlessFullyJustified) {
    for (int alignment : {3, 4, 0}) {
        auto obj = Box(150);
        ParaFormat para;
        para.Alignment = alignment;
        SetPlainText(*obj, "一二三四五六", CharFormat(), para);
        obj->Reflow(nullptr, 0);
        ASSERT_EQ(RowsText(*obj), "一二三四|五六");
        const CTextRow& first = *obj->Content.Rows[0];
        const CTextRow& last = *obj->Content.Rows[1];
        EXPECT_EQ(first.Runs.back()->GetRight(), alignment == 0 ? 148 : 150) << alignment;
        EXPECT_EQ(last.Runs.back()->GetRight(), alignment == 4 ? 150 : 74) << alignment;
        EXPECT_EQ(first.GetLeft(), 15);
    }
}

TEST_F(LayoutTest, JustificationSharesTheFreeSpaceInProportionToRunWidths) {
    auto obj = Box(160);
    SetPlainText(*obj, "一二三四五六");
    // Split the text into a bold run of two characters and a normal one.
    CTextRow& row = *obj->Content.Rows[0];
    CSentence& run = *row.Runs[0];
    auto rest = std::make_unique<CSentence>();
    rest->Text = GbkString(run.Text.bytes().substr(6));
    run.Text.bytes().resize(6);
    run.Format.Edit().Weight = 700;
    row.Runs.push_back(std::move(rest));
    obj->Reflow(nullptr, 0);
    ASSERT_EQ(RowsText(*obj), "一二三四|五六");
    const CTextRow& first = *obj->Content.Rows[0];
    ASSERT_EQ(first.Runs.size(), 2u);
    // 12 units free, runs of 74 and 74: 6 each.
    EXPECT_EQ(first.Runs[0]->GetRect().Width(), 80);
    EXPECT_EQ(first.Runs[1]->GetLeft(), 80);
    EXPECT_EQ(first.Runs[1]->GetRight(), 160);
    // The drawing spreads the extra over the gaps between the cells.
    const std::vector<int> adv = CellAdvances(*first.Runs[1], true, true);
    ASSERT_EQ(adv.size(), 2u);
    EXPECT_EQ(adv[0] + adv[1], 800);
    EXPECT_EQ(adv[1], 370);
}

TEST_F(LayoutTest, FirstLineIndent) {
    struct Case {
        int indent, alignment, left;
    } cases[] = {{2, 3, 74}, {-50, 3, 50}, {0, 3, 0}, {2, 1, 0}, {2, 2, 0}, {20, 0, 150 - 37}};
    for (const Case& c : cases) {
        auto obj = Box(150);
        ParaFormat para;
        para.FirstLineIndent = c.indent;
        para.Alignment = c.alignment;
        SetPlainText(*obj, "一二三四五六七八", CharFormat(), para);
        obj->Reflow(nullptr, 0);
        ASSERT_GE(obj->Content.Rows.size(), 2u);
        EXPECT_EQ(obj->Content.Rows[0]->Runs[0]->GetLeft(), c.left)
            << c.indent << " " << c.alignment;
        // Continuation rows start at the margin.
        EXPECT_EQ(obj->Content.Rows[1]->Runs[0]->GetLeft(), 0);
    }
}

TEST_F(LayoutTest, SuperscriptAndSubscriptStandAgainstTheNormalRunBefore) {
    auto obj = Box(400);
    SetPlainText(*obj, "一二三");
    CTextRow& row = *obj->Content.Rows[0];
    CSentence& normal = *row.Runs[0];
    const std::string bytes = normal.Text.bytes();
    normal.Text = GbkString(bytes.substr(0, 4));  // mark and 一
    auto sup = std::make_unique<CSentence>();
    sup->Text = GbkString(bytes.substr(4, 2));
    sup->Format.Edit().SenType = 1;
    auto normal2 = std::make_unique<CSentence>();
    normal2->Text = GbkString(bytes.substr(6, 2));
    normal2->Format.Edit().Weight = 700;
    auto sub = std::make_unique<CSentence>();
    sub->Text = Gbk("四");
    sub->Format.Edit().SenType = 2;
    row.Runs.push_back(std::move(sup));
    row.Runs.push_back(std::move(normal2));
    row.Runs.push_back(std::move(sub));
    obj->Reflow(nullptr, 0);
    const CTextRow& r = *obj->Content.Rows[0];
    ASSERT_EQ(r.Runs.size(), 4u);
    // Line space 20, content height 37, bottom alignment: the normal run at 20.
    EXPECT_EQ(r.Runs[0]->GetTop(), 20);
    EXPECT_EQ(r.Runs[0]->GetBottom(), 57);
    // Superscript (height 277, o = 28): 20 - (277 + 5) / 40.
    EXPECT_EQ(r.Runs[1]->GetTop(), 13);
    EXPECT_EQ(r.Runs[1]->GetBottom(), 41);
    // Subscript after a normal run: its bottom - 2 * 28 / 3.
    EXPECT_EQ(r.Runs[3]->GetTop(), 57 - 18);
    EXPECT_EQ(r.GetBottom() - r.GetTop(), 57);
}

TEST_F(LayoutTest, VerticalAlignmentOfRunsOfDifferentHeights) {
    for (int ver : {0, 1, 2}) {
        auto obj = Box(400);
        ParaFormat para;
        para.VerAlignment = ver;
        SetPlainText(*obj, "一二", CharFormat(), para);
        CTextRow& row = *obj->Content.Rows[0];
        auto big = std::make_unique<CSentence>();
        big->Text = Gbk("三");
        big->Format.Edit().FontNum = -4;  // 740
        row.Runs.push_back(std::move(big));
        obj->Reflow(nullptr, 0);
        const CSentence& small = *obj->Content.Rows[0]->Runs[0];
        const int expected[] = {20, 20 + (74 - 37) / 2, 20 + 74 - 37};
        EXPECT_EQ(small.GetTop(), expected[ver]) << ver;
    }
}

TEST_F(LayoutTest, SingleRowTextKeepsEverythingOnOneRowAndGrows) {
    CSingleRowText text(Rect{0, 0, 60, 30});
    SetPlainText(text, "一二三\n四");
    text.Reflow(nullptr, 0);
    ASSERT_EQ(text.Content.Rows.size(), 1u);
    EXPECT_EQ(testing_layout::RowText(*text.Content.Rows[0]), "一二三四");
    EXPECT_EQ(text.Content.Rows[0]->Para.LineSpace, 0);
    EXPECT_GE(text.GetSize().cx, 148 + 30);
    EXPECT_GE(text.GetSize().cy, 37);
    EXPECT_TRUE(CaretFormatValid());
}

TEST_F(LayoutTest, TextFrameRestacksRowsByItsVerticalTextAlignment) {
    for (int align : {0, 1, 2}) {
        CTextFrame frame(Rect{0, 0, 180, 300});
        frame.TextVerAlign = align;
        SetPlainText(frame, "一二三四五");
        frame.Reflow(nullptr, 0);
        ASSERT_EQ(frame.Content.Rows.size(), 2u);
        const int textH = frame.Content.Rows[1]->GetBottom() - frame.Content.Rows[0]->GetTop();
        EXPECT_EQ(textH, 114);
        const int expected[] = {0, (300 - 114) / 2 - 2, 300 - 15 - 114};
        EXPECT_EQ(frame.Content.Rows[0]->GetTop(), expected[align]) << align;
    }
}

TEST_F(LayoutTest, AnObjectWithoutRowsIsMarkedEmpty) {
    auto obj = Box(150);
    obj->Reflow(nullptr, 0);
    EXPECT_EQ(obj->Empty, 1);
    EXPECT_TRUE(obj->Content.Rows.empty());
}

TEST_F(LayoutTest, FontCacheRotatesAfterTenFonts) {
    ClearFontCache();
    auto font = [](int h) {
        LogicalFont f;
        f.face = Gbk("宋体");
        f.height = h;
        return f;
    };
    for (int h = 1; h <= 10; ++h) ASSERT_NE(CachedLatinWidths(measurer_, font(h * 10)), nullptr);
    EXPECT_EQ(measurer_.MeasureCount(), 10);
    CachedLatinWidths(measurer_, font(10));  // a hit
    EXPECT_EQ(measurer_.MeasureCount(), 10);
    CachedLatinWidths(measurer_, font(110));  // the eleventh evicts the first
    EXPECT_FALSE(FontCacheHolds(font(10)));
    EXPECT_TRUE(FontCacheHolds(font(20)));
    EXPECT_TRUE(FontCacheHolds(font(110)));
    LogicalFont bold = font(20);
    bold.weight = 700;
    EXPECT_FALSE(FontCacheHolds(bold));  // the whole record is the key
}

TEST_F(LayoutTest, MeasuringAppliesMarginScaleAndKeepsTheLastTableWhenAFontFails) {
    CSentence run;
    run.Text = testing_layout::Cell('a') + Gbk("中");
    run.Format.Edit().CharMargin = 2;
    MeasuringContext ctx = MeasureRun(run);
    EXPECT_EQ(CellWidth(ctx, run, 0), 185 + 20);
    EXPECT_EQ(CellWidth(ctx, run, 1), 370 + 20);
    run.Format.Edit().CharMargin = 0;
    run.Format.Edit().WidthScale = 50;
    ctx = MeasureRun(run);
    EXPECT_EQ(CellWidth(ctx, run, 1), 185);
    EXPECT_EQ(CellWidth(ctx, run, 0), 92);  // recreated at half the average width
    run.Format.Edit().FontName = Gbk("@宋体");
    EXPECT_EQ(MeasureRun(run).wideAdvance, 740);  // vertical fonts take 10000 / s

    CSentence other;
    other.Text = testing_layout::Cell('a');
    other.Format.Edit().FontName = Gbk("Missing");
    other.Format.Edit().FontNum = -4;
    measurer_.SetMissingFace(Gbk("Missing"));
    CSentence good;
    good.Text = testing_layout::Cell('a');
    const int before = CellWidth(MeasureRun(good), good, 0);
    EXPECT_EQ(CellWidth(MeasureRun(other), other, 0), before);
    // Paragraph marks and unknown control cells have no width.
    CSentence mark;
    mark.Text = testing_layout::Cell(0x0D) + testing_layout::Cell(0x09);
    EXPECT_EQ(CellWidth(MeasureRun(mark), mark, 0), 0);
    EXPECT_EQ(CellWidth(MeasureRun(mark), mark, 1), 0);
}

// --- body text ------------------------------------------------------------

class BodyTextTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        form_ = CWorkForm::CreateNew(Gbk("sheet"));
        // Three columns of 493 units of text (13 characters) and three rows each.
        form_->PageHeight = 600;
        form_->PageColNum = 3;
        form_->Repaginate();
        ASSERT_EQ(form_->BodyTextCount(), 3);
    }
    CTextObj* Frame(int i) { return dynamic_cast<CTextObj*>(form_->GetBodyText(i)); }
    std::string AllText() {
        std::string all;
        for (int i = 0; i <= form_->MaxBodyTextId(); ++i)
            for (const auto& row : Frame(i)->Content.Rows) all += testing_layout::RowText(*row);
        return all;
    }
    static std::string Chars(int n) {
        std::string s;
        const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        for (int i = 0; i < n; ++i) s += digits[i % 10];
        return s;
    }
    std::unique_ptr<CWorkForm> form_;
};

TEST_F(BodyTextTest, RowsFlowAcrossFramesOntoANewPageAndBack) {
    const std::string text = Chars(120);
    SetPlainText(*Frame(0), text);
    Frame(0)->Reflow(nullptr, 0);
    ASSERT_EQ(form_->PageCount(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(i)->Content.Rows.size(), 3u) << i;
    EXPECT_EQ(testing_layout::RowText(*Frame(3)->Content.Rows[0]), Chars(120).substr(117 * 3));
    EXPECT_EQ(AllText(), text);
    // The first row of a frame has no line space; a row below it has.
    EXPECT_EQ(Frame(1)->Content.Rows[0]->GetTop(), 15);
    EXPECT_EQ(Frame(1)->Content.Rows[0]->Runs[0]->GetTop(), 0);
    EXPECT_EQ(Frame(1)->Content.Rows[1]->Runs[0]->GetTop(), 20);
    // The last row of a frame is justified against the next frame's first row.
    EXPECT_EQ(Frame(0)->Content.Rows[2]->Runs.back()->GetRight(), 493);

    // Remove two rows of text from the first frame: the text comes back.
    CTextObj& first = *Frame(0);
    first.Content.Rows.erase(first.Content.Rows.begin() + 1, first.Content.Rows.end());
    first.Reflow(nullptr, 1);
    const std::string rest = text.substr(0, 13 * 3) + text.substr(39 * 3);
    EXPECT_EQ(AllText(), rest);
    EXPECT_EQ(Frame(0)->Content.Rows.size(), 3u);
    EXPECT_EQ(Frame(1)->Content.Rows.size(), 3u);
    EXPECT_EQ(Frame(2)->Content.Rows.size(), 2u);
    EXPECT_TRUE(Frame(3)->Content.Rows.empty());
    for (int i = 0; i < 3; ++i)
        for (const auto& row : Frame(i)->Content.Rows)
            EXPECT_LE(row->GetBottom(), Frame(i)->GetSize().cy - 15);
}

TEST_F(BodyTextTest, AFrameHandingOnHundredsOfRowsKeepsThemInOrder) {
    // Paragraphs of one row each, numbered in their first three characters:
    // three to a frame, in order, however many wait for a frame.
    auto paragraph = [](int i) {
        const std::string d = Chars(10);
        auto digit = [&](int k) { return d.substr(static_cast<std::size_t>(k) * 3, 3); };
        return digit(i / 100) + digit(i / 10 % 10) + digit(i % 10) + Chars(10);
    };
    auto text = [&](int from, int to) {
        std::string t;
        for (int i = from; i < to; ++i) t += paragraph(i) + (i + 1 < to ? "\n" : "");
        return t;
    };
    auto expectFrames = [&](int paragraphs, const std::string& all) {
        const int frames = (paragraphs + 2) / 3;
        ASSERT_EQ(form_->PageCount(), (frames + 2) / 3);
        for (int f = 0; f <= form_->MaxBodyTextId(); ++f) {
            const auto& rows = Frame(f)->Content.Rows;
            ASSERT_EQ(static_cast<int>(rows.size()), std::clamp(paragraphs - 3 * f, 0, 3)) << f;
            for (const auto& row : rows) EXPECT_LE(row->GetBottom(), Frame(f)->GetSize().cy - 15);
        }
        EXPECT_EQ(AllText(), all);
    };
    SetPlainText(*Frame(0), text(0, 300));
    Frame(0)->Reflow(nullptr, 0);
    std::string all;
    for (int i = 0; i < 300; ++i) all += paragraph(i);
    expectFrames(300, all);
    EXPECT_EQ(testing_layout::RowText(*Frame(57)->Content.Rows[1]), paragraph(172));

    // Two hundred paragraphs more at the front of the first frame, whose own
    // rows move on through frames that hold rows of their own.
    CTextObj& first = *Frame(0);
    CTextObj scratch;
    SetPlainText(scratch, text(300, 500));
    auto& more = scratch.Content.Rows;
    for (auto& row : more) row->SetParent(&first);
    first.Content.Rows.insert(first.Content.Rows.begin(), std::make_move_iterator(more.begin()),
                              std::make_move_iterator(more.end()));
    MarkRowsChanged(first);
    first.Reflow(nullptr, 0);
    std::string both;
    for (int i = 300; i < 500; ++i) both += paragraph(i);
    expectFrames(500, both + all);
}

// Every frame's rows with their rectangles and their runs' rectangles and text.
std::string LayoutDump(CWorkForm& form) {
    std::ostringstream out;
    for (int i = 0; i <= form.MaxBodyTextId(); ++i) {
        auto* frame = dynamic_cast<CTextObj*>(form.GetBodyText(i));
        out << "frame " << i << "\n";
        for (const auto& row : frame->Content.Rows) {
            const Rect r = row->GetRect();
            out << " row " << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ':';
            for (const auto& run : row->Runs) {
                const Rect q = run->GetRect();
                out << " [" << q.left << ',' << q.top << ',' << q.right << ',' << q.bottom << ' '
                    << CellsToUtf8(run->Text) << ']';
            }
            out << "\n";
        }
    }
    return out.str();
}

// The first line where two dumps differ, with its frame, or "".
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb, frame;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(x, la));
        const bool gb = static_cast<bool>(std::getline(y, lb));
        if (!ga && !gb) return "";
        if (la.rfind("frame", 0) == 0) frame = la;
        if (!ga || !gb || la != lb) return frame + "\n  " + la + "\n  " + lb;
    }
}

TEST_F(BodyTextTest, ACascadingEditLaysOutAsAFreshPourWould) {
    // Paragraphs of 13 characters (a full row), 5, 26 and 9, with Latin words
    // among them, so that kept rows stand first in some frames and not in others.
    const std::string lengths[] = {Chars(13), Chars(5) + "ab", Chars(26), "xyz " + Chars(9)};
    std::string text;
    for (int i = 0; i < 40; ++i) text += lengths[i % 4] + "\n";
    auto lay = [&](CWorkForm& form, const std::string& t) {
        SetPlainText(*dynamic_cast<CTextObj*>(form.GetBodyText(0)), t);
        dynamic_cast<CTextObj*>(form.GetBodyText(0))->Reflow(nullptr, 0);
    };
    lay(*form_, text);
    ASSERT_GT(form_->PageCount(), 4);
    // One character more in the first paragraph, which fills its row: it
    // gets a second row and every later frame hands a row on.
    CSentence& run = *Frame(0)->Content.Rows[0]->Runs.back();
    run.Text += Gbk("九");
    Frame(0)->Reflow(nullptr, 0);

    auto fresh = CWorkForm::CreateNew(Gbk("fresh"));
    fresh->PageHeight = 600;
    fresh->PageColNum = 3;
    fresh->Repaginate();
    lay(*fresh, Chars(13) + "九\n" + text.substr(text.find('\n') + 1));
    EXPECT_EQ(FirstDifference(LayoutDump(*form_), LayoutDump(*fresh)), "");
    EXPECT_EQ(form_->PageCount(), fresh->PageCount());

    // And back: taking the character out again pulls everything back.
    CSentence& again = *Frame(0)->Content.Rows[1]->Runs.back();
    again.Text.bytes().resize(again.Text.size() - 2);
    Frame(0)->Reflow(nullptr, 1);
    auto original = CWorkForm::CreateNew(Gbk("original"));
    original->PageHeight = 600;
    original->PageColNum = 3;
    original->Repaginate();
    lay(*original, text);
    EXPECT_EQ(FirstDifference(LayoutDump(*form_), LayoutDump(*original)), "");
}

TEST_F(BodyTextTest, LayingOutAWorksheetBreaksStoredRowsOfBodyTextAndTextBoxes) {
    // As read from a file: each paragraph one long row, never laid out here.
    SetPlainText(*Frame(0), Chars(60) + "\n" + Chars(20));
    auto box = Box(13 * 37);
    SetPlainText(*box, Chars(30));
    CTextObj* boxRef = box.get();
    form_->Pages.front()->AddObject(std::move(box));
    Frame(0)->MarkForRelayout();

    LayoutWorkFormTexts(*form_);
    // 60 + 20 characters at 13 a row: 5 + 2 rows, three to a frame.
    EXPECT_EQ(Frame(0)->Content.Rows.size(), 3u);
    EXPECT_EQ(Frame(1)->Content.Rows.size(), 3u);
    EXPECT_EQ(Frame(2)->Content.Rows.size(), 1u);
    EXPECT_EQ(AllText(), Chars(60) + Chars(20));
    EXPECT_FALSE(Frame(0)->NeedsRelayout());
    EXPECT_EQ(boxRef->Content.Rows.size(), 3u);  // 13 + 13 + 4

    // Only what is marked is laid out again.
    EXPECT_FALSE(LayoutMarkedTexts(*form_, nullptr));
    Frame(0)->Content.Rows.front()->Runs.front()->Text += Gbk("一");
    Frame(0)->MarkForRelayout();
    EXPECT_TRUE(LayoutMarkedTexts(*form_, nullptr));
    EXPECT_EQ(AllText(), Chars(13) + "一" + Chars(60).substr(13 * 3) + Chars(20));
}

TEST_F(BodyTextTest, KeepingFinishedRowsLaysOutAsPouringEveryFrameWould) {
    // Kept rows are trusted as they are, and checked against their
    // fingerprints as the tests' self-check does.
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "trusted");
        SetCheckKeptRows(check);
        // The same random edits on two worksheets, one keeping the finished rows
        // of frames that receive rows, one pouring them in full.
        auto make = [] {
            auto form = CWorkForm::CreateNew(Gbk("sheet"));
            form->PageHeight = 600;
            form->PageColNum = 3;
            form->Repaginate();
            return form;
        };
        auto kept = make(), poured = make();
        const std::string pieces[] = {Chars(13), Chars(5) + "ab", Chars(26), "xyz " + Chars(9),
                                      "word " + Chars(3) + " more"};
        std::string text;
        for (int i = 0; i < 30; ++i) text += pieces[i % 5] + "\n";
        auto frame = [](CWorkForm& form, int i) {
            return dynamic_cast<CTextObj*>(form.GetBodyText(i));
        };
        for (CWorkForm* form : {kept.get(), poured.get()}) {
            SetPlainText(*frame(*form, 0), text);
            frame(*form, 0)->Reflow(nullptr, 0);
        }
        ASSERT_EQ(FirstDifference(LayoutDump(*kept), LayoutDump(*poured)), "");

        std::mt19937 rng(20261218);
        for (int step = 0; step < 120; ++step) {
            const int frames = kept->MaxBodyTextId() + 1;
            const int f = static_cast<int>(rng() % static_cast<unsigned>(frames));
            CTextObj* a = frame(*kept, f);
            if (a->RowCount() == 0) continue;
            const int r = static_cast<int>(rng() % static_cast<unsigned>(a->RowCount()));
            const int k = static_cast<int>(rng() % static_cast<unsigned>(a->GetRow(r)->RunCount()));
            const int len = a->GetRow(r)->Runs[static_cast<std::size_t>(k)]->TextLength();
            const bool insert = rng() % 3 != 0 || len <= 4;
            const int at = 2 * static_cast<int>(rng() % static_cast<unsigned>(len / 2)) + 2;
            const bool latin = a->GetRow(r)->Runs[static_cast<std::size_t>(k)]->IsLatin();
            // Now and then an edit also changes the next frame's last row in place,
            // says so, and lays out only this frame, as an edit over several
            // frames does: the rows the next frame keeps must not include it.
            const bool alsoNext =
                rng() % 4 == 0 && f + 1 < frames && frame(*kept, f + 1)->RowCount() > 0;
            auto edit = [&](CSentence& run) {
                std::string& b = run.Text.bytes();
                const std::size_t pos =
                    std::min<std::size_t>(static_cast<std::size_t>(at), b.size());
                if (insert)
                    b.insert(pos, latin ? std::string{'m', '\0'} : Gbk("七").bytes());
                else if (b.size() > 4)
                    b.erase(std::min(pos, b.size() - 2), 2);
            };
            for (CWorkForm* form : {kept.get(), poured.get()}) {
                CTextObj* t = frame(*form, f);
                edit(*t->GetRow(r)->Runs[static_cast<std::size_t>(k)]);
                if (alsoNext) {
                    CTextObj* n = frame(*form, f + 1);
                    edit(*n->GetRow(n->RowCount() - 1)->Runs.back());
                    MarkRowsChanged(*n);
                }
                SetKeepFinishedRows(form == kept.get());
                t->Reflow(nullptr, r);
            }
            SetKeepFinishedRows(true);
            ASSERT_EQ(FirstDifference(LayoutDump(*kept), LayoutDump(*poured)), "")
                << "step " << step << (insert ? " insert" : " delete") << " frame " << f;
        }
    }
}

TEST_F(BodyTextTest, AFrameChangedWithoutSayingSoStopsTheCheckedLayout) {
    // Four paragraphs of a row each, the fourth in frame 1. The first grows by
    // a row, and the third moves on in front of the fourth, which frame 1
    // keeps as it stands unless it was changed.
    auto grow = [this](bool say) {
        SetPlainText(*Frame(0), Chars(13) + "\n" + Chars(13) + "\n" + Chars(13) + "\n" + Chars(5));
        Frame(0)->Reflow(nullptr, 0);
        ASSERT_EQ(Frame(1)->RowCount(), 1);
        CTextObj& next = *Frame(1);
        next.Content.Rows.back()->Runs.back()->Text += Gbk("九");
        if (say) MarkRowsChanged(next);
        Frame(0)->Content.Rows[0]->Runs.back()->Text += Gbk("九");
        Frame(0)->Reflow(nullptr, 0);
    };
    SetCheckKeptRows(true);
    EXPECT_DEATH(grow(false), "changed since its layout");
    grow(true);
    EXPECT_EQ(AllText(), Chars(13) + "九" + Chars(13) + Chars(13) + Chars(5) + "九");
    EXPECT_EQ(Frame(1)->RowCount(), 2);
    EXPECT_TRUE(LayoutIsCurrent(*Frame(1)));
}

TEST_F(BodyTextTest, CharactersOfTheNextFrameFillTheLastRow) {
    SetPlainText(*Frame(0), Chars(60));
    Frame(0)->Reflow(nullptr, 0);
    ASSERT_EQ(Frame(1)->Content.Rows.size(), 2u);
    // Shorten the last row of frame 0 by three characters.
    CSentence& run = *Frame(0)->Content.Rows[2]->Runs.back();
    run.Text.bytes().resize(run.Text.size() - 6);
    Frame(0)->Reflow(nullptr, 3);
    EXPECT_EQ(testing_layout::RowText(*Frame(0)->Content.Rows[2]).size(), 13u * 3);
    std::string expected = Chars(60);
    expected.erase(36 * 3, 9);  // the three characters removed at the end of row 3
    EXPECT_EQ(AllText(), expected);
}

struct WrapCase {
    int mode;
    int firstRowTop;  // -1: any
    int minLeft;      // of the first row's runs
    int maxRight;
    bool wrapped;
};

TEST_F(BodyTextTest, RowsKeepAwayFromWrappedObjects) {
    // Frame 0 stands at (200, 200); the object covers text x 200..300 of the
    // first row band (frame coordinates 215..315, 15..115).
    const WrapCase cases[] = {
        {1, 15, 0, 493, true},    // both sides
        {2, 115, 0, 493, false},  // above and below only
        {3, 15, 0, 200, true},    // one side: the wider one (200 left, 193 right)
        {4, 15, 0, 200, true},    // left side only
        {5, 15, 300, 493, true},  // right side only
    };
    for (const WrapCase& c : cases) {
        SetUp();
        CTablePage* page = form_->GetPage(0);
        auto obj = std::make_unique<CBasicObj>(Rect{415, 215, 515, 315});
        obj->SetWrapMode(static_cast<std::int16_t>(c.mode));
        obj->SetWrapDistances(Rect{0, 0, 0, 0});
        page->AddObject(std::move(obj));
        SetPlainText(*Frame(0), Chars(30));
        Frame(0)->Reflow(nullptr, 0);
        const CTextRow& row = *Frame(0)->Content.Rows[0];
        EXPECT_EQ(row.GetTop(), c.firstRowTop) << c.mode;
        int minLeft = 100000, maxRight = 0;
        for (const auto& run : row.Runs) {
            minLeft = std::min(minLeft, run->GetLeft());
            maxRight = std::max(maxRight, run->GetRight());
            // No run stands over the object.
            EXPECT_TRUE(run->GetRight() <= 200 || run->GetLeft() >= 300 || c.mode == 2) << c.mode;
        }
        EXPECT_GE(minLeft, c.minLeft) << c.mode;
        EXPECT_LE(maxRight, c.maxRight) << c.mode;
        EXPECT_EQ(row.Wrapped != 0, c.wrapped) << c.mode;
        EXPECT_EQ(AllText(), Chars(30)) << c.mode;
    }
}

}  // namespace
}  // namespace corvane
