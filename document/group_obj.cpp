/*
 * Manages a group whose children hold coordinates relative to the group's top left corner, so
 * moving the group changes only its own rectangle. AddChild converts a child into that system and
 * grows the rectangle, and GetBoundRect converts back and applies the percentage in Scale.
 * Resizing changes Scale and the position but not the children. Records older than schema 2002 are
 * converted to relative coordinates on reading.
 */
#include "document/group_obj.h"

#include <algorithm>

#include "document/archive.h"
#include "document/object_view.h"
#include "document/wrap_record.h"

namespace corvane {

namespace {
Rect Union(const Rect& a, const Rect& b) {
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
}  // namespace

std::unique_ptr<CBasicObj> CGroupObj::Clone() const {
    auto c = std::make_unique<CGroupObj>();
    CloneBaseInto(*c);
    c->Scale = Scale;
    return c;
}

// The children's union is moved by the group's corner, then its size is scaled with the top left
// fixed. With a union of (0, 0, 100, 50), a corner at (10, 20) and Scale 50, the result is (10,
// 20, 60, 45).
Rect CGroupObj::GetBoundRect() const {
    if (Children().empty()) return GetRect();
    Rect u = Children().front()->GetBoundRect();
    for (const auto& child : Children()) u = Union(u, child->GetBoundRect());
    u.left += rect_.left;
    u.right += rect_.left;
    u.top += rect_.top;
    u.bottom += rect_.top;
    Rect r;
    r.left = u.left;
    r.top = u.top;
    r.right = u.left + static_cast<int>(static_cast<double>(u.right - u.left) * Scale / 100.0);
    r.bottom = u.top + static_cast<int>(static_cast<double>(u.bottom - u.top) * Scale / 100.0);
    return r;
}

CBasicObj* CGroupObj::AddChild(std::unique_ptr<CBasicObj> child) {
    if (!child) return nullptr;
    for (const auto& c : Children())
        if (c.get() == child.get()) return child.release();  // already ours: keep one owner
    child->SetLock(kForceUnlock);
    Rect bound = child->GetBoundRect();
    Rect grown = Children().empty() ? bound : Union(rect_, bound);
    // When the corner moves, existing children shift the opposite way to stay in place. If rect_
    // is (10, 10, 50, 50) and the new bound is (0, 20, 30, 60), grown is (0, 10, 50, 60): old
    // children move right by 10 and the new child is stored at (0, 10, 30, 50). The shift needs
    // the old rect_, so it is computed before the assignment.
    int dx = rect_.left - grown.left;
    int dy = rect_.top - grown.top;
    if (!Children().empty() && (dx != 0 || dy != 0))
        for (auto& c : Children()) c->Offset(dx, dy);
    rect_ = grown;
    child->Offset(-grown.left, -grown.top);
    child->SetParent(this);
    Children().push_back(std::move(child));
    return Children().back().get();
}

// Adds a child whose coordinates are already relative: neither the group's rectangle nor the
// child's position or lock is changed.
CBasicObj* CGroupObj::AppendChildRaw(std::unique_ptr<CBasicObj> child) {
    if (!child) return nullptr;
    child->SetParent(this);
    Children().push_back(std::move(child));
    return Children().back().get();
}

bool CGroupObj::GetHandlePoint(CTableView* view, int index, Point& point) const {
    return HandlePointOfRect(GetBoundRect(), index, point);
}

void CGroupObj::ResizeByHandle(int handle, Point point, CTableView* view) {
    if (handle == kRotationHandle) {
        CBasicObj::ResizeByHandle(handle, point, view);
        return;
    }
    if (!CanResize(view)) return;
    const Rect b0 = GetBoundRect();
    const int w0 = b0.Width(), h0 = b0.Height();
    if (w0 <= 0 || h0 <= 0) return;
    const int ratio = w0 * 100 / h0;
    // A width below one percent of the height gives a ratio of 0, which would be a divisor below.
    if (ratio <= 0) return;
    const Rect nr = ApplyHandle(b0, handle, point).Normalized();
    int w = nr.Width(), h = nr.Height();
    // Width leads when both sides change. From 200 by 100 the ratio is 200, so dragging to a width
    // of 300 gives a height of 150, and a Scale of 100 becomes 150.
    if (w != w0)
        h = w * 100 / ratio;
    else if (h != h0)
        w = h * ratio / 100;
    else
        return;
    if (w <= 0 || h <= 0) return;
    Invalidate(view, true);
    // The edge opposite the handle stays put: handles 4 to 8 keep the left edge and 2 to 6 keep
    // the top, while the rest keep the right or bottom.
    const bool movesLeft = handle != 4 && handle != 5 && handle != 6 && handle != 7 && handle != 8;
    const bool movesTop = handle == 1 || handle == 7 || handle == 8 || handle < 1 || handle > 8;
    const int left = movesLeft ? b0.right - w : b0.left;
    const int top = movesTop ? b0.bottom - h : b0.top;
    rect_ = rect_.Offset(left - b0.left, top - b0.top);
    Scale = static_cast<float>(static_cast<double>(w * 100 / w0) * Scale / 100.0);
    FinishResize(view);
}

void CGroupObj::Draw(CTableView* view, Canvas& canvas) {
    if (canvas.IsPrinting() && GetNoPrint() != 0) return;
    if (ObjectView* v = ObjectViewOf(view)) {
        canvas.Save();
        canvas.Translate(v->ToDevice(rect_.left), v->ToDevice(rect_.top));
        for (const auto& child : Children()) child->Draw(view, canvas);
        canvas.Restore();
    }
    CBasicObj::Draw(view, canvas);
}

void CGroupObj::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Children());
        SerializeWrapFields(ar, *this);
        ar.WriteFloat(Scale);
        return;
    }
    // The schema is taken before the children are read, as they have records of their own.
    int schema = ar.ObjectSchema();
    if (!ar.ReadObjectArray(Children())) return;
    for (auto& c : Children()) c->SetParent(this);
    if (schema >= 2001) {
        SerializeWrapFields(ar, *this);
    }
    if (schema >= 2002) {
        Scale = ar.ReadFloat();
    } else {
        // These records hold children in the same coordinates as the group: with rect_.left at
        // 100, a child at 120 becomes 20. Scale keeps its default.
        for (auto& c : Children()) c->Offset(-rect_.left, -rect_.top);
    }
}

}  // namespace corvane
