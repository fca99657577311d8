// The view: page geometry on the desk, drawing, page commands and the page
// setup and watermark dialogs.
#include <gtest/gtest.h>

#include "document/commands.h"
#include "drawing/tests/drawing_test_support.h"
#include "platform/recording_canvas.h"

namespace corvane {
namespace {

using test::FrameFixture;

TEST(TableView, PageGeometryAtZoom100And200) {
    FrameFixture f;  // window 1000 x 800 at 96 dpi
    CTableView& view = *f.frame->CurrentView();
    view.InsertPage(true);
    EXPECT_EQ(view.ToDevice(2100), 794);
    EXPECT_EQ(view.PagePixelSize(), (Size{794, 1123}));
    EXPECT_EQ(view.PageDeviceRect(0), (Rect{103, 3, 897, 1126}));
    EXPECT_EQ(view.PageDeviceRect(1), (Rect{103, 1129, 897, 2252}));
    EXPECT_EQ(view.DeskSize(), (Size{1000, 2255}));
    EXPECT_EQ(view.PageAt(Point{500, 1200}), 1);
    EXPECT_EQ(view.PageAt(Point{50, 1200}), -1);

    view.SetZoom(200);
    EXPECT_EQ(view.Zoom(), 200);
    EXPECT_EQ(view.WorkForm()->ZoomPercent, 200);
    EXPECT_EQ(view.PagePixelSize(), (Size{1587, 2245}));
    EXPECT_EQ(view.PageDeviceRect(0), (Rect{3, 3, 1590, 2248}));
    EXPECT_EQ(view.DeskSize(), (Size{1593, 2 * 2248 + 3}));

    for (int bad : {9, 401}) {
        view.SetZoom(bad);
        EXPECT_EQ(view.Zoom(), 200) << bad;
    }
    view.SetZoom(10);
    EXPECT_EQ(view.Zoom(), 10);

    // A single small page is centred on the window.
    view.SetZoom(10);
    view.DeleteCurrentPage();
    Rect r = view.PageDeviceRect(0);
    EXPECT_EQ(r.left, (1000 - r.Width()) / 2);
    EXPECT_EQ(r.top, (800 - (r.Height() + 6)) / 2 + 3);
}

TEST(TableView, DrawShowsDeskPaperAndMarginMarks) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    RecordingCanvas canvas;
    const Rect clip{0, 0, 1000, 1200};
    view.Draw(canvas, clip);
    const std::vector<std::string>& lines = canvas.lines();
    auto has = [&](const std::string& s) {
        return std::find(lines.begin(), lines.end(), s) != lines.end();
    };
    const std::string text = canvas.Text();
    EXPECT_TRUE(has("FillRect 0,0,1000,1200 #808080")) << text;
    EXPECT_TRUE(has("FillRect 105,5,899,1128 #404040")) << text;  // shadow
    EXPECT_TRUE(has("FillRect 103,3,897,1126 #FFFFFF")) << text;
    EXPECT_TRUE(has("SetPen #0000A0 2 solid") || text.find("SetPen #0000A0 2") != std::string::npos) << text;
    // Margin marks: content (200, 200, 1900, 2770) is (179, 79, 821, 1050) on screen; 60 units = 23 px.
    const char* marks[] = {
        "DrawLine 156,79 179,79",     "DrawLine 179,56 179,79",     "DrawLine 821,79 844,79",
        "DrawLine 821,56 821,79",     "DrawLine 156,1050 179,1050", "DrawLine 179,1050 179,1073",
        "DrawLine 821,1050 844,1050", "DrawLine 821,1050 821,1073",
    };
    for (const char* m : marks) EXPECT_TRUE(has(m)) << m << "\n" << text;
    EXPECT_EQ(text.find("DrawText"), std::string::npos);  // no watermark

    // Without margin marks, on a coloured page, with a watermark.
    view.WorkForm()->ShowPagerMargin = 0;
    view.WorkForm()->BackColor = 0x00FFFF;
    view.WorkForm()->Watermark.String = Gbk("草案");
    canvas.Clear();
    view.Draw(canvas, clip);
    EXPECT_FALSE(has("DrawLine 156,79 179,79"));
    EXPECT_TRUE(has("FillRect 103,3,897,1126 #FFFF00")) << canvas.Text();
    EXPECT_NE(canvas.Text().find("DrawText"), std::string::npos);
}

TEST(TableView, InsertAndDeletePages) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    CWorkForm& form = *view.WorkForm();
    CTablePage* first = view.CurrentPage();

    f.frame->OnCommand(kCmdInsertPageAfter);
    EXPECT_EQ(view.GetPageCount(), 2);
    EXPECT_EQ(view.CurrentPageIndex(), 1);
    EXPECT_EQ(form.GetPage(0), first);
    f.frame->OnCommand(kCmdInsertPageBefore);
    EXPECT_EQ(view.GetPageCount(), 3);
    EXPECT_EQ(view.CurrentPageIndex(), 1);
    EXPECT_EQ(form.MaxBodyTextId(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form.GetBodyText(i)->GetPageRef(), form.GetPage(i));
    EXPECT_TRUE(f.doc->IsModified());

    f.frame->OnCommand(kCmdDeletePage);
    EXPECT_EQ(view.GetPageCount(), 2);
    EXPECT_EQ(view.CurrentPageIndex(), 0);
    f.frame->OnCommand(kCmdDeletePage);
    EXPECT_EQ(view.GetPageCount(), 1);
    f.frame->OnCommand(kCmdDeletePage);  // the last page stays
    EXPECT_EQ(view.GetPageCount(), 1);
    EXPECT_EQ(form.GetBodyText(0)->GetTextFlowIndex(), 0);
}

TEST(TableView, ClickMakesThePageUnderThePointCurrent) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    view.InsertPage(true);
    view.SetCurrentPage(0);
    view.OnLButtonDown(0, Point{500, 1500});
    EXPECT_EQ(view.CurrentPageIndex(), 1);
    view.OnLButtonUp(0, Point{500, 1500});
    view.OnLButtonDown(0, Point{5, 5});  // the desk: unchanged
    EXPECT_EQ(view.CurrentPageIndex(), 1);
}

TEST(TableView, PageSetupRepaginatesAndDeleteTrailingBlankPages) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    CWorkForm& form = *view.WorkForm();
    view.InsertPage(true);
    view.InsertPage(true);
    ASSERT_EQ(view.GetPageCount(), 3);

    // Cancel: nothing changes.
    f.frame->OnCommand(kCmdPageSetup);
    EXPECT_EQ(form.PageColNum, 1);

    PageSetupData d;  // A4 portrait, columns 3
    d.columns = 3;
    d.columnGapMm = 6;
    f.dialogs.QueuePageSetup(d);
    f.frame->OnCommand(kCmdPageSetup);
    const PageSetupData& shown = f.dialogs.LastCall("PageSetup")->as<PageSetupData>();
    EXPECT_EQ(shown.paperIndex, 1);
    EXPECT_EQ(form.PageColNum, 3);
    EXPECT_EQ(form.PageColInterval, 60);
    EXPECT_EQ(view.GetPageCount(), 1);  // the three frames fit on page 0; blank pages go
    EXPECT_EQ(view.CurrentPageIndex(), 0);
    EXPECT_EQ(form.GetPage(0)->BodyTexts.size(), 3u);

    // Blank pages at the end are removed, the first page stays.
    view.InsertPage(true);
    view.InsertPage(true);
    form.GetPage(1)->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 10, 10}));
    view.DeleteTrailingBlankPages();
    EXPECT_EQ(view.GetPageCount(), 2);
    EXPECT_EQ(view.CurrentPageIndex(), 1);
}

TEST(TableView, WatermarkDialog) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    WatermarkData d;
    d.text = Gbk("样本");
    d.fontName = Gbk("黑体");
    d.fontSize = 4000;
    d.horizontal = true;
    f.dialogs.QueueWatermark(d);
    f.frame->OnCommand(kCmdWatermark);
    EXPECT_EQ(f.dialogs.LastCall("Watermark")->as<WatermarkData>().fontName, Gbk("宋体"));
    EXPECT_EQ(view.WorkForm()->Watermark.String, Gbk("样本"));
    EXPECT_EQ(view.WorkForm()->Watermark.FontSize, 4000);
    EXPECT_TRUE(f.doc->IsModified());

    d.text.clear();  // "删除"
    f.dialogs.QueueWatermark(d);
    f.frame->OnCommand(kCmdWatermark);
    EXPECT_TRUE(view.WorkForm()->Watermark.String.empty());
}

TEST(TableView, PageClipboardWithoutArchiveWriter) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    f.frame->OnCommand(kCmdCopyPage);
    EXPECT_FALSE(f.clipboard.HasFormat(kClipTablePage));
    CommandState state;
    f.frame->OnUpdateCommand(kCmdPastePage, state);
    EXPECT_FALSE(state.enabled);
    f.clipboard.SetData(kClipTablePage, ByteBuffer{9});
    f.frame->OnUpdateCommand(kCmdPastePage, state);
    EXPECT_TRUE(state.enabled);
    f.frame->OnCommand(kCmdPastePage);
    EXPECT_EQ(view.GetPageCount(), 1);
    EXPECT_FALSE(f.doc->IsModified());
}

}  // namespace
}  // namespace corvane
