// The object base: handle points, the rotation rule, protection refusals,
// hit-testing on a page with the AltSel rule, groups, SetRect vs SetRectRaw,
// and outlines and handles that leave the caller's canvas as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/group_obj.h"
#include "document/object_view.h"
#include "document/table_page.h"
#include "document/tests/test_support.h"
#include "platform/recording_canvas.h"

namespace corvane {
namespace {

// A view at 100 % and 96 dpi whose pages stand at the desk origin.
class FakeObjectView : public ObjectView {
public:
    int Zoom() const override { return 100; }
    int Dpi() const override { return 96; }
    // Converts at the same 100 % and 96 dpi that Zoom and Dpi report, so expected values can be
    // worked out by hand: at 254 units to the inch, 3 pixels are 3 * 254 / 96 = 7.9, rounded to 8
    // units.
    int ToDevice(int units) const override { return UnitsToPixels(units, 100, 96); }
    int ToUnits(int pixels) const override { return PixelsToUnits(pixels, 100, 96); }
    Point PageOrigin(int) const override { return {}; }
    int CurrentPageIndex() const override { return 0; }
    ViewHost* Host() const override { return nullptr; }
    CWorkForm* WorkForm() const override { return nullptr; }
    int ProtectType() const override { return protect; }
    AppProfile* Profile() const override { return const_cast<MemoryProfile*>(&profile); }
    bool IsAltDown() const override { return alt; }
    bool IsSelected(const CBasicObj*) const override { return false; }
    void SetDocumentModified() override { ++modified; }
    void ReflowBodyText(int) override { ++reflows; }

    int protect = 0;
    bool alt = false;
    int modified = 0;
    int reflows = 0;
    MemoryProfile profile;
};

// The test passes its fake view through the CTableView* parameter.
CTableView* AsView(FakeObjectView& v) {
    return reinterpret_cast<CTableView*>(&v);
}
ObjectView* Resolve(CTableView* view) {
    // The pointer must go back to FakeObjectView, the type AsView started from, before it becomes
    // an ObjectView. A direct cast to the base would skip the compiler's own base conversion.
    return reinterpret_cast<FakeObjectView*>(view);
}

// Stores the rotation just as it is given, without bringing it into a range, so a test sees the
// exact number the base class computed. CanRotate is what opens handle 10; a plain CBasicObj
// refuses it.
class Rotatable : public CBasicObj {
public:
    using CBasicObj::CBasicObj;
    bool CanRotate() const override { return true; }
    void SetRotation(int v) override { rotation = v; }
    int GetRotation() const override { return rotation; }
    int rotation = 0;
};

class ObjectBehaviour : public ::testing::Test {
protected:
    // The resolver must be in place before a test hands `view` to the object code: that pointer
    // leads to no real CTableView, and Resolve turns it back into the fake.
    void SetUp() override { SetObjectViewResolver(&Resolve); }
    FakeObjectView fake;
    CTableView* view = AsView(fake);
};

TEST_F(ObjectBehaviour, HandlePointsAndRotationHandle) {
    Rotatable obj(Rect{100, 200, 300, 600});
    // The points run from the top left corner down the left side, along the bottom, up the right
    // side and back along the top. Even numbers are the middles of sides, such as 2 at y = (200 +
    // 600) / 2 = 400.
    const struct {
        int index;
        bool exists;
        Point p;
    } cases[] = {
        {1, true, {100, 200}}, {2, true, {100, 400}}, {3, true, {100, 600}}, {4, true, {200, 600}},
        {5, true, {300, 600}}, {6, true, {300, 400}}, {7, true, {300, 200}}, {8, true, {200, 200}},
        {9, false, {}},        {11, false, {}},       {0, false, {}},
    };
    for (const auto& c : cases) {
        Point p;
        EXPECT_EQ(obj.GetHandlePoint(view, c.index, p), c.exists) << c.index;
        if (c.exists) {
            EXPECT_EQ(p, c.p) << c.index;
        }
    }
    // m = (200 / 2) * 3 / 4 = 75; rotation 89: a = 360 - ((89 - 179 + 450) mod 360) = 360,
    // straight up; rotation 179: a = 270, to the left.
    Point p;
    obj.rotation = 89;
    // The handle stands 75 units from the centre (200, 400): straight up gives y = 400 - 75 = 325,
    // and to the left x = 200 - 75 = 125.
    ASSERT_TRUE(obj.GetHandlePoint(view, 10, p));
    EXPECT_EQ(p, (Point{200, 325}));
    obj.rotation = 179;
    ASSERT_TRUE(obj.GetHandlePoint(view, 10, p));
    EXPECT_EQ(p, (Point{125, 400}));
    CBasicObj plain(Rect{100, 200, 300, 600});
    EXPECT_FALSE(plain.GetHandlePoint(view, 10, p));

    // Hit within 3 pixels (8 units at 100 % / 96 dpi) of a handle.
    EXPECT_EQ(obj.HitTest(view, Point{307, 193}, true), 7);
    EXPECT_EQ(obj.HitTest(view, Point{310, 200}, true), 0);
    EXPECT_EQ(obj.HitTest(view, Point{300, 200}, false), 0);
}

// The expected values are the angle of the point seen from the centre, anticlockwise from the
// right, plus one degree, in tenths: 0 gives 10 and 90 gives 910. Past half a turn 3600 comes off:
// 180 gives 1810 - 3600 = -1790, and 270 gives 2710 - 3600 = -890.
TEST_F(ObjectBehaviour, RotationAngleRuleThroughHandle10) {
    const struct {
        Point at;
        int tenths;
    } cases[] = {
        {{500, 400}, 10},
        {{200, 100}, 910},
        {{-100, 400}, -1790},
        {{200, 700}, -890},
    };
    for (const auto& c : cases) {
        Rotatable obj(Rect{100, 300, 300, 500});  // centre (200, 400)
        obj.ResizeByHandle(10, c.at, view);
        EXPECT_EQ(obj.rotation, c.tenths) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ObjectBehaviour, ResizeEdgesAndRefusals) {
    const struct {
        int handle;
        Rect expected;
    } cases[] = {
        {2, {50, 100, 300, 400}},  {3, {50, 100, 300, 450}},  {4, {100, 100, 300, 450}},
        {5, {100, 100, 350, 450}}, {6, {100, 100, 350, 400}}, {7, {100, 50, 350, 400}},
        {8, {100, 50, 300, 400}},  {1, {50, 50, 300, 400}},
    };
    for (const auto& c : cases) {
        CBasicObj obj(Rect{100, 100, 300, 400});
        // The point lies 50 units outside the rectangle on both axes, even for handles that move
        // one edge. Handle 2 gets (50, 50): left goes to 50, and top staying at 100 shows that y
        // was ignored.
        Point p{c.handle == 5 || c.handle == 6 || c.handle == 7 ? 350 : 50,
                c.handle == 3 || c.handle == 4 || c.handle == 5 ? 450 : 50};
        obj.ResizeByHandle(c.handle, p, view);
        EXPECT_EQ(obj.GetRect(), c.expected) << c.handle;
    }
    CBasicObj obj(Rect{100, 100, 300, 400});
    fake.protect = 2;  // form-fill: no resize, but moving is allowed
    obj.ResizeByHandle(5, Point{500, 500}, view);
    EXPECT_EQ(obj.GetRect(), (Rect{100, 100, 300, 400}));
    obj.MoveBy(view, 10, 0);
    EXPECT_EQ(obj.GetLeft(), 110);
    fake.protect = 1;  // read-only: no move
    obj.MoveBy(view, 10, 0);
    EXPECT_EQ(obj.GetLeft(), 110);
    // Protection is lifted first so that the lock alone can account for the refusals. The final
    // rectangle holds just the one move that went through: 100 + 10 = 110 and 300 + 10 = 310.
    fake.protect = 0;
    obj.SetLock(kLocked);
    obj.MoveBy(view, 10, 0);
    obj.ResizeByHandle(5, Point{500, 500}, view);
    EXPECT_EQ(obj.GetRect(), (Rect{110, 100, 310, 400}));

    // A wrapping top-level object flows its page's body text again.
    CBasicObj wrap(Rect{0, 0, 10, 10});
    wrap.SetWrapMode(1);
    const int before = fake.reflows;
    wrap.MoveBy(view, 5, 5);
    EXPECT_EQ(fake.reflows, before + 1);
}

TEST_F(ObjectBehaviour, SetRectNormalisesSetRectRawKeeps) {
    CBasicObj obj;
    obj.SetRect(300, 400, 100, 200);
    EXPECT_EQ(obj.GetRect(), (Rect{100, 200, 300, 400}));
    // The raw form leaves left greater than right and top greater than bottom, so code that reads
    // such a rectangle cannot count on a positive width: right - left is -200 here.
    obj.SetRectRaw(300, 400, 100, 200);
    EXPECT_EQ(obj.GetRect(), (Rect{300, 400, 100, 200}));
    EXPECT_EQ(obj.GetHandleCount(), 11);
    EXPECT_EQ(obj.GetHandleCursor(2), CursorShape::SizeWE);
    EXPECT_EQ(obj.GetHandleCursor(7), CursorShape::SizeNESW);
    EXPECT_EQ(obj.GetHandleCursor(8), CursorShape::SizeNS);
    EXPECT_EQ(obj.GetHandleCursor(5), CursorShape::SizeNWSE);
    EXPECT_EQ(obj.GetHandleCursor(2000), CursorShape::Move);
    // Lengths are shown in millimetres from units of a tenth: left 125 reads as 12.5, and the
    // width 625 - 125 = 500 as 50.0.
    CBasicObj pos(Rect{125, 40, 625, 1040});
    EXPECT_EQ(pos.GetPositionText().ToUtf8(), "左上角:(12.5,4.0), 宽度: 50.0, 高度: 100.0 毫米");
}

TEST_F(ObjectBehaviour, PageHitTestingFollowsAltSel) {
    CTablePage page;
    // The page owns both objects, and the returned pointers are borrowed from it. (60, 60) lies in
    // both rectangles and (10, 10) in the lower one alone, which separates the stacking order from
    // the AltSel rule.
    CBasicObj* below = page.AddObject(std::make_unique<CBasicObj>(Rect{0, 0, 100, 100}));
    below->SetBelowText();
    CBasicObj* above = page.AddObject(std::make_unique<CBasicObj>(Rect{50, 50, 150, 150}));
    EXPECT_EQ(page.ObjectAt(view, Point{60, 60}), above);
    EXPECT_EQ(page.ObjectAt(view, Point{10, 10}), nullptr);  // AltSel defaults to 1
    fake.alt = true;
    EXPECT_EQ(page.ObjectAt(view, Point{10, 10}), below);
    fake.alt = false;
    // Alt is released before this, so the setting alone must make the object below the text
    // reachable.
    fake.profile.SetInt("Settings", "AltSel", 0);
    EXPECT_EQ(page.ObjectAt(view, Point{10, 10}), below);
    EXPECT_EQ(page.ObjectAt(view, Point{60, 60}), above);  // above-text first
    EXPECT_EQ(page.ObjectAt(view, Point{500, 500}), nullptr);
}

TEST_F(ObjectBehaviour, GroupStoresChildrenRelativeAndKeepsAspectOnResize) {
    CGroupObj group;
    auto a = std::make_unique<CBasicObj>(Rect{500, 400, 700, 600});
    a->SetLock(kAbsolutelyLocked);
    CBasicObj* first = group.AddChild(std::move(a));
    group.AddChild(std::make_unique<CBasicObj>(Rect{600, 500, 900, 800}));
    // The group's rectangle is the union of its children, and a child is then measured from the
    // group's corner: 500 - 500 = 0 and 700 - 500 = 200.
    EXPECT_EQ(group.GetRect(), (Rect{500, 400, 900, 800}));
    EXPECT_EQ(first->GetRect(), (Rect{0, 0, 200, 200}));
    EXPECT_EQ(first->GetLock(), kUnlocked);  // lock -2 on grouping

    // 400 x 400; dragging the right edge to 1100 makes it 600 x 600 at 150 %.
    group.ResizeByHandle(6, Point{1100, 600}, view);
    EXPECT_FLOAT_EQ(group.Scale, 150.0f);
    EXPECT_EQ(group.GetBoundRect(), (Rect{500, 400, 1100, 1000}));
    EXPECT_EQ(first->GetRect(), (Rect{0, 0, 200, 200}));  // children keep their size
    // Dragging the left edge keeps the right edge.
    group.ResizeByHandle(2, Point{800, 600}, view);
    EXPECT_EQ(group.GetBoundRect().right, 1100);
    EXPECT_EQ(group.GetBoundRect().Width(), 300);
}

// The outlines and handles set their pen, brush and raster operation inside a
// Save/Restore pair: the caller's canvas comes back as it was handed over
// (an exclusive-or pen left behind would invert whatever is drawn next).
TEST_F(ObjectBehaviour, OutlinesAndHandlesRestoreTheCanvas) {
    Rotatable obj(Rect{100, 200, 300, 600});
    const struct {
        const char* name;
        std::function<void(Canvas&)> draw;
    } cases[] = {
        {"move", [&](Canvas& c) { obj.DrawMoveOutline(20, 30, view, c); }},
        {"resize",
         [&](Canvas& c) {
             obj.DrawResizeOutline(5, Point{400, 700}, view, c);
         }},
        {"rotate",
         [&](Canvas& c) {
             obj.DrawResizeOutline(CBasicObj::kRotationHandle, Point{500, 400}, view, c);
         }},
        {"handles", [&](Canvas& c) { obj.DrawHandles(view, c, 0, false); }},
        {"inner handles", [&](Canvas& c) { obj.DrawHandles(view, c, 0, true); }},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        c.draw(canvas);
        int depth = 0, drawn = 0;
        for (const std::string& line : canvas.lines()) {
            // Recorded lines are sorted by their text: Save and Restore change the depth, a line
            // beginning with Set changes canvas state, and the rest counts as drawing.
            if (line == "Save") {
                ++depth;
            } else if (line == "Restore") {
                --depth;
                ASSERT_GE(depth, 0) << c.name << "\n" << canvas.Text();
            } else if (line.rfind("Set", 0) == 0) {
                EXPECT_GT(depth, 0) << c.name << ": " << line << " outside Save/Restore\n"
                                    << canvas.Text();
            } else {
                ++drawn;
            }
        }
        EXPECT_EQ(depth, 0) << c.name << "\n" << canvas.Text();
        // Without this check an outline that draws nothing would pass, since it sets no state and
        // ends at depth 0.
        EXPECT_GT(drawn, 0) << c.name;
    }
}

}  // namespace
}  // namespace corvane
