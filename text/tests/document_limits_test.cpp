// The bound on what an imported text may take: the paragraph limit of the
// profile, memory running out while the text is laid out, and the heap an
// empty paragraph costs.
#include <gtest/gtest.h>

#include <malloc.h>

#include <new>
#include <string>

#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/app_profile.h"
#include "platform/paths.h"
#include "text/body_flow.h"
#include "text/fixed_width_measurer.h"
#include "text/line_layout.h"
#include "text/text_import.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

// A measurer that cannot get the memory for its first table.
class StarvedMeasurer : public FixedWidthMeasurer {
public:
    std::optional<LatinAdvances> MeasureLatin(const LogicalFont&) override {
        throw std::bad_alloc();
    }
};

class DocumentLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses();
        SetFontMeasurer(&measurer_);
        // The document the user has open: two worksheets, some text, unsaved.
        doc_.InitNew();
        doc_.InsertWorkForm(CWorkForm::CreateNew(Gbk("旧")), 1);
        doc_.SetCurrentIndex(1);
        doc_.SetModified(true);
        doc_.SetPath("/old/place.vwd");
        Body().SetText(nullptr, Gbk("原来的正文"));
    }
    void TearDown() override { SetFontMeasurer(nullptr); }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.path() + "/" + name;
        EXPECT_TRUE(ReplaceFile(path, bytes));
        return path;
    }
    CTextObj& Body() { return *dynamic_cast<CTextObj*>(doc_.GetWorkForm(0)->GetBodyText(0)); }

    void ExpectUntouched() {
        EXPECT_EQ(doc_.WorkFormCount(), 2);
        EXPECT_EQ(doc_.CurrentIndex(), 1);
        EXPECT_TRUE(doc_.IsModified());
        EXPECT_EQ(doc_.Path(), "/old/place.vwd");
        ASSERT_EQ(Body().RowCount(), 1);
        EXPECT_EQ(Body().RowText(0), CellsFromPlainText(Gbk("原来的正文")));
    }
    static void ExpectTooLarge(const Result<void>& result) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().messageId, 41724);
        EXPECT_EQ(result.error().message, Gbk("文件太大，超出了文档的容量限度，不能打开!"));
        EXPECT_EQ(result.error().icon, MsgIcon::Error);
    }

    FixedWidthMeasurer measurer_;
    MemoryProfile profile_;
    ScopedTempDirectory dir_{"document-limits"};
    CVorelData doc_{EngineServices{nullptr, nullptr, nullptr, &profile_}};
};

TEST_F(DocumentLimitsTest, TextOverTheParagraphLimitIsRefused) {
    profile_.SetInt("Settings", "MaxDocumentParagraphs", 100);
    // 100 paragraphs: a line and 99 line ends after it (a leading line end
    // opens no paragraph of its own).
    const std::string hundred = "start" + std::string(99, '\n');
    ASSERT_TRUE(ImportText(doc_, File("at.txt", hundred)).ok());
    EXPECT_EQ(doc_.WorkFormCount(), 1);
    EXPECT_FALSE(doc_.IsModified());
    int rows = 0;
    for (CTextObj* f = &Body(); f; f = NextBodyFrame(*f, false)) rows += f->RowCount();
    EXPECT_EQ(rows, 100);

    SetUp();
    for (const std::string& text : {hundred + "\n", std::string(5000, '\n'),
                                    std::string("a\r\n", 3) + std::string(100, '\r')}) {
        SCOPED_TRACE(text.size());
        ExpectTooLarge(ImportText(doc_, File("over.txt", text)));
        ExpectUntouched();
    }
}

TEST_F(DocumentLimitsTest, TheLimitComesFromTheProfile) {
    EXPECT_EQ(MaxDocumentParagraphs(nullptr), kDefaultMaxDocumentParagraphs);
    EXPECT_EQ(MaxDocumentParagraphs(&profile_), kDefaultMaxDocumentParagraphs);
    for (int bad : {0, -5}) {
        profile_.SetInt("Settings", "MaxDocumentParagraphs", bad);
        EXPECT_EQ(MaxDocumentParagraphs(&profile_), kDefaultMaxDocumentParagraphs) << bad;
    }
    profile_.SetInt("Settings", "MaxDocumentParagraphs", 12);
    EXPECT_EQ(MaxDocumentParagraphs(&profile_), 12);
    ExpectTooLarge(ImportText(doc_, File("13.txt", std::string(13, '\r'))));
    ExpectUntouched();
}

TEST_F(DocumentLimitsTest, MemoryRunningOutIsRefusedLikeTheLimit) {
    StarvedMeasurer starved;
    SetFontMeasurer(&starved);
    ExpectTooLarge(ImportText(doc_, File("latin.txt", "Latin text\r\nneeds a table\r\n")));
    SetFontMeasurer(&measurer_);
    ExpectUntouched();
    // The layout is usable afterwards.
    EXPECT_TRUE(CaretFormatValid());
    ASSERT_TRUE(ImportText(doc_, File("again.txt", "Latin text")).ok());
    EXPECT_EQ(Body().RowText(0), CellsFromPlainText(Gbk("Latin text")));
}

double HeapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

TEST_F(DocumentLimitsTest, EmptyParagraphsAreCheap) {
    // 64 Ki paragraphs of nothing: a row and a run each, and a page for some
    // fifty of them, about 440 bytes a paragraph. The bound leaves room for
    // the allocator and fails when rows and runs carry again what only page
    // objects need, or their stored attribute lists (570 to 730 bytes).
    const std::string path = File("empty.txt", std::string(64 * 1024 + 1, '\n'));
    const double before = HeapInUse();
    ASSERT_TRUE(ImportText(doc_, path).ok());
    const double perParagraph = (HeapInUse() - before) / (64 * 1024);
    EXPECT_LT(perParagraph, 540.0);
}

}  // namespace
}  // namespace corvane
