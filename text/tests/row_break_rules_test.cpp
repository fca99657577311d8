// The row breaks of long mixed texts, checked row by row through every body
// text frame of the worksheet: no Latin word is split unless it fills a row,
// no row that continues a paragraph begins with a space, the punctuation
// rules hold, across frames and pages as inside a frame; and the layout is a
// fixed point, so that an imported text and the same document saved and
// opened again have the same rows and write the same bytes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/native_file.h"
#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "text/break_rules.h"
#include "text/document_layout.h"
#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"
#include "text/measuring.h"
#include "text/text_import.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

class RowBreakRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
    }
    void TearDown() override { SetFontMeasurer(nullptr); }
    FixedWidthMeasurer measurer_;
};

// Mixed Chinese and Latin text as documents carry it: Latin words and
// numbers between Chinese phrases, punctuation of both kinds right after
// words, opening brackets before them, words longer than others, now and
// then two spaces.
std::string MixedText(int paragraphs, unsigned seed) {
    static const char* const kHan[] = {"文档", "排版", "中文", "表格", "页面", "正文", "格式",
                                       "段落", "字体", "图片", "公司", "报告", "年度", "计划"};
    static const char* const kHanPunct[] = {"，", "。", "、", "；", "：", "？", "！",
                                            "“",  "”",  "（", "）", "《", "》"};
    static const char* const kWords[] = {
        "office", "Culpa", "layout", "kernel", "2024",    "GBK",      "buffer",
        "window", "a",     "of",     "x86",    "printer", "document", "internationalization"};
    static const char* const kAfter[] = {".", ",", ")", ";", ":", "!", "?", "%", ""};
    std::mt19937 rng(seed);
    std::string text;
    for (int p = 0; p < paragraphs; ++p) {
        const int pieces = 4 + static_cast<int>(rng() % 40);
        for (int k = 0; k < pieces; ++k) {
            if (rng() % 2) {
                const int n = 1 + static_cast<int>(rng() % 6);
                for (int i = 0; i < n; ++i) text += kHan[rng() % 14];
                if (rng() % 3 == 0) text += kHanPunct[rng() % 13];
            } else {
                const int n = 1 + static_cast<int>(rng() % 5);
                if (rng() % 5 == 0) text += "(";
                for (int i = 0; i < n; ++i) {
                    text += kWords[rng() % 14];
                    text += i + 1 < n ? (rng() % 9 == 0 ? "  " : " ") : kAfter[rng() % 9];
                }
                if (rng() % 2) text += " ";
            }
        }
        text += "\r\n";
    }
    return text;
}

bool IsWordCell(unsigned char b0, unsigned char b1) {
    return b1 == 0 &&
           ((b0 >= 'A' && b0 <= 'Z') || (b0 >= 'a' && b0 <= 'z') || (b0 >= '0' && b0 <= '9'));
}

// The cells of a row without its leading paragraph mark.
std::string Cells(const CTextRow& row) {
    std::string cells;
    for (const auto& run : row.Runs) cells += run->Text.bytes();
    if (cells.size() >= 2 && cells[0] == '\r' && cells[1] == 0) cells.erase(0, 2);
    return cells;
}

struct FlowRow {
    int frame;
    const CTextRow* row;
};

std::vector<FlowRow> FlowRows(CWorkForm& form) {
    std::vector<FlowRow> rows;
    for (int i = 0; i <= form.MaxBodyTextId(); ++i)
        if (auto* frame = dynamic_cast<CTextObj*>(form.GetBodyText(i)))
            for (const auto& row : frame->Content.Rows) rows.push_back({i, row.get()});
    return rows;
}

// Every boundary between a row and the row that continues its paragraph,
// in frames and across them; answers the faults found, one a line.
std::string BreakFaults(CWorkForm& form, int* crossFrame = nullptr) {
    std::ostringstream faults;
    const std::vector<FlowRow> rows = FlowRows(form);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const CTextRow& row = *rows[i].row;
        const CTextRow& next = *rows[i + 1].row;
        if (StartsParagraph(next)) continue;
        if (crossFrame && rows[i].frame != rows[i + 1].frame) ++*crossFrame;
        const std::string a = Cells(row), b = Cells(next);
        const std::string where =
            "frame " + std::to_string(rows[i].frame) + "/" + std::to_string(rows[i + 1].frame) +
            ": \"" + CellsToUtf8(GbkString(a)) + "\" | \"" + CellsToUtf8(GbkString(b)) + "\"\n";
        if (a.empty() || b.empty()) {
            faults << "empty row " << where;
            continue;
        }
        const auto cell = [](const std::string& s, std::size_t k) {
            return std::pair<unsigned char, unsigned char>(s[2 * k], s[2 * k + 1]);
        };
        const std::size_t na = a.size() / 2;
        const auto [l0, l1] = cell(a, na - 1);
        const auto [f0, f1] = cell(b, 0);
        if (f0 == ' ' && f1 == 0) faults << "continued row starts with a space " << where;
        if (IsWordCell(l0, l1) && IsWordCell(f0, f1)) {
            // Allowed only for a word that fills its row by itself.
            bool fills = true;
            for (std::size_t k = 0; k < na && fills; ++k)
                fills = IsWordCell(cell(a, k).first, cell(a, k).second);
            if (!fills) faults << "split Latin word " << where;
        }
        if (IsLineStartProhibited(f0, f1)) {
            // Allowed only when the row has nothing else to give: one cell,
            // or one word (with the spaces after it) that fills it.
            std::size_t k = na;
            while (k > 0 && cell(a, k - 1) == std::make_pair<unsigned char, unsigned char>(' ', 0))
                --k;
            bool oneWord = k > 0;
            for (std::size_t j = 0; j < k && oneWord; ++j)
                oneWord = IsWordCell(cell(a, j).first, cell(a, j).second);
            if (na > 1 && !oneWord) faults << "row starts with a prohibited character " << where;
        }
        // The line-end rule moves one cell: an opening bracket before
        // another stays.
        if (IsLineEndProhibited(l0, l1) && na > 1 && !IsLineEndProhibited(f0, f1))
            faults << "row ends with a prohibited character " << where;
    }
    return faults.str();
}

std::string AllCells(CWorkForm& form) {
    std::string all;
    for (const FlowRow& r : FlowRows(form))
        for (const auto& run : r.row->Runs) all += run->Text.bytes();
    return all;
}

// Every frame's rows with their rectangles and runs, for comparing layouts.
std::string LayoutDump(CWorkForm& form) {
    std::ostringstream out;
    for (int i = 0; i <= form.MaxBodyTextId(); ++i) {
        auto* frame = dynamic_cast<CTextObj*>(form.GetBodyText(i));
        if (!frame) continue;
        out << "frame " << i << "\n";
        for (const auto& row : frame->Content.Rows) {
            const Rect r = row->GetRect();
            out << " row " << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ':';
            for (const auto& run : row->Runs) {
                const Rect q = run->GetRect();
                out << " [" << q.left << ',' << q.right << ' ' << CellsToUtf8(run->Text) << ']';
            }
            out << "\n";
        }
    }
    return out.str();
}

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

// Opens saved bytes as the program does: the archive, then every text laid
// out again.
std::unique_ptr<CVorelData> Reopen(const ByteBuffer& bytes) {
    auto doc = std::make_unique<CVorelData>();
    const Result<void> r = ReadNativeBytes(*doc, bytes, GbkString(), false, EngineServices{});
    EXPECT_TRUE(r.ok()) << r.error().detail;
    LayoutDocumentTexts(*doc);
    return doc;
}

CTextObj& FirstFrame(CVorelData& doc) {
    return *dynamic_cast<CTextObj*>(doc.GetWorkForm(0)->GetBodyText(0));
}

TEST_F(RowBreakRulesTest, ImportedMixedTextBreaksRightOnEveryRowAndReopensAsItWas) {
    const std::string text = MixedText(900, 20261218);
    CVorelData doc;
    doc.InitNew();
    AppendBodyText(FirstFrame(doc), Gbk(text));
    CWorkForm& form = *doc.GetWorkForm(0);
    ASSERT_GE(form.PageCount(), 100);
    int crossFrame = 0;
    EXPECT_EQ(BreakFaults(form, &crossFrame), "");
    EXPECT_GT(crossFrame, 50);  // most pages end inside a paragraph
    // Nothing lost or reordered.
    const std::string cells = CellsFromPlainText(Gbk(text)).bytes();
    const std::string laid = AllCells(form);
    const std::string mark{'\r', '\0'};
    EXPECT_TRUE(laid == cells || laid == mark + cells);

    const ByteBuffer saved = WriteNativeBytes(doc);
    std::unique_ptr<CVorelData> opened = Reopen(saved);
    EXPECT_EQ(FirstDifference(LayoutDump(form), LayoutDump(*opened->GetWorkForm(0))), "");
    const ByteBuffer again = WriteNativeBytes(*opened);
    EXPECT_TRUE(again == saved) << "the reopened document writes other bytes";
    std::unique_ptr<CVorelData> twice = Reopen(again);
    EXPECT_TRUE(WriteNativeBytes(*twice) == again) << "opening and saving twice differs";
}

TEST_F(RowBreakRulesTest, WordsAcrossFormatsAndJustifiedRowsKeepTheRules) {
    // Runs change format inside Latin words (a bold syllable) and between
    // words and punctuation; every paragraph fully justified, so that rows
    // ending in hanging spaces are spread too.
    const std::string text = MixedText(300, 7);
    CVorelData doc;
    doc.InitNew();
    CTextObj& body = FirstFrame(doc);
    const GbkString cells = CellsFromPlainText(Gbk(text));
    std::mt19937 rng(99);
    auto row = std::make_unique<CTextRow>();
    auto flush = [&](std::string& piece, int weight) {
        if (piece.empty()) return;
        auto run = std::make_unique<CSentence>();
        run->Text = GbkString(piece);
        run->Format.Edit().Weight = weight;
        run->SetParent(row.get());
        row->Runs.push_back(std::move(run));
        piece.clear();
    };
    std::string piece = std::string{'\r', '\0'};
    int weight = 400;
    bool latin = false;
    const std::string& bytes = cells.bytes();
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const bool mark = bytes[i] == '\r' && bytes[i + 1] == 0;
        const bool isLatin = static_cast<unsigned char>(bytes[i]) < 0x80 && !mark;
        if (mark) {
            flush(piece, weight);
            row->Para.Alignment = 4;
            row->SetParent(&body);
            if (!row->Runs.empty()) body.Content.Rows.push_back(std::move(row));
            row = std::make_unique<CTextRow>();
        } else if (isLatin != latin || rng() % 7 == 0) {
            flush(piece, weight);
            weight = rng() % 3 == 0 ? 700 : 400;
        }
        latin = isLatin;
        piece += bytes.substr(i, 2);
    }
    flush(piece, weight);
    row->Para.Alignment = 4;
    row->SetParent(&body);
    if (!row->Runs.empty()) body.Content.Rows.push_back(std::move(row));
    body.Reflow(nullptr, 0);
    CWorkForm& form = *doc.GetWorkForm(0);
    ASSERT_GE(form.PageCount(), 30);
    EXPECT_EQ(BreakFaults(form), "");

    // Spaces that end a spread row hang past its right edge: the text
    // before them ends at the edge.
    int hanging = 0;
    const std::vector<FlowRow> rows = FlowRows(form);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const CTextRow& row = *rows[i].row;
        const CSentence& last = *row.Runs.back();
        if (StartsParagraph(*rows[i + 1].row) || CellsToUtf8(last.Text).back() != ' ') continue;
        bool spreads = false;
        for (int k = 0; k < row.RunCount(); ++k) spreads = spreads || RunTakesJustification(row, k);
        if (!spreads) continue;
        ++hanging;
        auto* frame = dynamic_cast<CTextObj*>(form.GetBodyText(rows[i].frame));
        EXPECT_EQ(last.GetRight(), LayoutTextWidth(*frame)) << CellsToUtf8(last.Text);
    }
    EXPECT_GT(hanging, 100);

    const ByteBuffer saved = WriteNativeBytes(doc);
    std::unique_ptr<CVorelData> opened = Reopen(saved);
    EXPECT_EQ(FirstDifference(LayoutDump(form), LayoutDump(*opened->GetWorkForm(0))), "");
    EXPECT_TRUE(WriteNativeBytes(*opened) == saved);
}

TEST_F(RowBreakRulesTest, TheNextFramesFirstCharactersComeBackOnlyAsTheRulesAllow) {
    // Frames of three rows of 13 Chinese characters or 26 Latin ones. The
    // last row of frame 0 loses its first characters and is laid out again:
    // the next frame's first row gives back what fits at its end, a Latin
    // word only whole, a character only when the punctuation rules allow.
    struct Case {
        const char* third;    // the paragraph's text after two full rows
        int cut;              // characters taken from the front of row 3
        const char* lastRow;  // frame 0's last row afterwards
        const char* nextRow;  // frame 1's first row afterwards
    };
    const Case cases[] = {
        // "Culpa" fits whole after the cut and comes back with its space;
        // "mea" does not, and nothing of it comes.
        {"零一二三四五六七八九零一 Culpa mea", 2, "二三四五六七八九零一 Culpa ", "mea"},
        // A word longer than the room left stays where it is.
        {"零一二三四五六七八九零一 internationalization", 2, "二三四五六七八九零一 ",
         "internationalization"},
        // A character would leave a comma to begin the next frame: it stays.
        {"零一二三四五六七八九零一二三，四", 1, "一二三四五六七八九零一二", "三，四"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        auto form = CWorkForm::CreateNew(Gbk("sheet"));
        form->PageHeight = 600;
        form->PageColNum = 3;
        form->Repaginate();
        auto* first = dynamic_cast<CTextObj*>(form->GetBodyText(0));
        const std::string full = "零一二三四五六七八九零一二";
        AppendBodyText(*first, Gbk(full + full + c.third));
        ASSERT_EQ(first->RowCount(), 3);
        CSentence& run = *first->Content.Rows.back()->Runs.front();
        run.Text.bytes().erase(0, static_cast<std::size_t>(2 * c.cut));
        MarkRowsChanged(*first);
        const std::string before = AllCells(*form);
        first->Reflow(nullptr, 2);
        EXPECT_EQ(AllCells(*form), before);
        EXPECT_EQ(BreakFaults(*form), "");
        auto* second = dynamic_cast<CTextObj*>(form->GetBodyText(1));
        ASSERT_EQ(first->RowCount(), 3);
        ASSERT_FALSE(second->Content.Rows.empty());
        EXPECT_EQ(CellsToUtf8(GbkString(Cells(*first->Content.Rows.back()))), c.lastRow);
        EXPECT_EQ(CellsToUtf8(GbkString(Cells(*second->Content.Rows.front()))), c.nextRow);
    }
}

TEST_F(RowBreakRulesTest, AWideBodyFrameLaysOutTheSameOnEveryOpening) {
    // The smallest document that showed it: a body frame stored 13 m wide on
    // a page whose other frames are of ordinary width, holding the rows of
    // one paragraph as a narrow frame broke them. Laying it out pulls rows
    // back from the next frames; rows laid out in the wide frame take less
    // room than they came with, and the frame must take on pulling until
    // nothing more fits, or the next opening pulls again.
    CVorelData doc;
    doc.InitNew();
    CWorkForm& form = *doc.GetWorkForm(0);
    form.PageHeight = 600;  // three rows to a frame
    form.Repaginate();
    std::string text;
    for (int i = 0; i < 600; ++i) text += "字";
    AppendBodyText(FirstFrame(doc), Gbk(text));
    ASSERT_GE(form.PageCount(), 4);
    CBasicObj& wide = FirstFrame(doc);
    const Rect r = wide.GetRect();
    wide.SetRectRaw(r.left, r.top, r.left + 130000, r.bottom);

    ByteBuffer bytes = WriteNativeBytes(doc);
    std::vector<int> rows;
    std::vector<ByteBuffer> saves;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CVorelData> opened = Reopen(bytes);
        rows.push_back(FirstFrame(*opened).RowCount());
        bytes = WriteNativeBytes(*opened);
        saves.push_back(bytes);
    }
    // All 600 characters fit on one row of the wide frame.
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(saves[1] == saves[0] && saves[2] == saves[1]);
}

}  // namespace
}  // namespace corvane
