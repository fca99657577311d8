// The drawing tool base: the tool list, each view's drag state, automatic scrolling,
// cursors and the commands that choose the current tool.
#include <gtest/gtest.h>

#include "document/table_page.h"
#include "drawing/draw_objects.h"
#include "drawing/draw_tool.h"
#include "drawing/tests/drawing_test_support.h"
#include "drawing/text_tool.h"

namespace corvane {
namespace {

using test::FrameFixture;

// Drives table views with synthetic mouse events and commands, then checks which tool is current,
// what the view's drag state holds and how the scroll timer was used. A ToolFixture builds a
// document and a frame; the frame gets its window from TimerFrameHost, so the view's timer and
// cursor requests land in a TimerHost that the test reads. The selection tool is one object shared
// by the views, while press point, last point, pending shape and scrolling flag belong to each
// view's own drag state. A drag has to run as press, moves, release, because the release is what
// resets that state.
std::unique_ptr<CBasicObj> MakeRect(const Rect& r) {
    auto obj = std::make_unique<CRectangle>();
    obj->SetRect(r);
    return obj;
}

// Counts the timers the view starts and stops.
class TimerHost : public test::FakeViewHost {
public:
    // Counts the request, keeps its interval and passes the callback on to the base, which stores
    // it in tick. StopTimer relies on that field to tell whether a timer is running.
    int StartTimer(int ms, std::function<void()> t) override {
        ++starts;
        period = ms;
        return test::FakeViewHost::StartTimer(ms, std::move(t));
    }
    void StopTimer(int id) override {
        // Must come before the base call, which empties tick. A stop with no timer running is
        // therefore not counted, so stops counts only timers that really ended.
        if (tick) ++stops;
        test::FakeViewHost::StopTimer(id);
    }
    void SetCursor(CursorShape shape) override { cursor = shape; }
    int starts = 0, stops = 0, period = 0;
    CursorShape cursor = CursorShape::Arrow;
};

class TimerFrameHost : public FrameHost {
public:
    void WorksheetsChanged() override {}
    ViewHost* ViewHostForNewView() override {
        // Each host is allocated on its own, so the raw pointer handed out stays valid when the
        // vector grows.
        hosts.push_back(std::make_unique<TimerHost>());
        return hosts.back().get();
    }
    std::vector<std::unique_ptr<TimerHost>> hosts;
};

struct ToolFixture {
    ToolFixture() {
        RegisterTextClasses();
        services = EngineServices{&prompter, &dialogs, &clipboard, &profile};
        doc = std::make_unique<CVorelData>(services);
        frame = std::make_unique<COFrame>(*doc, services, &frameHost);
        view = frame->CurrentView();
        // The host made for the frame's first view. at(0) throws if building the frame asked for
        // no host, so a test never runs on a null window.
        host = frameHost.hosts.at(0).get();
    }
    // The selection tool outlives the fixture, so it is reset while the view still exists: a
    // destructor body runs before the members are destroyed.
    ~ToolFixture() { CDrawTool::SelectTool()->ResetTool(view); }
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    MemoryClipboard clipboard;
    MemoryProfile profile;
    EngineServices services;
    TimerFrameHost frameHost;
    // Declared after the services and the frame host, with the frame after the document. Members
    // are destroyed in reverse order, so the frame goes first and the objects it was built on go
    // last.
    std::unique_ptr<CVorelData> doc;
    std::unique_ptr<COFrame> frame;
    CTableView* view = nullptr;
    TimerHost* host = nullptr;
};

TEST(DrawTool, TheToolListHoldsEachKindOnce) {
    struct Case {
        const char* className;
        const std::vector<int>* kinds;
    };
    const std::vector<int> select{0};
    const Case cases[] = {{"CSelectTool", &select},
                          {"CRectTool", &RectToolKinds()},
                          {"CLocateTool", &LocateToolKinds()},
                          {"CPolyLineTool", &PolyLineToolKinds()}};
    // The sum of the kind tables is compared with the length of the tool list, so a tool of some
    // further kind in the list would fail the test even though each lookup succeeds.
    std::size_t total = 0;
    for (const Case& c : cases) {
        for (int kind : *c.kinds) {
            CDrawTool* tool = CDrawTool::FindTool(kind);
            ASSERT_NE(tool, nullptr) << kind;
            EXPECT_STREQ(tool->ClassName(), c.className) << kind;
            EXPECT_EQ(tool->ToolKind, kind);
        }
        total += c.kinds->size();
    }
    EXPECT_EQ(CDrawTool::Tools().size(), total);  // 1 + 16 + 3 + 3
    // A kind that no tool has gives null, not a default tool.
    EXPECT_EQ(CDrawTool::FindTool(5), nullptr);
    // The text tool is every view's own and not in the list.
    FrameFixture f;
    CTextTool& text = f.frame->CurrentView()->TextTool();
    EXPECT_EQ(std::count(CDrawTool::Tools().begin(), CDrawTool::Tools().end(), &text), 0);
    EXPECT_EQ(f.frame->CurrentView()->CurrentTool(), CDrawTool::SelectTool());
}

TEST(DrawTool, LeavingTheClientAreaStartsTheTimerOnceAndComingBackStopsIt) {
    ToolFixture t;
    CTableView& view = *t.view;
    view.SetObjectMode(true);  // the selection tool: base press, move and release
    // The fake window is 1000 by 800 pixels, so this press is inside it: the mouse is captured but
    // no scrolling begins.
    view.OnLButtonDown(kMkLButton, Point{500, 400});
    EXPECT_TRUE(view.HasMouseCapture());
    EXPECT_EQ(t.host->starts, 0);
    view.OnMouseMove(kMkLButton, Point{500, 900});  // below the 800-pixel window
    // Still outside, so the running timer is kept and the count of starts stays at 1.
    view.OnMouseMove(kMkLButton, Point{500, 950});
    EXPECT_EQ(t.host->starts, 1);
    EXPECT_EQ(t.host->period, 100);
    EXPECT_TRUE(view.IsAutoScrolling());
    view.OnMouseMove(kMkLButton, Point{500, 300});  // inside again
    EXPECT_EQ(t.host->stops, 1);
    EXPECT_FALSE(view.IsAutoScrolling());
    view.OnMouseMove(kMkLButton, Point{-5, 300});  // out to the left: a new timer
    EXPECT_EQ(t.host->starts, 2);
    // A release outside the window must end both the scrolling and the capture, without a move
    // back inside first.
    view.OnLButtonUp(0, Point{-5, 300});
    EXPECT_FALSE(view.IsAutoScrolling());
    EXPECT_FALSE(view.HasMouseCapture());
    // Without the button nothing starts.
    view.OnMouseMove(0, Point{500, 900});
    // Still the 2 from the drag above; a move with no button held adds no start.
    EXPECT_EQ(t.host->starts, 2);
}

TEST(DrawTool, ADrawingCommandThenAFinishedDragLeavesTheSelectionTool) {
    ToolFixture t;
    CTableView& view = *t.view;
    // What a drawing command does: its shape number and its tool.
    view.Drag().CurrentShape = 2;
    view.SetCurrentTool(CDrawTool::FindTool(2));
    ASSERT_STREQ(view.CurrentTool()->ClassName(), "CRectTool");
    view.OnLButtonDown(kMkLButton, Point{300, 300});
    EXPECT_TRUE(view.Drag().ButtonDown);
    // Copied by value, because the drag state changes with the next events.
    const Point press = view.Drag().PressPoint;
    view.OnMouseMove(kMkLButton, Point{400, 380});
    EXPECT_NE(view.Drag().LastPoint, press);
    view.OnLButtonUp(0, Point{400, 380});
    // The finished drag clears the shape number as well as the tool, so the next press does not
    // draw again.
    EXPECT_EQ(view.Drag().CurrentShape, 0);
    EXPECT_EQ(view.CurrentTool(), CDrawTool::SelectTool());
    EXPECT_FALSE(view.Drag().ButtonDown);
    EXPECT_EQ(view.Drag().PressPoint, view.Drag().LastPoint);  // the release point
}

TEST(DrawTool, MoveCursorsFollowCaptureControlAndRubberBand) {
    ToolFixture t;
    CTableView& view = *t.view;
    view.SetObjectMode(true);
    CDrawTool* tool = view.CurrentTool();
    view.OnMouseMove(0, Point{500, 400});
    EXPECT_EQ(view.ToolCursor(), nullptr);  // no capture: the arrow
    view.OnLButtonDown(kMkLButton, Point{500, 400});
    view.Drag().DragMode = 2;
    // Sent straight to the tool with DragMode set by hand, so only the tool's choice of cursor is
    // tested. With Control held the choice is copy; without it, move.
    tool->OnMouseMove(&view, kMkLButton | kMkControl, 10, 10);
    EXPECT_STREQ(view.ToolCursor(), kCopyCursor);
    EXPECT_EQ(t.host->cursor, CursorShape::CopyText);
    tool->OnMouseMove(&view, kMkLButton, 10, 10);
    EXPECT_STREQ(view.ToolCursor(), kMovingCursor);
    view.Drag().DragMode = 1;  // a rubber band: the arrow
    tool->OnMouseMove(&view, kMkLButton, 10, 10);
    EXPECT_EQ(view.ToolCursor(), nullptr);
    // Put back before the release, so that the release does not act on a drag mode the test
    // forced.
    view.Drag().DragMode = 0;
    view.OnLButtonUp(0, Point{500, 400});
}

TEST(DrawTool, APressInOneViewLeavesTheDragOfAnotherViewAlone) {
    ToolFixture a, b;  // two documents, each with its own view
    CTableView& first = *a.view;
    CTableView& second = *b.view;
    first.SetObjectMode(true);
    second.SetObjectMode(true);
    ASSERT_EQ(first.CurrentTool(), second.CurrentTool());  // the one selection tool
    second.Drag().CurrentShape = 2;                        // a drawing command pending there

    first.OnLButtonDown(kMkLButton, Point{500, 400});
    first.OnMouseMove(kMkLButton, Point{500, 900});  // below the window: scrolling
    ASSERT_TRUE(first.Drag().ButtonDown);
    ASSERT_TRUE(first.Drag().AutoScrolling);
    const Point firstPress = first.Drag().PressPoint;
    const Point firstLast = first.Drag().LastPoint;
    // The two points must differ, or the later comparisons could not tell one from the other.
    ASSERT_NE(firstPress, firstLast);
    const DragState& other = second.Drag();
    EXPECT_FALSE(other.ButtonDown);
    EXPECT_FALSE(other.AutoScrolling);
    EXPECT_EQ(other.PressPoint, Point{});
    EXPECT_EQ(other.LastPoint, Point{});
    EXPECT_EQ(other.CurrentShape, 2);
    EXPECT_FALSE(second.IsAutoScrolling());

    // A press and release in the second view end its drag, not the first's.
    second.OnLButtonDown(kMkLButton, Point{300, 300});
    EXPECT_TRUE(second.Drag().ButtonDown);
    EXPECT_NE(second.Drag().PressPoint, firstPress);
    second.OnLButtonUp(0, Point{300, 300});
    EXPECT_FALSE(second.Drag().ButtonDown);
    // The shape pending since before the first view's press is cleared only by this view's own
    // release.
    EXPECT_EQ(second.Drag().CurrentShape, 0);
    EXPECT_TRUE(first.Drag().ButtonDown);
    EXPECT_TRUE(first.Drag().AutoScrolling);
    EXPECT_EQ(first.Drag().PressPoint, firstPress);
    EXPECT_EQ(first.Drag().LastPoint, firstLast);
    EXPECT_TRUE(first.IsAutoScrolling());
    first.OnLButtonUp(0, Point{500, 400});
    EXPECT_FALSE(first.Drag().ButtonDown);
}

TEST(DrawTool, ObjectModeCommandsAndTypingLeaveIt) {
    ToolFixture t;
    CTableView& view = *t.view;
    CommandState state;
    // On: the selection tool; its menu entry checked.
    ASSERT_TRUE(view.OnCommand(kCmdObjectMode));
    ASSERT_TRUE(view.OnUpdateCommand(kCmdObjectMode, state));
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(view.CurrentTool(), CDrawTool::SelectTool());
    // Off: the text tool, the selection cleared.
    auto rect = MakeRect(Rect{100, 100, 300, 300});
    // The page takes ownership and returns a plain pointer; the selection holds that pointer
    // without owning the object.
    CBasicObj* obj = view.CurrentPage()->AddObject(std::move(rect));
    view.Selection().push_back(obj);
    ASSERT_TRUE(view.OnCommand(kCmdObjectMode));
    view.OnUpdateCommand(kCmdObjectMode, state);
    EXPECT_FALSE(state.checked);
    EXPECT_TRUE(view.IsTextToolCurrent());
    EXPECT_TRUE(view.Selection().empty());
    // "选择对象": the selection tool, not in a protected document.
    ASSERT_TRUE(view.OnCommand(kCmdSelectObjects));
    EXPECT_EQ(view.CurrentTool(), CDrawTool::SelectTool());
    // Typing with nothing selected leaves object-selection mode.
    view.OnCommand(kCmdObjectMode);
    // The command toggles, so this holds only if the select command before it changed the tool and
    // left the mode off.
    ASSERT_TRUE(view.ObjectMode());
    // The length is given so that the zero byte is part of the text; built from the literal alone,
    // the string would end after the letter.
    view.TypeText(GbkString::FromBytes(std::string("a\0", 2)));
    EXPECT_FALSE(view.ObjectMode());
    EXPECT_TRUE(view.IsTextToolCurrent());
    // Protection both stops the command from changing the tool and disables its menu entry.
    t.doc->ProtectType = 1;
    view.OnCommand(kCmdSelectObjects);
    EXPECT_TRUE(view.IsTextToolCurrent());
    view.OnUpdateCommand(kCmdSelectObjects, state);
    EXPECT_FALSE(state.enabled);
}

TEST(DrawTool, APressOnAFloatingObjectGoesToTheSelectionTool) {
    ToolFixture t;
    CTableView& view = *t.view;
    CBasicObj* obj = view.CurrentPage()->AddObject(MakeRect(Rect{100, 100, 600, 600}));
    view.SetCurrentTool(&view.TextTool());
    // The mouse handlers take desk coordinates, so the page point is converted first. It lies
    // inside the rectangle, which spans 100 to 600 both ways.
    const Point desk = view.PageToDesk(0, Point{300, 300});
    view.OnLButtonDown(kMkLButton, desk);
    EXPECT_EQ(view.CurrentTool(), CDrawTool::SelectTool());
    ASSERT_EQ(view.Selection().size(), 1u);
    EXPECT_EQ(view.Selection()[0], obj);
    view.OnLButtonUp(0, desk);
    // A press on the body text hands over to the text tool again.
    const Point text = view.PageToDesk(0, Point{900, 900});
    view.OnLButtonDown(kMkLButton, text);
    EXPECT_TRUE(view.IsTextToolCurrent());
    EXPECT_TRUE(view.Selection().empty());
    view.OnLButtonUp(0, text);
}

}  // namespace
}  // namespace corvane
