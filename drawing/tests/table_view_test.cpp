// The view: page geometry on the desk, drawing, page commands and the page
// setup and watermark dialogs.
#include <gtest/gtest.h>

#include "document/commands.h"
#include "drawing/tests/drawing_test_support.h"
#include "platform/recording_canvas.h"

namespace corvane {
namespace {

using test::FrameFixture;
// The held-left-button bit of the mouse flags, with the value of MK_LBUTTON; the drag test passes
// 0 on release because the button is no longer down.
constexpr unsigned kMkLeft = 0x01;

// Document units are tenths of a millimetre, so A4 is 2100 x 2970 and 254 units make an inch. The
// view works in three spaces: document units, desk pixels covering the stacked pages, and window
// pixels, which are desk pixels shifted by the scroll origin.
TEST(TableView, PageGeometryAtZoom100And200) {
    FrameFixture f;  // window 1000 x 800 at 96 dpi
    CTableView& view = *f.frame->CurrentView();
    view.InsertPage(true);  // two pages, the second current
    // 2100 * 96 / 254 = 793.7, rounded to 794. The way back gives 2101, so a length taken through
    // pixels does not return exactly.
    EXPECT_EQ(view.ToDevice(2100), 794);
    EXPECT_EQ(view.PagePixelSize(), (Size{794, 1123}));
    EXPECT_EQ(view.DocumentToPixels(Rect{0, 0, 2100, 2970}), (Rect{0, 0, 794, 1123}));
    EXPECT_EQ(view.PixelsToUnits(96), 254);
    EXPECT_EQ(view.PixelsToUnits(794), 2101);  // MulDiv rounds to the nearest unit
    // One column, centred: (1000 - 800) / 2; pages 3 pixels apart.
    EXPECT_EQ(view.PageColumns(), 1);
    // 794 plus a 3 pixel gap on both sides. The height follows the same rule: 2 * (1123 + 3) + 3 =
    // 2255.
    EXPECT_EQ(view.TotalWidth(), 800);
    EXPECT_EQ(view.TotalHeight(), 2255);
    EXPECT_EQ(view.OriginX(), 100);
    // Desk rectangles include the horizontal centring but not the vertical scroll: left is 100 +
    // 3, and page 1 starts one page and one gap lower, at 3 + 1126.
    EXPECT_EQ(view.PageDeviceRect(0), (Rect{103, 3, 897, 1126}));
    EXPECT_EQ(view.PageDeviceRect(1), (Rect{103, 1129, 897, 2252}));
    // The current page's row is scrolled into sight.
    EXPECT_EQ(view.OriginY(), -1126);
    EXPECT_EQ(f.host.hosts[0]->scroll, (Point{0, 1126}));
    ASSERT_EQ(view.VisiblePages().size(), 1u);
    EXPECT_EQ(view.VisiblePages()[0].index, 1);
    // The visible rectangle does carry the scroll: desk top 1129 plus OriginY -1126 gives 3.
    EXPECT_EQ(view.VisiblePages()[0].rect, (Rect{103, 3, 897, 1126}));
    EXPECT_EQ(view.DeskSize(), (Size{1000, 2264}));  // 9 pixels below the last page
    // PageAt takes desk coordinates: y 1200 lies inside page 1 although page 1 is drawn at the top
    // of the window. x 50 is left of the column starting at 103, hence -1.
    EXPECT_EQ(view.PageAt(Point{500, 1200}), 1);
    EXPECT_EQ(view.PageAt(Point{50, 1200}), -1);

    view.SetZoom(200);
    EXPECT_EQ(view.Zoom(), 200);
    EXPECT_EQ(view.WorkForm()->ZoomPercent, 200);
    EXPECT_EQ(view.PagePixelSize(), (Size{1587, 2245}));
    EXPECT_EQ(view.OriginX(), 0);  // wider than the window: scrolled, not centred
    EXPECT_EQ(view.PageDeviceRect(0), (Rect{3, 3, 1590, 2248}));
    EXPECT_EQ(view.DeskSize(), (Size{1593, 2 * 2248 + 3 + 9}));
    // While the range fits in 16 bits the divisor is 1, so the scroll range equals the desk size:
    // 4508 pixels high.
    EXPECT_EQ(view.ScrollRange(), (Size{1593, 800 + (4499 - 800 + 9)}));

    // A single small page: several would fit side by side, so the mode
    // becomes 6, which neither centres nor scrolls.
    view.SetZoom(10);
    // The column count comes from the window width and is not capped by the number of pages: at 10
    // % a page is 79 pixels wide, and (1000 - 3) / (79 + 3) = 12, even with one page left.
    view.DeleteCurrentPage();
    EXPECT_EQ(view.ZoomMode(), 6);
    EXPECT_EQ(view.PageColumns(), 12);
    EXPECT_EQ(view.PageDeviceRect(0), (Rect{3, 3, 82, 115}));
}

// For mode 1 the second argument is a percentage; modes 2 to 5 derive the percentage from the
// window. Mode 6 accepts a percentage, or 0 to have one computed. The two mode 5 rows show that
// the smaller fit wins: at width 3000 two pages across would allow 188 %, but the height allows
// only 70 %.
TEST(TableView, ZoomModes) {
    struct Case {
        int mode, a;
        Size client;
        int percent, modeAfter, columns;
    };
    // A4 is 794 x 1123 pixels at 100 % and 96 dpi.
    const Case cases[] = {
        {1, 100, {1000, 800}, 100, 1, 1},
        {1, 5, {1000, 800}, 10, 6, 12},    // clamped up
        {1, 500, {1000, 800}, 400, 1, 1},  // clamped down
        {2, 0, {1000, 800}, 124, 2, 1},    // (1000 - 9) * 100 / 794
        {3, 0, {1000, 800}, 70, 3, 1},     // (800 - 9) * 100 / 1123
        {4, 0, {1000, 800}, 70, 4, 1},
        {5, 0, {1000, 800}, 62, 5, 2},  // 991 * 100 / (2 * 794 + 3)
        {5, 0, {3000, 800}, 70, 5, 2},  // two columns though five would fit
        {6, 0, {1000, 800}, 23, 6, 5},  // 985 * 100 / (5 * 794) - 1
        {6, 40, {1000, 800}, 40, 6, 3},
        {6, 300, {1000, 800}, 300, 1, 1},  // one column: back to mode 1
    };
    // A fresh frame per case keeps one case's mode and percentage out of the next. The client size
    // is set before SetZoom because the fitting modes read it there.
    for (const Case& c : cases) {
        FrameFixture f;
        f.host.hosts[0]->client = c.client;
        CTableView& view = *f.frame->CurrentView();
        for (int i = 0; i < 5; ++i) view.InsertPage(true);
        view.SetZoom(c.mode, c.a);
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " a " << c.a << " width " << c.client.cx);
        EXPECT_EQ(view.Zoom(), c.percent);
        EXPECT_EQ(view.ZoomMode(), c.modeAfter);
        EXPECT_EQ(view.WorkForm()->ZoomMode, c.modeAfter);
        EXPECT_EQ(view.PageColumns(), c.columns);
        // Five insertions plus the initial page make six, divided by the columns and rounded up:
        // with 5 columns (6 + 4) / 5 = 2 rows.
        EXPECT_EQ(view.PageRows(), (6 + c.columns - 1) / c.columns);
        // A column takes a page and one gap, and one more gap closes the row: at 12 columns and 79
        // pixels, 12 * 82 + 3 = 987.
        EXPECT_EQ(view.TotalWidth(), c.columns * (view.PageCellWidth() + 3) + 3);
    }
}

// Modes 1 and 6 turn into one another by how many pages fit across, so a caller who asked for mode
// 1 can read back 6. The worksheet stores the resulting mode.
TEST(TableView, ModeOneBecomesSeveralPagesAndComesBack) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    for (int i = 0; i < 4; ++i) view.InsertPage(true);
    view.SetZoom(25);  // the component's SetZoom: mode 1
    EXPECT_EQ(view.ZoomMode(), 6);
    EXPECT_EQ(view.PageColumns(), 4);  // 997 / (198 + 3)
    EXPECT_EQ(view.OriginX(), 0);
    EXPECT_EQ(view.WorkForm()->ZoomPercent, 25);
    // Mode 0 adds its argument to the current percentage: 25 + 25 = 50. A page is then 397 pixels
    // wide and 997 / 400 gives two columns.
    view.SetZoom(0, 25);  // a step: 50 %, still two side by side
    EXPECT_EQ(view.Zoom(), 50);
    EXPECT_EQ(view.ZoomMode(), 6);
    EXPECT_EQ(view.PageColumns(), 2);
    view.SetZoom(0, 50);  // 100 %: one page fills the width
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_EQ(view.ZoomMode(), 1);
    EXPECT_EQ(view.PageColumns(), 1);
    EXPECT_EQ(view.WorkForm()->ZoomMode, 1);
    EXPECT_EQ(view.WorkForm()->ZoomPercent, 100);
    // The window grows wide enough for two: mode 6 again.
    f.host.hosts[0]->client = Size{1700, 800};
    // Changing the fake host's client size notifies nobody, so OnSize has to be called. It
    // recounts the columns at the unchanged 100 %: 1697 / 797 = 2.
    view.OnSize();
    EXPECT_EQ(view.ZoomMode(), 6);
    EXPECT_EQ(view.PageColumns(), 2);
}

TEST(TableView, ZoomLeavesEverythingForAnUnknownModeOrAnEmptyPage) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    view.SetZoom(1, 150);
    view.SetZoom(7, 100);
    view.SetZoom(-1, 100);
    EXPECT_EQ(view.Zoom(), 150);
    // A zero width would be the divisor in the fitting formulas. SetZoom leaves both the view and
    // the stored percentage at 150, even for mode 1, which needs no fitting.
    view.WorkForm()->PageWidth = 0;
    view.SetZoom(1, 200);
    EXPECT_EQ(view.Zoom(), 150);
    EXPECT_EQ(view.WorkForm()->ZoomPercent, 150);
}

TEST(TableView, FittingModesFollowTheWindow) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    view.SetZoom(2, 0);
    EXPECT_EQ(view.Zoom(), 124);
    f.host.hosts[0]->client = Size{500, 800};
    // A fitting mode is kept as a mode, not frozen as its percentage, so a resize computes it
    // again: 49100 / 794 = 61, rounded down so that the page still fits.
    view.OnSize();
    EXPECT_EQ(view.Zoom(), 61);  // (500 - 9) * 100 / 794
    EXPECT_EQ(view.ZoomMode(), 2);
}

// When the desk is too tall for a 16-bit scroll position, positions are divided by the scroll
// divisor. It is the smallest whole number that brings the range to 32767 or less.
TEST(TableView, FortyPagesAtFourHundredKeepTheScrollRangeIn16Bits) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    for (int i = 0; i < 39; ++i) view.InsertPage(true);
    view.SetZoom(400);
    EXPECT_EQ(view.PagePixelSize(), (Size{3175, 4490}));
    EXPECT_EQ(view.TotalHeight(), 40 * 4493 + 3);
    // (179723 - 800 + 8) / (32767 - 800) + 1
    EXPECT_EQ(view.ScrollDivisor(), 6);
    // 178932 / 6 = 29822, plus the window height 800, gives 30622. A divisor of 5 would give
    // 36586, which is over the limit.
    EXPECT_EQ(view.ScrollRange(), (Size{3181, 800 + (179723 - 800 + 9) / 6}));
    EXPECT_LE(view.ScrollRange().cy, 32767);
    view.SetZoom(100);
    EXPECT_EQ(view.ScrollDivisor(), 2);  // 40 * 1126 + 3 = 45043 pixels
}

// Five pages of 1126 pixels plus the closing gap make 5633 pixels, small enough for a divisor of
// 1, so host scroll positions here are plain pixels.
TEST(TableView, ScrollingPlacesTheVisibleBand) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    for (int i = 0; i < 4; ++i) view.InsertPage(true);
    EXPECT_EQ(view.OriginY(), -(4 * 1126));  // the new fifth page is brought into sight
    view.SetCurrentPage(0);
    view.UpdateScrollSize();
    EXPECT_EQ(view.OriginY(), 0);
    EXPECT_EQ(f.host.hosts[0]->scroll, (Point{0, 0}));

    view.OnScrolled(Point{0, 1500});
    EXPECT_EQ(view.OriginY(), -1500);
    ASSERT_EQ(view.VisiblePages().size(), 2u);
    // At 1500 page 0 has ended, at desk y 1126, and page 3 starts at 3381, below the band's end at
    // 2300. Page 1 therefore comes first, with top 1129 - 1500 = -371.
    EXPECT_EQ(view.VisiblePages()[0].index, 1);
    EXPECT_EQ(view.VisiblePages()[0].rect, (Rect{103, -371, 897, 752}));
    EXPECT_EQ(view.VisiblePages()[1].index, 2);
    EXPECT_EQ(view.VisiblePages()[1].rect.top, 755);
    EXPECT_EQ(view.CurrentPageRect().top, -32767);  // page 0 is out of the band

    // Scrolling never goes past the bottom: 9 pixels below the last page.
    view.OnScrolled(Point{0, 100000});
    // 800 - 5633 - 9 = -4842. The last page then ends at 788, leaving its 3 pixel gap and the 9
    // pixel margin above the window's bottom edge.
    EXPECT_EQ(view.OriginY(), 800 - (5 * 1126 + 3) - 9);
    EXPECT_EQ(view.VisiblePages().back().index, 4);
}

// The host's tick stands for the timer: it is set while automatic scrolling runs and empty
// otherwise. The test calls it by hand, so no real time passes.
TEST(TableView, AutomaticScrollingWhileTheMouseIsCaptured) {
    FrameFixture f;
    test::FakeViewHost& host = *f.host.hosts[0];
    CTableView& view = *f.frame->CurrentView();
    for (int i = 0; i < 4; ++i) view.InsertPage(true);
    view.SetCurrentPage(0);
    view.OnScrolled(Point{0, 0});
    // Brings page 0 into sight after the insertions had scrolled to the last page; the distances
    // below are counted from 0.
    view.UpdateScrollSize();
    ASSERT_EQ(view.OriginY(), 0);

    view.OnLButtonDown(kMkLeft, Point{500, 400});
    EXPECT_FALSE(host.tick);                     // inside the window: no timer
    view.OnMouseMove(kMkLeft, Point{500, 900});  // below the window
    ASSERT_TRUE(host.tick);
    host.tick();
    EXPECT_EQ(host.scroll, (Point{0, 80}));  // one line: a tenth of the height
    EXPECT_EQ(view.OriginY(), -80);
    host.tick();
    EXPECT_EQ(host.scroll, (Point{0, 160}));
    // The direction follows the latest mouse position. y 200 is back inside, so vertical scrolling
    // stops, and the 800 pixel row fits the 1000 pixel window, so there is nothing to scroll
    // sideways. The tick stays installed until the button is released.
    view.OnMouseMove(kMkLeft, Point{-20, 200});  // left of the window: no room that way
    host.tick();
    EXPECT_EQ(host.scroll, (Point{0, 160}));
    view.OnLButtonUp(0, Point{-20, 200});
    EXPECT_FALSE(host.tick);
    EXPECT_FALSE(view.IsAutoScrolling());
}

TEST(TableView, RulerCommandsNeedACurrentTable) {
    FrameFixture f;
    COFrame& frame = *f.frame;
    CommandState state;
    for (int command : {kCmdRulerScale, kCmdRulerMarks, kCmdRulerHeaders}) {
        // The true result says that the frame knows the command; whether it can be used is
        // reported separately in the state.
        ASSERT_TRUE(frame.OnUpdateCommand(command, state));
        EXPECT_FALSE(state.enabled) << command;
    }
    // The command handler checks for a table itself and does not rely on the menu item being
    // disabled.
    frame.OnCommand(kCmdRulerHeaders);
    EXPECT_EQ(frame.HorizontalRulerMode(), 0);

    COFrame::RulerTable table;
    table.columns = {{200, 700}, {700, 1200}};
    frame.SetRulerTable(table);
    struct Case {
        int command, horizontal, vertical;
    };
    // Scale comes last because its modes are 0 and 0, the same as at the start: only after the
    // other two does the check show that the command resets both rulers.
    for (const Case& c :
         {Case{kCmdRulerHeaders, 2, 1}, Case{kCmdRulerMarks, 1, 1}, Case{kCmdRulerScale, 0, 0}}) {
        frame.OnCommand(c.command);
        EXPECT_EQ(frame.HorizontalRulerMode(), c.horizontal) << c.command;
        EXPECT_EQ(frame.VerticalRulerMode(), c.vertical) << c.command;
        // The three commands act as a radio group: exactly the one last chosen is checked, and the
        // reused state must be overwritten on every query.
        for (int other : {kCmdRulerScale, kCmdRulerMarks, kCmdRulerHeaders}) {
            frame.OnUpdateCommand(other, state);
            EXPECT_TRUE(state.enabled);
            EXPECT_EQ(state.checked, other == c.command) << c.command << " " << other;
        }
    }
    frame.SetRulerTable(std::nullopt);
    EXPECT_EQ(frame.CurrentRulerTable(), nullptr);
}

// The canvas records calls as text, so the expected strings pin window pixels and colours. Page 0
// stands at (103, 3); the shadow is the same rectangle moved 2 pixels right and down.
TEST(TableView, DrawShowsDeskPaperAndMarginMarks) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    RecordingCanvas canvas;
    // Taller than the window, so that the lower margin marks at y 1050 to 1073 and the page's
    // bottom edge fall inside the clip.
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
    EXPECT_TRUE(has("SetPen #0000A0 2 solid") || text.find("SetPen #0000A0 2") != std::string::npos)
        << text;
    // Margin marks: content (200, 200, 1900, 2770) is (179, 79, 821, 1050) on screen; 60 units = 23
    // px.
    const char* marks[] = {
        "DrawLine 156,79 179,79",     "DrawLine 179,56 179,79",     "DrawLine 821,79 844,79",
        "DrawLine 821,56 821,79",     "DrawLine 156,1050 179,1050", "DrawLine 179,1050 179,1073",
        "DrawLine 821,1050 844,1050", "DrawLine 821,1050 821,1073",
    };
    // The marks point outwards from the content corners. For the top left one, 200 units are 76
    // pixels, giving (103 + 76, 3 + 76) = (179, 79), and its arms start 23 pixels away, at 156 and
    // 56.
    for (const char* m : marks) EXPECT_TRUE(has(m)) << m << "\n" << text;
    EXPECT_EQ(text.find("DrawText"), std::string::npos);  // no watermark

    // Without margin marks, on a coloured page, with a watermark.
    view.WorkForm()->ShowPagerMargin = 0;
    // Colours are stored with red in the low byte, so 0x00FFFF is yellow and is recorded as
    // #FFFF00.
    view.WorkForm()->BackColor = 0x00FFFF;
    view.WorkForm()->Watermark.String = Gbk("草案");
    // Recorded calls accumulate; without clearing, the old margin marks would make the next
    // negative check fail. The lines reference keeps pointing at the same list.
    canvas.Clear();
    view.Draw(canvas, clip);
    EXPECT_FALSE(has("DrawLine 156,79 179,79"));
    EXPECT_TRUE(has("FillRect 103,3,897,1126 #FFFF00")) << canvas.Text();
    EXPECT_NE(canvas.Text().find("DrawText"), std::string::npos);
}

// Both outlines are drawn after the page contents so that objects cannot cover them, and the cell
// range comes last. Positions in the recording stand for that drawing order.
TEST(TableView, AfterThePagesTheEditedObjectsFrameThenTheCurrentCellRange) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    // 254 units are 96 pixels; page 0 stands at (103, 3).
    CBasicObj* obj =
        view.CurrentPage()->AddObject(std::make_unique<CBasicObj>(Rect{254, 254, 508, 508}));
    RecordingCanvas canvas;
    const Rect clip{0, 0, 1000, 1200};
    auto index = [&](const std::string& line) {
        const auto& lines = canvas.lines();
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    };
    // The object covers 199,99 to 295,195 on screen: 103 + 96 and 3 + 96, then another 96 pixels
    // each way. Growing it by 3 gives the frame.
    const std::string editFrame = "DrawRect 196,96,298,198";  // 3 pixels outside
    const std::string cellRange = "DrawRect 103,3,199,99";

    view.Selection().push_back(obj);  // selected, not edited: no editing frame
    view.Draw(canvas, clip);
    EXPECT_EQ(view.EditedObject(), nullptr);
    EXPECT_EQ(index(editFrame), -1) << canvas.Text();

    obj->SetActive(&view, true);
    const int before = f.host.hosts[0]->invalidations;
    view.SetCurrentCellRange(CTableView::CellRange{0, Rect{0, 0, 254, 254}});
    EXPECT_GT(f.host.hosts[0]->invalidations, before);
    canvas.Clear();
    view.Draw(canvas, clip);
    EXPECT_EQ(view.EditedObject(), obj);
    const int frameAt = index(editFrame), rangeAt = index(cellRange);
    ASSERT_GT(frameAt, 0) << canvas.Text();
    ASSERT_GT(rangeAt, frameAt) << canvas.Text();
    // The pen is set two calls before its rectangle, with one other call between them, so
    // inserting a call there shifts this index.
    EXPECT_EQ(canvas.lines()[frameAt - 2], "SetPen #808080 1 Dot");
    EXPECT_EQ(canvas.lines()[rangeAt - 2], "SetPen #FF0000 1 Solid");  // red, one pixel

    // The table takes its range back; another worksheet shows none either.
    view.SetCurrentCellRange(std::nullopt);
    canvas.Clear();
    view.Draw(canvas, clip);
    EXPECT_EQ(index(cellRange), -1);
    view.SetCurrentCellRange(CTableView::CellRange{0, Rect{0, 0, 254, 254}});
    // Detaching the worksheet has to drop the range as well: it holds a page index and a rectangle
    // that mean nothing on another worksheet.
    view.Attach(nullptr);
    EXPECT_FALSE(view.CurrentCellRange().has_value());
}

// ReflowBodyText only marks the text. The layout itself is done when visible pages are placed or
// drawn, so row counts read in between can be out of date.
TEST(TableView, TextsMarkedForLayoutAreLaidOutBeforeTheyAreShown) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    CBasicObj* body = view.CurrentPage()->BodyTexts.front().get();
    auto* text = dynamic_cast<CTextObj*>(body);
    ASSERT_NE(text, nullptr);
    text->InsertCells(0, Gbk("页"), ParaFormat{}, CharFormat{});
    const int rowsBefore = text->RowCount();
    view.ReflowBodyText(0);
    ASSERT_TRUE(body->NeedsRelayout());
    view.PlaceVisiblePages();
    EXPECT_FALSE(body->NeedsRelayout());
    EXPECT_GE(text->RowCount(), std::max(1, rowsBefore));

    // Drawing finds a pending layout too.
    view.ReflowBodyText(0);
    RecordingCanvas canvas;
    view.Draw(canvas, Rect{0, 0, 1000, 800});
    EXPECT_FALSE(body->NeedsRelayout());
}

// Outlines live in a list beside the page and are drawn with an XOR pen. Drawing an identical one
// a second time removes it, so a drag must repeat the old offset exactly before drawing the new
// one.
TEST(TableView, RubberBandOutlinesComeAndGoWithoutRepaintingThePage) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    CBasicObj* obj =
        view.CurrentPage()->AddObject(std::make_unique<CBasicObj>(Rect{254, 254, 508, 508}));
    std::vector<Rect> changed;
    view.SetOutlineListener([&](const Rect& desk) { changed.push_back(desk); });
    const int invalidations = f.host.hosts[0]->invalidations;

    obj->DrawMoveOutline(254, 0, &view, view.OutlineCanvas());  // 96 pixels right
    ASSERT_TRUE(view.HasOutlines());
    ASSERT_EQ(changed.size(), 1u);
    // 254 units move the object 96 pixels, from x 199 to 295. Only an overlap is required, which
    // leaves the reported area free to be larger than the outline.
    EXPECT_TRUE(changed[0].Intersects(Rect{295, 99, 391, 195}));
    EXPECT_EQ(view.OutlineBounds(), changed[0]);
    RecordingCanvas overlay;
    view.ReplayOutlines(overlay);
    const std::string text = overlay.Text();
    EXPECT_NE(text.find("SetRasterOp XorPen"), std::string::npos) << text;
    EXPECT_NE(text.find("DrawRect 295,99,391,195"), std::string::npos) << text;
    // The page itself never carries the outlines.
    RecordingCanvas page;
    view.Draw(page, Rect{0, 0, 1000, 1200});
    EXPECT_EQ(page.Text().find("XorPen"), std::string::npos);

    // The same outline drawn again is taken away, as the pen would on paper.
    obj->DrawMoveOutline(254, 0, &view, view.OutlineCanvas());
    EXPECT_FALSE(view.HasOutlines());
    // The listener hears about removal too, because the area must be repainted to make the outline
    // disappear.
    EXPECT_EQ(changed.size(), 2u);
    // A drag: old position off, new one on; then the drag ends.
    obj->DrawMoveOutline(10, 0, &view, view.OutlineCanvas());
    obj->DrawMoveOutline(10, 0, &view, view.OutlineCanvas());
    obj->DrawMoveOutline(20, 0, &view, view.OutlineCanvas());
    obj->DrawMoveOutline(30, 0, &view, view.OutlineCanvas());
    overlay.Clear();
    view.ReplayOutlines(overlay);
    // The two draws at offset 10 cancel out; those at 20 and 30 differ and both remain, hence two
    // rectangles.
    EXPECT_EQ(std::count_if(overlay.lines().begin(), overlay.lines().end(),
                            [](const std::string& l) { return l.rfind("DrawRect", 0) == 0; }),
              2);
    view.ClearOutlines();
    EXPECT_FALSE(view.HasOutlines());
    EXPECT_EQ(f.host.hosts[0]->invalidations, invalidations);  // never the page

    // Without a listener the host repaints the area instead.
    view.SetOutlineListener(nullptr);
    obj->DrawMoveOutline(0, 0, &view, view.OutlineCanvas());
    EXPECT_GT(f.host.hosts[0]->invalidations, invalidations);
}

// The pages run [first], [first, A], [first, B, A]. Deleting B makes the page before it current,
// and the next deletion removes first itself, so that pointer is compared only near the start.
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
    // Inserting in the middle must renumber the later body texts; otherwise text i would no longer
    // belong to page i.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form.GetBodyText(i)->GetPageRef(), form.GetPage(i));
    EXPECT_TRUE(f.doc->IsModified());

    f.frame->OnCommand(kCmdDeletePage);
    EXPECT_EQ(view.GetPageCount(), 2);
    EXPECT_EQ(view.CurrentPageIndex(), 0);
    f.frame->OnCommand(kCmdDeletePage);
    EXPECT_EQ(view.GetPageCount(), 1);
    f.frame->OnCommand(kCmdDeletePage);  // the last page stays
    EXPECT_EQ(view.GetPageCount(), 1);
    // The surviving page was the third one; its text's flow index has come down from 2 to 0 with
    // the deletions.
    EXPECT_EQ(form.GetBodyText(0)->GetTextFlowIndex(), 0);
}

TEST(TableView, ClickMakesThePageUnderThePointCurrent) {
    FrameFixture f;
    CTableView& view = *f.frame->CurrentView();
    view.InsertPage(true);
    view.SetCurrentPage(0);
    // On the desk, page 1 spans y 1129 to 2252, so 1500 falls inside it.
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
    // The recorded call holds what the dialog was opened with, not the queued answer, so this
    // checks the values offered to the user.
    const PageSetupData& shown = f.dialogs.LastCall("PageSetup")->as<PageSetupData>();
    EXPECT_EQ(shown.paperIndex, 1);
    EXPECT_EQ(form.PageColNum, 3);
    // The dialog works in millimetres and the worksheet in tenths: 6 becomes 60.
    EXPECT_EQ(form.PageColInterval, 60);
    EXPECT_EQ(view.GetPageCount(), 1);  // the three frames fit on page 0; blank pages go
    EXPECT_EQ(view.CurrentPageIndex(), 0);
    EXPECT_EQ(form.GetPage(0)->BodyTexts.size(), 3u);

    // Blank pages at the end are removed, the first page stays.
    view.InsertPage(true);
    view.InsertPage(true);
    form.GetPage(1)->AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 10, 10}));
    // Removal works from the end and stops at the first page with content. Page 2 is blank and
    // goes; the object on page 1 keeps that page. The current index, 2 until then, must follow to
    // 1.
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
    // Shows the font the dialog was opened with, which differs from the queued one.
    EXPECT_EQ(f.dialogs.LastCall("Watermark")->as<WatermarkData>().fontName, Gbk("宋体"));
    EXPECT_EQ(view.WorkForm()->Watermark.String, Gbk("样本"));
    EXPECT_EQ(view.WorkForm()->Watermark.FontSize, 4000);
    EXPECT_TRUE(f.doc->IsModified());

    // An empty text is what removes the watermark; the font and size still filled in do not keep
    // it.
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
    // One byte is enough to enable pasting, because the update looks for the format and does not
    // read the contents.
    f.clipboard.SetData(kClipTablePage, ByteBuffer{9});
    f.frame->OnUpdateCommand(kCmdPastePage, state);
    EXPECT_TRUE(state.enabled);
    // Pasting must leave both the page count and the modified flag alone when no page can be made
    // from the data.
    f.frame->OnCommand(kCmdPastePage);
    EXPECT_EQ(view.GetPageCount(), 1);
    EXPECT_FALSE(f.doc->IsModified());
}

}  // namespace
}  // namespace corvane
