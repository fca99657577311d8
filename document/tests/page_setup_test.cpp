// The page setup dialog's values to and from a worksheet, and the watermark.
#include <gtest/gtest.h>

#include "document/page_setup.h"
#include "document/tests/test_support.h"
#include "document/vorel_data.h"
#include "document/watermark.h"
#include "document/work_form.h"
#include "platform/recording_canvas.h"

namespace corvane {
namespace {

class PageSetupTest : public ::testing::Test {
protected:
    // The classes must be registered before a test makes its CVorelData, because column layout
    // creates the body frames by class name through the registry.
    void SetUp() override { test::RegisterTestClasses(); }
};

TEST_F(PageSetupTest, PaperListAndMatching) {
    EXPECT_STREQ(kPaperSizes[1].textUtf8, "A4 210x297 毫米");
    EXPECT_STREQ(kPaperSizes[4].textUtf8, "8开 26x36.8 厘米");
    EXPECT_STREQ(kPaperSizes[kPaperCustom].textUtf8, "自定义");
    EXPECT_EQ(MatchPaper(210, 297), 1);
    EXPECT_EQ(MatchPaper(176, 110), 8);  // the first of two equal entries
    EXPECT_EQ(MatchPaper(55, 90), 13);
    // Width and height are compared in that order, so an A4 sheet on its side counts as the custom
    // size.
    EXPECT_EQ(MatchPaper(297, 210), kPaperCustom);
    EXPECT_EQ(MatchPaper(0, 0), kPaperCustom);
}

TEST_F(PageSetupTest, LandscapeA4IsStoredSwappedAndShownInPortraitTerms) {
    CVorelData doc;
    CWorkForm& form = *doc.GetWorkForm(0);
    PageSetupData d = PageSetupFromWorkForm(form);
    EXPECT_EQ(d.widthMm, 210);
    EXPECT_EQ(d.heightMm, 297);
    EXPECT_EQ(d.paperIndex, 1);
    EXPECT_EQ(d.topMm, 20);
    EXPECT_EQ(d.headerMm, 15);
    EXPECT_EQ(d.footerMm, 17);
    EXPECT_EQ(d.columnGapMm, 6);

    // The dialog's data keeps 210 x 297 and a flag, and ApplyPageSetup swaps the sides when it
    // stores them in tenths of a millimetre. The body frame is the page less 200 on every side:
    // right 2970 - 200 = 2770, bottom 2100 - 200 = 1900.
    d.landscape = true;
    ApplyPageSetup(doc, form, d);
    EXPECT_EQ(form.PageOrient, 2);
    EXPECT_EQ(form.PageWidth, 2970);
    EXPECT_EQ(form.PageHeight, 2100);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(form.GetBodyText(0)->GetRect(), (Rect{200, 200, 2770, 1900}));

    // Reading must undo the swap. Otherwise the paper would be matched as 297 x 210 and come out
    // as custom, and applying the data again would swap the sides a second time.
    PageSetupData shown = PageSetupFromWorkForm(form);
    EXPECT_TRUE(shown.landscape);
    EXPECT_EQ(shown.widthMm, 210);
    EXPECT_EQ(shown.heightMm, 297);
    EXPECT_STREQ(kPaperSizes[static_cast<std::size_t>(shown.paperIndex)].textUtf8,
                 "A4 210x297 毫米");
}

TEST_F(PageSetupTest, OkStepsStoreEveryValue) {
    CVorelData doc;
    CWorkForm& form = *doc.GetWorkForm(0);
    PageSetupData d = PageSetupFromWorkForm(form);
    d.widthMm = 182;
    d.heightMm = 257;
    d.leftMm = 25;
    d.rightMm = 15;
    d.topMm = 30;
    d.bottomMm = 10;
    // The header margin is deeper than the top margin of 30 on purpose: it is what makes the body
    // frames below start at 400 and not at 300.
    d.headerMm = 40;
    d.footerMm = 5;
    d.columns = 3;
    d.columnGapMm = 10;
    d.backColor = kAutoColour;
    d.drawRowLine = true;
    d.rowLineColor = 0x00FF00;
    ApplyPageSetup(doc, form, d);

    EXPECT_EQ(form.PageSize(), (Size{1820, 2570}));
    EXPECT_EQ(form.ContentRect(), (Rect{250, 300, 1670, 2470}));
    EXPECT_EQ(form.PageHeadMargin, 400);
    EXPECT_EQ(form.PageFootMargin, 50);
    EXPECT_EQ(form.PageColNum, 3);
    EXPECT_EQ(form.PageColInterval, 100);
    EXPECT_EQ(form.BackColor, 0xFFFFFFu);  // the automatic colour becomes white
    ASSERT_EQ(form.PageCount(), 1);
    // Asserted, since the frames are fetched by index below. The second column starts after the
    // left margin, one column and one gap, 250 + 406 + 100 = 756, and ends at 756 + 406 = 1162;
    // the division 1220 / 3 drops its remainder.
    ASSERT_EQ(form.GetPage(0)->BodyTexts.size(), 3u);
    // w = (1820 - 200 - 150 - 250) / 3 = 406; y = max(300, 400); h = 2570 - 100 - 300
    EXPECT_EQ(form.GetBodyText(1)->GetRect(), (Rect{756, 400, 1162, 2570 - 100 - 300 + 400}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.GetBodyText(i)->GetDrawRowLine(), 1) << i;
        EXPECT_EQ(form.GetBodyText(i)->GetRowLineColor(), 0x00FF00u) << i;
    }
    // Shown back as entered.
    PageSetupData shown = PageSetupFromWorkForm(form);
    // The index is found from the stored size and not taken from `d`, whose paperIndex still names
    // the paper it was first read with.
    EXPECT_EQ(shown.paperIndex, 3);  // B5
    EXPECT_EQ(shown.columns, 3);
    EXPECT_TRUE(shown.drawRowLine);
}

TEST_F(PageSetupTest, TooLargeMarginsAndTooWideGapsFollowTheirRules) {
    CVorelData doc;
    CWorkForm& form = *doc.GetWorkForm(0);
    PageSetupData d = PageSetupFromWorkForm(form);
    d.widthMm = 90;
    d.heightMm = 55;
    d.leftMm = 50;
    d.rightMm = 50;  // 900 - 500 - 500 < 10: all four margins keep their values
    // A top margin of 5 mm would fit by itself, but the four margins are taken or refused
    // together, so it stays at 200 too.
    d.topMm = 5;
    d.columns = 2;
    d.columnGapMm = 50;  // 900 - 500 - 200 - 200 < 1: the gap becomes 1
    ApplyPageSetup(doc, form, d);
    EXPECT_EQ(form.PageSize(), (Size{900, 550}));
    EXPECT_EQ(form.PageLeftMargin, 200);
    EXPECT_EQ(form.PageRightMargin, 200);
    EXPECT_EQ(form.PageTopMargin, 200);
    EXPECT_EQ(form.PageColInterval, 1);

    // `d` still carries the side margins of 50 mm, which are refused again; the 400 in the sum is
    // the two kept margins of 200.
    d.columnGapMm = 4;  // 900 - 40 - 400 >= 1
    ApplyPageSetup(doc, form, d);
    EXPECT_EQ(form.PageColInterval, 40);
}

TEST_F(PageSetupTest, WatermarkDialogValues) {
    CWorkForm form;
    WatermarkData d = WatermarkFromWorkForm(form);
    EXPECT_TRUE(d.text.empty());
    EXPECT_EQ(d.fontName, Gbk("宋体"));
    EXPECT_EQ(d.fontSize, 5000);
    EXPECT_FALSE(d.horizontal);
    EXPECT_STREQ(kWatermarkPresetsUtf8.front(), "公司绝密");
    EXPECT_STREQ(kWatermarkPresetsUtf8.back(), "SAMPLE");
    EXPECT_EQ(kWatermarkSizes[0].fontSize, 6000);
    EXPECT_STREQ(kWatermarkSizes[2].textUtf8, "小型");

    d.text = Gbk("机密");
    d.fontSize = 6000;
    d.horizontal = true;
    // Set on the worksheet after `d` was read, so the last check would fail if ApplyWatermark
    // wrote back a colour from the dialog's data.
    form.Watermark.Color = 0x123456;
    ApplyWatermark(form, d);
    EXPECT_EQ(form.Watermark.String, Gbk("机密"));
    EXPECT_EQ(form.Watermark.FontSize, 6000);
    EXPECT_EQ(form.Watermark.HorDraw, 1);
    EXPECT_EQ(form.Watermark.Color, 0x123456u);  // not edited by the dialog
}

TEST_F(PageSetupTest, WatermarkPlacement) {
    // The recording canvas measures each byte as height / 2 wide, one height high.
    const Rect page{10, 20, 810, 1020};
    struct Case {
        const char* face;
        int horDraw;
        int charset, escapement, x, y;
    };
    // FontSize 5000: (5005)/10 = 500 units = 189 px at 100 % and 96 dpi; "ABCD" is
    // 4 * 94 = 376 wide. Horizontal: a = 376, b = 94. Diagonal:
    // b = 94 - MulDiv(376, 1414, 2000) / 2 = 94 - 133 = -39, a = 376 - 19 = 357.
    const Case cases[] = {
        {"Arial", 1, 1, 0, 410 - 188, 520 - 94},
        {"宋体", 0, 134, 450, 410 - 178, 520 + 39},
        {"@宋体", 0, 134, 450, 410 - 178, 520 + 39},
    };
    for (const Case& c : cases) {
        CWorkForm form;
        form.Watermark.String = GbkString::FromBytes("ABCD");
        form.Watermark.FontName = Gbk(c.face);
        form.Watermark.HorDraw = c.horDraw;
        RecordingCanvas canvas;
        WatermarkPlacement p = PlaceWatermark(form, page, 100, 96, canvas);
        EXPECT_EQ(p.font.height, 189) << c.face;
        EXPECT_EQ(p.font.charset, c.charset) << c.face;
        EXPECT_EQ(p.font.escapement, c.escapement) << c.face;
        EXPECT_EQ(p.x, c.x) << c.face;
        EXPECT_EQ(p.y, c.y) << c.face;
    }

    CWorkForm form;
    RecordingCanvas canvas;
    DrawWatermark(form, page, 100, 96, canvas);  // no text: nothing drawn
    EXPECT_TRUE(canvas.lines().empty());
    form.Watermark.String = Gbk("样本");
    // The canvas is still empty from the check above, so what is found in it now comes from this
    // call. The colour is the one a new worksheet starts with.
    DrawWatermark(form, page, 100, 96, canvas);
    EXPECT_NE(canvas.Text().find("SetTextColour #E1E1E1"), std::string::npos) << canvas.Text();
    EXPECT_NE(canvas.Text().find("DrawText"), std::string::npos);
    EXPECT_NE(canvas.Text().find("\"样本\""), std::string::npos);
}

}  // namespace
}  // namespace corvane
