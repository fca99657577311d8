// The plain-text importer with the fixed-width measurer: paragraphs, control
// bytes and broken double-byte text, text that flows over many pages, and
// files that cannot be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/paths.h"
#include "text/body_flow.h"
#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"
#include "text/text_import.h"
#include "text/text_model.h"

namespace corvane {
namespace {

class TextImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
        doc_.InitNew();
    }
    void TearDown() override { SetFontMeasurer(nullptr); }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.path() + "/" + name;
        EXPECT_TRUE(ReplaceFile(path, bytes));
        return path;
    }

    CWorkForm& Form() { return *doc_.GetWorkForm(0); }
    CTextObj* Frame(int i) { return dynamic_cast<CTextObj*>(Form().GetBodyText(i)); }

    // The body text of worksheet 0 read back frame by frame as plain text:
    // a paragraph mark becomes "\n" (none before the first row), a
    // single-byte cell its byte, a double-byte cell both bytes.
    std::string BodyText() {
        std::string out;
        bool first = true;
        for (CTextObj* f = Frame(0); f; f = NextBodyFrame(*f, false))
            for (const auto& row : f->Content.Rows)
                for (const auto& run : row->Runs) {
                    const std::string& c = run->Text.bytes();
                    for (std::size_t i = 0; i + 1 < c.size(); i += 2) {
                        if (c[i] == kMarkCellByte && c[i + 1] == '\0') {
                            if (!first) out += '\n';
                        } else {
                            out += c[i];
                            if (c[i + 1] != '\0') out += c[i + 1];
                        }
                        first = false;
                    }
                }
        return out;
    }

    // Rows of the whole flow that begin a paragraph.
    int ParagraphRows() {
        int n = 0;
        for (CTextObj* f = Frame(0); f; f = NextBodyFrame(*f, false))
            for (int r = 0; r < f->RowCount(); ++r)
                if (f->StartsParagraph(r) || (f == Frame(0) && r == 0)) ++n;
        return n;
    }

    FixedWidthMeasurer measurer_;
    ScopedTempDirectory dir_{"text-import"};
    CVorelData doc_;
};

TEST_F(TextImportTest, ShortTextBecomesParagraphsOnOnePage) {
    // A second worksheet and unsaved changes: the import starts afresh.
    doc_.InsertWorkForm(CWorkForm::CreateNew(Gbk("旧")), 1);
    doc_.SetCurrentIndex(1);
    doc_.SetModified(true);
    const std::string path =
        File("short.txt", Gbk("第一段 Latin\r\n第二段\nthird\tend\r\n").bytes());

    Result<void> result = ImportText(doc_, path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(doc_.WorkFormCount(), 1);
    EXPECT_EQ(doc_.CurrentIndex(), 0);
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(Form().PageCount(), 1);

    CTextObj& body = *Frame(0);
    // CR LF and a lone LF each end one paragraph, the final CR LF too (an
    // empty last paragraph); the tab is four spaces.
    ASSERT_EQ(body.RowCount(), 4);
    EXPECT_EQ(BodyText(), Gbk("第一段 Latin\n第二段\nthird    end\n").bytes());
    for (int r = 1; r < 4; ++r) EXPECT_TRUE(body.StartsParagraph(r)) << r;
    // Chinese and Latin text stand in runs of their own kind.
    const CTextRow& row0 = *body.GetRow(0);
    ASSERT_EQ(row0.RunCount(), 2);
    EXPECT_FALSE(row0.Runs[0]->IsLatin());
    EXPECT_TRUE(row0.Runs[1]->IsLatin());
    EXPECT_EQ(row0.Runs[0]->Text, Gbk("第一段"));
    // Laid out: rows stacked inside the frame.
    EXPECT_GT(body.GetRow(1)->GetTop(), body.GetRow(0)->GetTop());
    EXPECT_LE(body.GetRow(3)->GetBottom(), body.GetSize().cy);
}

TEST_F(TextImportTest, BlankLinesKeepRowsOfTheirOwn) {
    // Two line ends in a row leave an empty paragraph between the lines: it
    // must show as an empty row, not vanish into the next paragraph's row.
    ASSERT_TRUE(ImportText(doc_, File("blank.txt", "a\r\n\r\nb\n\nc")).ok());
    EXPECT_EQ(BodyText(), "a\n\nb\n\nc");
    CTextObj& body = *Frame(0);
    ASSERT_EQ(body.RowCount(), 5);
    for (int r : {1, 3}) EXPECT_EQ(body.RowBytes(r), 2) << "row " << r << " holds only its mark";
}

TEST_F(TextImportTest, BytesBecomeCellsByThePlainTextRules) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;  // as BodyText reads it back
    } cases[] = {
        {"empty", "", ""},
        {"half a character at the end", Gbk("中a").bytes() + "\xD6", Gbk("中a").bytes()},
        {"only a lead byte", "\xD6", ""},
        {"control bytes dropped",
         std::string("a\0b\x01\x1B"
                     "c",
                     6),
         "abc"},
        {"leading LF dropped, lone CR kept", "\nx\ry", "x\ny"},
        {"CR CR LF gives two marks", "x\r\r\ny", "x\n\ny"},
        // Not GBK: kept as the file holds them, two bytes a cell.
        {"bytes outside GBK", "\x80\x41\xFF\xFF", "\x80\x41\xFF\xFF"},
        {"a lead byte takes a line end with it", "\xB0\nz", "\xB0\nz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ImportText(doc_, File("case.txt", c.bytes)).ok());
        EXPECT_EQ(BodyText(), c.text);
        EXPECT_EQ(Form().PageCount(), 1);
        if (c.text.empty()) {
            EXPECT_EQ(Frame(0)->RowCount(), 0);
        }
    }
}

// UTF-16 bytes of a text, with the byte-order mark first.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST_F(TextImportTest, UnicodeFilesAreConvertedToGbk) {
    const std::string gbk = Gbk("中文 abc\n第二段").bytes();
    const struct {
        const char* name;
        std::string bytes;
        TextFileEncoding encoding;
        std::string text;  // GBK, as BodyText reads it back
    } cases[] = {
        {"GBK stays GBK", Gbk("中文 abc\r\n第二段").bytes(), TextFileEncoding::Gbk, gbk},
        {"pure ASCII", "plain\r\ntext", TextFileEncoding::Gbk, "plain\ntext"},
        {"UTF-8 without a mark", "中文 abc\r\n第二段", TextFileEncoding::Utf8, gbk},
        {"UTF-8 with a mark", "\xEF\xBB\xBF中文 abc\n第二段", TextFileEncoding::Utf8, gbk},
        {"UTF-8 mark before ASCII",
         "\xEF\xBB\xBF"
         "ab",
         TextFileEncoding::Utf8, "ab"},
        {"UTF-16 little-endian", Utf16(u"中文 abc\r\n第二段", false), TextFileEncoding::Utf16Le,
         gbk},
        {"UTF-16 big-endian", Utf16(u"中文 abc\n第二段", true), TextFileEncoding::Utf16Be, gbk},
        // Characters GBK lacks, broken surrogates and bad UTF-8 bytes in a
        // marked file become "?"; an odd last byte of UTF-16 goes.
        {"UTF-8 outside GBK", "a\xF0\x9F\x98\x80中", TextFileEncoding::Utf8,
         "a?" + Gbk("中").bytes()},
        {"UTF-16 pair outside GBK and a lone surrogate",
         Utf16(u"a\U0001F600b", false) + std::string("\x00\xD8", 2) + "c",
         TextFileEncoding::Utf16Le, "a?b?"},
        {"marked UTF-8 with a bad byte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         TextFileEncoding::Utf8, "a?b"},
        // GBK bytes that only look like UTF-8 for a while stay GBK.
        {"GBK with a UTF-8-like start", "\xC3\xA9" + Gbk("中").bytes(), TextFileEncoding::Gbk,
         "\xC3\xA9" + Gbk("中").bytes()},
        // Overlong forms and encoded surrogates are not UTF-8.
        {"overlong slash", "\xC0\xAFxy", TextFileEncoding::Gbk, "\xC0\xAFxy"},
        {"encoded surrogate", "\xED\xA0\x80x", TextFileEncoding::Gbk, "\xED\xA0\x80x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectTextEncoding(c.bytes), c.encoding);
        ASSERT_TRUE(ImportText(doc_, File("unicode.txt", c.bytes)).ok());
        EXPECT_EQ(BodyText(), c.text);
        EXPECT_FALSE(doc_.IsModified());
    }
}

TEST_F(TextImportTest, LongTextFlowsOntoManyPagesInOrder) {
    std::string utf8;
    for (int i = 0; i < 600; ++i)
        utf8 +=
            "第" + std::to_string(i) + "行：中文和 Latin words mixed 在一起，再多一些文字。\r\n";
    const GbkString gbk = Gbk(utf8);
    ASSERT_TRUE(ImportText(doc_, File("long.txt", gbk.bytes())).ok());

    EXPECT_GT(Form().PageCount(), 5);
    std::string expected = gbk.bytes();
    for (std::size_t p; (p = expected.find("\r\n")) != std::string::npos;)
        expected.replace(p, 2, "\n");
    EXPECT_EQ(BodyText(), expected);
    EXPECT_EQ(ParagraphRows(), 601);
    // Every page holds text, and no frame's rows run past its bottom.
    for (int i = 0; i <= Form().MaxBodyTextId(); ++i) {
        CTextObj& f = *Frame(i);
        ASSERT_GT(f.RowCount(), 0) << "frame " << i;
        EXPECT_LE(f.Content.Rows.back()->GetBottom(), f.GetSize().cy) << "frame " << i;
    }
    EXPECT_FALSE(doc_.IsModified());
}

// Row lengths in bytes, frame by frame.
std::vector<std::vector<int>> RowBreaks(CTextObj& first) {
    std::vector<std::vector<int>> frames;
    for (CTextObj* f = &first; f; f = NextBodyFrame(*f, false)) {
        frames.emplace_back();
        for (int r = 0; r < f->RowCount(); ++r) frames.back().push_back(f->RowBytes(r));
    }
    return frames;
}

TEST_F(TextImportTest, OneLongParagraphLaysOutAsIfInsertedAtOnce) {
    // Longer than one layout step and without a line break to end it at: the
    // text is handed over in pieces that must join without a seam.
    std::string utf8;
    for (int i = 0; i < 10000; ++i) utf8 += (i % 7 == 0) ? "abc def " : "汉字文本";
    const GbkString gbk = Gbk(utf8);
    ASSERT_GT(CellsFromPlainText(gbk).size(), 64u * 1024);  // the largest step
    ASSERT_TRUE(ImportText(doc_, File("para.txt", gbk.bytes())).ok());
    EXPECT_EQ(BodyText(), gbk.bytes());
    EXPECT_EQ(ParagraphRows(), 1);

    // The same text inserted in one piece into a fresh worksheet.
    CVorelData reference;
    reference.InitNew();
    auto& frame = *dynamic_cast<CTextObj*>(reference.GetWorkForm(0)->GetBodyText(0));
    frame.InsertCells(0, CellsFromPlainText(gbk), frame.DefaultPara, frame.DefaultFormat);
    frame.Reflow(nullptr, 0);
    EXPECT_EQ(RowBreaks(*Frame(0)), RowBreaks(frame));
    EXPECT_EQ(Form().PageCount(), reference.GetWorkForm(0)->PageCount());
}

TEST_F(TextImportTest, UnreadableFilesLeaveTheDocumentAlone) {
    doc_.InsertWorkForm(CWorkForm::CreateNew(Gbk("旧")), 1);
    doc_.SetModified(true);
    doc_.SetPath("/old/place.vwd");
    // A file one byte over the limit (sparse: nothing is written).
    const std::string large = dir_.path() + "/large.txt";
    const int fd = open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxTextImportBytes) + 1), 0);
    close(fd);
    const std::string unreadable = File("locked.txt", "text");
    chmod(unreadable.c_str(), 0);
    const bool rootReads = access(unreadable.c_str(), R_OK) == 0;

    std::vector<std::string> paths = {dir_.path() + "/missing.txt", dir_.path(), large};
    if (!rootReads) paths.push_back(unreadable);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Result<void> result = ImportText(doc_, path);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().messageId, 41550);
        EXPECT_EQ(result.error().message, Gbk("打不开文件!"));
        EXPECT_EQ(result.error().icon, MsgIcon::Error);
        EXPECT_EQ(doc_.WorkFormCount(), 2);
        EXPECT_TRUE(doc_.IsModified());
        EXPECT_EQ(doc_.Path(), "/old/place.vwd");
    }
}

}  // namespace
}  // namespace corvane
