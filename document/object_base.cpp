/*
 * Implements the shared behaviour of document objects: their rectangle, the children they own, and
 * selection, moving and resizing with the mouse, plus the fill of filled objects. A rectangle is
 * held in the coordinates of the object's parent; adding the ancestors' corners gives page units,
 * which the view turns into pixels, and the page origin is added last. A geometry change checks
 * lock and protection, invalidates the old area, changes the rectangle and then repaints, reflows
 * text and marks the document modified. Children, wrapping and page data sit in a placement record
 * that is created only when needed.
 */
#include "document/object_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/filled_obj.h"
#include "document/object_view.h"
#include "document/texts.h"

namespace corvane {

// Popping one by one fixes the order of destruction, which destroying the list as a whole would
// leave to the library.
CBasicObj::~CBasicObj() {
    if (placement_)
        while (!placement_->children.empty()) placement_->children.pop_back();  // last to first
}

// The setters below come through here, so an edge moved past its opposite swaps with it: with left
// 10 and right 50, SetLeft(70) gives 50 to 70.
void CBasicObj::SetRect(int l, int t, int r, int b) {
    rect_ = Rect{l, t, r, b}.Normalized();
}
void CBasicObj::SetLeft(int v) {
    SetRect(v, rect_.top, rect_.right, rect_.bottom);
}
void CBasicObj::SetTop(int v) {
    SetRect(rect_.left, v, rect_.right, rect_.bottom);
}
void CBasicObj::SetRight(int v) {
    SetRect(rect_.left, rect_.top, v, rect_.bottom);
}
void CBasicObj::SetBottom(int v) {
    SetRect(rect_.left, rect_.top, rect_.right, v);
}
void CBasicObj::OffsetRect(int dx, int dy) {
    SetRect(rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy);
}
Rect CBasicObj::GetBoundRect() const {
    return GetRect();
}
// Centre of the bound rectangle, not the stored one. Halves are truncated: edges 10 and 15 give
// 12.
Point CBasicObj::GetCenter() const {
    Rect b = GetBoundRect();
    return Point{b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
}
// Moves the edges as they stand, whereas OffsetRect goes through SetRect and normalizes them.
void CBasicObj::Offset(int dx, int dy) {
    rect_ = rect_.Offset(dx, dy);
}
void CBasicObj::Normalize() {
    rect_ = rect_.Normalized();
}

// One shared constant record, so objects without a placement of their own can be read or compared
// without allocating one.
const CBasicObj::Placement& CBasicObj::DefaultPlacement() {
    static const Placement placement;
    return placement;
}

// Default distances on an object without a placement change nothing, so no record is created. An
// existing record is written even then, as it may hold other distances.
void CBasicObj::SetWrapDistances(const Rect& d) {
    if (placement_ || !(d == DefaultPlacement().wrap)) Place().wrap = d;
}

// Copies neither children, parent, activity nor page; CloneBaseInto adds those a clone needs. When
// only this object has a placement, the other's defaults overwrite its wrapping.
void CBasicObj::CopyFrom(const CBasicObj& other) {
    rect_ = other.rect_;
    lockState_ = other.lockState_;
    noPrint_ = other.noPrint_;
    if (other.placement_ || placement_) {
        Placement& p = Place();
        const Placement& o = other.Placed();
        p.wrapMode = o.wrapMode;
        p.wrap = o.wrap;
        p.aboveText = o.aboveText;
    }
}

// Expects a fresh target, since the children are appended to whatever it already holds. The
// selection among the children is not carried over.
void CBasicObj::CloneBaseInto(CBasicObj& to) const {
    to.CopyFrom(*this);
    if (placement_ || to.placement_) {
        Placement& p = to.Place();
        p.active = placement_ ? placement_->active : 0;
        p.pageIndex = GetPageIndex();
        p.pageRef = GetPageRef();
    }
    // The copies are pushed directly instead of through AddChild, which could shift them; a
    // group's AddChild even expects the coordinates of the group's parent, while these are already
    // relative. The virtual Clone() keeps each child's class.
    for (const auto& child : Children()) {
        std::unique_ptr<CBasicObj> copy = child->Clone();
        copy->SetParent(&to);
        to.Children().push_back(std::move(copy));
    }
}

std::unique_ptr<CBasicObj> CBasicObj::Clone() const {
    auto copy = std::make_unique<CBasicObj>();
    CloneBaseInto(*copy);
    return copy;
}

// An absolute lock gives way only to kForceUnlock; an ordinary kUnlocked leaves it in place.
void CBasicObj::SetLock(int v) {
    if (v == kForceUnlock) {
        lockState_ = kUnlocked;
        return;
    }
    if (lockState_ != kAbsolutelyLocked) lockState_ = v;
}

// Takes ownership and returns the child, or null for null. A child already in the list is returned
// without a second entry or a shift.
CBasicObj* CBasicObj::AddChild(std::unique_ptr<CBasicObj> child) {
    if (!child) return nullptr;
    for (const auto& c : Children()) {
        if (c.get() == child.get()) {
            // Already ours: the second owner must not destroy it.
            return child.release();
        }
    }
    CBasicObj* raw = child.get();
    Children().push_back(std::move(child));
    raw->SetParent(this);
    // A child that starts beyond this object's size is pulled back to the edge with its size kept:
    // in a parent 100 high, top 130 becomes 0, while top 100 stays.
    Size size = GetSize();
    if (raw->GetTop() > size.cy) raw->OffsetRect(0, -raw->GetTop());
    if (raw->GetLeft() > size.cx) raw->OffsetRect(-raw->GetLeft(), 0);
    return raw;
}

CBasicObj* CBasicObj::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(Children().size())) return nullptr;
    return Children()[static_cast<std::size_t>(i)].get();
}

// Hands ownership to the caller. When the child is not found the result is null and formerIndex is
// -1; otherwise formerIndex tells where it stood, so it can be put back there.
std::unique_ptr<CBasicObj> CBasicObj::RemoveChild(CTableView* view, CBasicObj* child,
                                                  int* formerIndex) {
    if (formerIndex) *formerIndex = -1;
    if (!placement_) return nullptr;
    ChildList& children = placement_->children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            std::unique_ptr<CBasicObj> taken = std::move(children[i]);
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            if (placement_) {
                // The selection holds plain pointers, so the child must leave it too, or the
                // pointer would outlive the child once the caller destroys it.
                auto& selected = placement_->selectedChildren;
                selected.erase(std::remove(selected.begin(), selected.end(), child),
                               selected.end());
            }
            if (formerIndex) *formerIndex = static_cast<int>(i);
            return taken;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<CBasicObj>> CBasicObj::RemoveAllChildren() {
    if (!placement_) return {};
    placement_->selectedChildren.clear();
    ChildList taken = std::move(placement_->children);
    // A moved-from list is only guaranteed to be valid, not empty, hence the explicit clear.
    placement_->children.clear();
    return taken;
}

// --- handles, hit-testing, move and resize --------------------------------------

namespace {
constexpr Colour kRotationHandleColour = 0x64F078;
constexpr double kPi = 3.14159265358979323846;

// A rectangle in page units to page-relative device pixels.
Rect ToPageDevice(const ObjectView& v, const Rect& r) {
    return Rect{v.ToDevice(r.left), v.ToDevice(r.top), v.ToDevice(r.right), v.ToDevice(r.bottom)};
}
Point ToPageDevice(const ObjectView& v, Point p) {
    return Point{v.ToDevice(p.x), v.ToDevice(p.y)};
}

// The four corners of r rotated by `degrees` (counter-clockwise on screen)
// about its centre.
std::vector<Point> RotatedCorners(const Rect& r, double degrees) {
    const double cx = r.left + (r.right - r.left) / 2.0;
    const double cy = r.top + (r.bottom - r.top) / 2.0;
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    std::vector<Point> out;
    const Point corners[4] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (Point p : corners) {
        const double dx = p.x - cx, dy = p.y - cy;
        // y grows downwards: counter-clockwise on screen is (x c + y s, -x s + y c).
        out.push_back(
            Point{static_cast<int>(cx + dx * c + dy * s), static_cast<int>(cy - dx * s + dy * c)});
    }
    out.push_back(out.front());
    return out;
}
}  // namespace

// Starts at the parent, as the object's own corner is already part of its rectangle. A parent at
// (100, 50) inside a group at (10, 20) gives (110, 70); a top-level object gives (0, 0).
Point CBasicObj::AncestorOffset() const {
    Point offset;
    for (const CBasicObj* p = parent_; p; p = p->parent_) {
        offset.x += p->GetLeft();
        offset.y += p->GetTop();
    }
    return offset;
}

// The page is taken from the outermost ancestor; a nested object's own page index is not
// consulted.
int CBasicObj::OwnerPageIndex() const {
    const CBasicObj* top = this;
    while (top->parent_) top = top->parent_;
    return top->GetPageIndex();
}

bool CBasicObj::GetHandlePoint(CTableView* view, int index, Point& point) const {
    return HandlePointOfRect(GetRect(), index, point);
}

// Handles 1 to 8 run counter-clockwise on screen from the top-left corner, with even numbers on
// the edge midpoints. Returns false for a number without a handle and for rotation on an object
// that cannot rotate; point is then left unchanged.
bool CBasicObj::HandlePointOfRect(const Rect& r, int index, Point& point) const {
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    switch (index) {
        case 1:
            point = {r.left, r.top};
            return true;
        case 2:
            point = {r.left, cy};
            return true;
        case 3:
            point = {r.left, r.bottom};
            return true;
        case 4:
            point = {cx, r.bottom};
            return true;
        case 5:
            point = {r.right, r.bottom};
            return true;
        case 6:
            point = {r.right, cy};
            return true;
        case 7:
            point = {r.right, r.top};
            return true;
        case 8:
            point = {cx, r.top};
            return true;
        case kRotationHandle: {
            if (!CanRotate()) return false;
            // The handle lies on a circle of three quarters of half the width: a width of 200
            // gives 75.
            const int m = ((r.right - r.left) / 2) * 3 / 4;
            // For GetRotation() 0 this gives 271, so the angle below is 89 degrees clockwise from
            // the top and the handle sits almost level, right of the centre. For 90 it gives 1, so
            // the handle is almost straight above: the handle turns counter-clockwise.
            int turn = (GetRotation() - 179 + 450) % 360;
            // The remainder keeps the sign of its operand: a rotation of -300 gives -29, corrected
            // to 331.
            if (turn < 0) turn += 360;
            const double a = (360 - turn) * kPi / 180.0;
            point = {cx + static_cast<int>(m * std::sin(a)),
                     cy - static_cast<int>(m * std::cos(a))};
            return true;
        }
        default:
            return false;
    }
}

// Handle points are in the parent's coordinates and no ancestor offset is added, so for a nested
// object the canvas origin must stand at the parent's corner. Locked buttons show no handles.
void CBasicObj::DrawHandles(CTableView* view, Canvas& canvas, int mode, bool inner) {
    ObjectView* v = ObjectViewOf(view);
    if (!v || (IsButton() && GetLock() != kUnlocked)) return;
    const bool small = inner && !HasFullSizeInnerHandles();
    // The rotation handle's pen and brush stay with the handles.
    canvas.Save();
    for (int i = 1; i <= GetHandleCount(); ++i) {
        Point p;
        if (!GetHandlePoint(view, i, p)) continue;
        const Point d = ToPageDevice(*v, p);
        if (i == kRotationHandle) {
            canvas.SetPen(Pen{kRotationHandleColour, 1, PenStyle::Solid});
            canvas.SetBrush(Brush{false, kRotationHandleColour, 99});
            canvas.DrawEllipse(Rect{d.x - 3, d.y - 3, d.x + 3, d.y + 3});
        } else if (small) {
            // Five pixels square around the point, against seven for the full size. Because the
            // squares are inverted, drawing them a second time at the same place removes them.
            canvas.InvertRect(Rect{d.x - 2, d.y - 2, d.x + 3, d.y + 3});
        } else {
            canvas.InvertRect(Rect{d.x - 3, d.y - 3, d.x + 4, d.y + 4});
        }
    }
    canvas.Restore();
}

// The base class has no content of its own to paint, only the handles of a selected object, and
// those stay off paper.
void CBasicObj::Draw(CTableView* view, Canvas& canvas) {
    ObjectView* v = ObjectViewOf(view);
    if (!v || canvas.IsPrinting() || !v->IsSelected(this)) return;
    DrawHandles(view, canvas, 0, false);
}

// Drawn with XOR, so a second call with the same offsets erases the outline. The canvas origin
// must be the page's, since the ancestors' offset is added here.
void CBasicObj::DrawMoveOutline(int dx, int dy, CTableView* view, Canvas& canvas) {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return;
    const Point o = AncestorOffset();
    const Rect r = GetRect().Offset(dx + o.x, dy + o.y);
    canvas.Save();
    canvas.SetRasterOp(RasterOp::XorPen);
    canvas.SetPen(Pen{0xFFFFFF, 1, PenStyle::Dot});
    canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
    canvas.DrawRect(ToPageDevice(*v, r).Normalized());
    canvas.Restore();
}

void CBasicObj::DrawResizeOutline(int handle, Point point, CTableView* view, Canvas& canvas) {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return;
    const Point o = AncestorOffset();
    canvas.Save();
    canvas.SetRasterOp(RasterOp::XorPen);
    canvas.SetPen(Pen{0xFFFFFF, 1, PenStyle::Dot});
    canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
    // The angle is computed from the point in the parent's coordinates, while the rectangle is
    // shifted to page units for drawing; shifting the point too would count the ancestors twice.
    if (handle == kRotationHandle) {
        std::vector<Point> corners =
            RotatedCorners(GetRect().Offset(o.x, o.y), RotationAngleAt(point));
        for (Point& p : corners) p = ToPageDevice(*v, p);
        canvas.DrawPolyline(corners);
    } else {
        canvas.DrawRect(ToPageDevice(*v, ResizedRect(handle, point).Offset(o.x, o.y)).Normalized());
    }
    canvas.Restore();
}

Rect CBasicObj::ResizedRect(int handle, Point p) const {
    return ApplyHandle(GetRect(), handle, p);
}

// Moves only the edges the handle belongs to; handle 1 and unlisted numbers move the top-left
// corner. The result may be reversed and is normalized by the callers: (0, 0, 100, 50) with handle
// 5 at (-20, 80) gives right -20, which SetRect turns into (-20, 0, 0, 80).
Rect CBasicObj::ApplyHandle(Rect r, int handle, Point p) {
    switch (handle) {
        case 2:
            r.left = p.x;
            break;
        case 3:
            r.left = p.x;
            r.bottom = p.y;
            break;
        case 4:
            r.bottom = p.y;
            break;
        case 5:
            r.right = p.x;
            r.bottom = p.y;
            break;
        case 6:
            r.right = p.x;
            break;
        case 7:
            r.right = p.x;
            r.top = p.y;
            break;
        case 8:
            r.top = p.y;
            break;
        default:
            r.left = p.x;
            r.top = p.y;
            break;
    }
    return r;
}

// Angle of p about the centre, both in the parent's coordinates, with y negated because it grows
// downwards. One degree is added, then the value is wrapped and truncated to -179 to 180: a point
// level with the centre on its right gives 1, one straight above it 91.
int CBasicObj::RotationAngleAt(Point p) const {
    const Point c = GetCenter();
    double a =
        std::atan2(-static_cast<double>(p.y - c.y), static_cast<double>(p.x - c.x)) * 180.0 / kPi;
    a += 1.0;
    while (a >= 181.0) a -= 360.0;
    while (a < -179.0) a += 360.0;
    return static_cast<int>(a);
}

namespace {
// After a move or resize: repaint and flow the body text around a wrapping
// top-level object again; the document is modified.
void AfterGeometryChange(CBasicObj& obj, ObjectView& v, CTableView* view) {
    CBasicObj* parent = obj.GetParent();
    if (parent && obj.CanRotate())
        parent->Invalidate(view, true);
    else
        obj.Invalidate(view, true);
    if (!parent && obj.GetWrapMode() != 0) v.ReflowBodyText(obj.GetPageIndex());
    v.SetDocumentModified();
}
}  // namespace

// Refuses silently when the object is locked or the document read-only. Without an object view the
// rectangle still moves, but nothing is repainted or marked modified.
void CBasicObj::MoveBy(CTableView* view, int dx, int dy) {
    ObjectView* v = ObjectViewOf(view);
    if (GetLock() != kUnlocked) return;
    if (v && v->ProtectType() == kReadOnly) return;
    // Must come before OffsetRect, while the bound rectangle still describes the area being left.
    if (v) Invalidate(view, true);
    OffsetRect(dx, dy);
    if (v) AfterGeometryChange(*this, *v, view);
}

// Stricter than MoveBy: any protection other than kNotProtected forbids resizing, whereas moving
// is stopped only by kReadOnly.
bool CBasicObj::CanResize(CTableView* view) const {
    ObjectView* v = ObjectViewOf(view);
    return GetLock() == kUnlocked && !(v && v->ProtectType() != kNotProtected);
}

// The point is in the parent's coordinates, like the rectangle. RotationAngleAt gives whole
// degrees and SetRotation receives ten times that: 91 becomes 910.
void CBasicObj::ResizeByHandle(int handle, Point point, CTableView* view) {
    if (!CanResize(view)) return;
    Invalidate(view, true);
    if (handle == kRotationHandle)
        SetRotation(RotationAngleAt(point) * 10);
    else
        SetRect(ResizedRect(handle, point));
    FinishResize(view);
}

void CBasicObj::FinishResize(CTableView* view) {
    if (ObjectView* v = ObjectViewOf(view)) AfterGeometryChange(*this, *v, view);
}

// Returns the number of the handle under the point, or 0 for none; the object's body is not tested
// here. Where handles of a small object overlap, the lowest number wins.
int CBasicObj::HitTest(CTableView* view, Point point, bool handles) {
    if (!handles) return 0;
    ObjectView* v = ObjectViewOf(view);
    // Three pixels converted to page units, so the catch area stays the same on screen at
    // different zooms.
    const int tolerance = v ? v->ToUnits(3) : 3;
    for (int i = 1; i <= GetHandleCount(); ++i) {
        Point h;
        if (!GetHandlePoint(view, i, h)) continue;
        if (std::abs(point.x - h.x) <= tolerance && std::abs(point.y - h.y) <= tolerance) return i;
    }
    return 0;
}

// Compares in the parent's coordinates without an ancestor offset, so rect must be given in them
// as well.
bool CBasicObj::Intersects(CTableView* view, const Rect& rect) {
    return GetBoundRect().Normalized().Intersects(rect.Normalized());
}

// Opposite handles share a cursor; the diagonal pair 1 and 5 falls to the default.
CursorShape CBasicObj::GetHandleCursor(int handle) const {
    switch (handle) {
        case 2:
        case 6:
            return CursorShape::SizeWE;
        case 3:
        case 7:
            return CursorShape::SizeNESW;
        case 4:
        case 8:
            return CursorShape::SizeNS;
        case kRotationHandle:
            return CursorShape::Rotate;
        case 11:
        case kBodyHandle:
            return CursorShape::Move;
        default:
            return CursorShape::SizeNWSE;
    }
}

Rect CBasicObj::GetDeviceRect(CTableView* view) const {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return Rect{};
    // The ancestors' offset is in page units and must be added before the conversion; the page
    // origin is in pixels and must follow it.
    const Point o = AncestorOffset();
    const Point origin = v->PageOrigin(OwnerPageIndex());
    return ToPageDevice(*v, GetBoundRect().Normalized().Offset(o.x, o.y))
        .Offset(origin.x, origin.y);
}

void CBasicObj::InvalidateRect(CTableView* view, const Rect& rect) {
    ObjectView* v = ObjectViewOf(view);
    if (!v || !v->Host()) return;
    const Point o = AncestorOffset();
    const Point origin = v->PageOrigin(OwnerPageIndex());
    Rect d = ToPageDevice(*v, rect.Normalized().Offset(o.x, o.y)).Offset(origin.x, origin.y);
    bool selected = false;
    // A selected ancestor counts too, because its handles may lie across this object's area.
    for (const CBasicObj* p = this; p && !selected; p = p->parent_) selected = v->IsSelected(p);
    // Handles reach beyond the rectangle, so the area grows by 50 units in pixels but at least 10:
    // a conversion to 19 gives 19, one to 4 gives 10.
    if (selected) d = d.Inflated(std::max(10, v->ToDevice(50)));
    v->Host()->Invalidate(d);
}

// With handles the margin of a selection is included; without them exactly the bound rectangle is
// repainted, so handles outside it may remain on screen.
void CBasicObj::Invalidate(CTableView* view, bool withHandles) {
    ObjectView* v = ObjectViewOf(view);
    if (!v || !v->Host()) return;
    if (withHandles) {
        InvalidateRect(view, GetBoundRect());
        return;
    }
    const Point o = AncestorOffset();
    const Point origin = v->PageOrigin(OwnerPageIndex());
    v->Host()->Invalidate(
        ToPageDevice(*v, GetBoundRect().Normalized().Offset(o.x, o.y)).Offset(origin.x, origin.y));
}

void CBasicObj::Refresh(CTableView* view) {
    Deactivate(view);
    Invalidate(view, true);
}

// Coordinates are tenths of a millimetre: 1234 shows as 123.4. The format must take four
// floating-point values in the order left, top, width, height; text beyond 255 bytes is cut off.
GbkString CBasicObj::GetPositionText() const {
    const Rect r = GetRect();
    const GbkString format = ResText(41579, "左上角:(%.1f,%.1f), 宽度: %.1f, 高度: %.1f 毫米");
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format.bytes().c_str(), r.left / 10.0, r.top / 10.0,
                  r.Width() / 10.0, r.Height() / 10.0);
    return GbkString::FromBytes(buffer);
}

// --- CFilledObj --------------------------------------------------------------

void CFilledObj::SetFillColor(Colour c) {
    fillColor_ = c;
    fillImage_.reset();
}

// Takes ownership. An image switches filling on and is stretched over the object's current size,
// with its origin at the object's corner; null removes the image and leaves noFill_ alone.
void CFilledObj::SetFillImage(std::unique_ptr<CBasicObj> image) {
    fillImage_ = std::move(image);
    if (fillImage_) {
        noFill_ = 0;
        Size s = GetSize();
        fillImage_->SetRect(0, 0, s.cx, s.cy);
    }
}

void CFilledObj::CloneFilledInto(CFilledObj& to) const {
    CloneBaseInto(to);
    to.noFill_ = noFill_;
    to.fillColor_ = fillColor_;
    to.hatchStyle_ = hatchStyle_;
    to.hatchColor_ = hatchColor_;
    // Each object owns its image, so the clone gets a deep copy. It is assigned directly because
    // SetFillImage would reset noFill_ and the image's rectangle.
    to.fillImage_ = fillImage_ ? fillImage_->Clone() : nullptr;
}

std::unique_ptr<CBasicObj> CFilledObj::Clone() const {
    auto copy = std::make_unique<CFilledObj>();
    CloneFilledInto(*copy);
    return copy;
}

}  // namespace corvane
