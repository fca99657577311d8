#include "document/object_base.h"

#include <algorithm>

#include "document/filled_obj.h"

namespace corvane {

CBasicObj::~CBasicObj() {
    while (!children_.empty()) children_.pop_back();  // last to first
}

void CBasicObj::SetRect(int l, int t, int r, int b) {
    rect_ = Rect{l, t, r, b}.Normalized();
}
void CBasicObj::SetLeft(int v) { SetRect(v, rect_.top, rect_.right, rect_.bottom); }
void CBasicObj::SetTop(int v) { SetRect(rect_.left, v, rect_.right, rect_.bottom); }
void CBasicObj::SetRight(int v) { SetRect(rect_.left, rect_.top, v, rect_.bottom); }
void CBasicObj::SetBottom(int v) { SetRect(rect_.left, rect_.top, rect_.right, v); }
void CBasicObj::AddLeft(int d) { SetLeft(rect_.left + d); }
void CBasicObj::AddTop(int d) { SetTop(rect_.top + d); }
void CBasicObj::AddRight(int d) { SetRight(rect_.right + d); }
void CBasicObj::AddBottom(int d) { SetBottom(rect_.bottom + d); }
void CBasicObj::OffsetRect(int dx, int dy) {
    SetRect(rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy);
}
int CBasicObj::GetLeft() const { return GetRect().left; }
int CBasicObj::GetTop() const { return GetRect().top; }
int CBasicObj::GetRight() const { return GetRect().right; }
int CBasicObj::GetBottom() const { return GetRect().bottom; }
Rect CBasicObj::GetRect() const { return rect_; }
Rect CBasicObj::GetBoundRect() const { return GetRect(); }
Point CBasicObj::GetCenter() const {
    Rect b = GetBoundRect();
    return Point{b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
}
void CBasicObj::SetRectRaw(int l, int t, int r, int b) { rect_ = Rect{l, t, r, b}; }
Size CBasicObj::GetSize() const {
    Rect r = GetRect();
    return Size{r.Width(), r.Height()};
}
void CBasicObj::Offset(int dx, int dy) { rect_ = rect_.Offset(dx, dy); }
void CBasicObj::Normalize() { rect_ = rect_.Normalized(); }

void CBasicObj::SetWrapDistances(const Rect& d) {
    wrapLeft_ = d.left;
    wrapTop_ = d.top;
    wrapRight_ = d.right;
    wrapBottom_ = d.bottom;
}

void CBasicObj::CopyFrom(const CBasicObj& other) {
    rect_ = other.rect_;
    lockState_ = other.lockState_;
    noPrint_ = other.noPrint_;
    wrapMode_ = other.wrapMode_;
    wrapLeft_ = other.wrapLeft_;
    wrapTop_ = other.wrapTop_;
    wrapRight_ = other.wrapRight_;
    wrapBottom_ = other.wrapBottom_;
    aboveText_ = other.aboveText_;
}

void CBasicObj::CloneBaseInto(CBasicObj& to) const {
    to.CopyFrom(*this);
    to.active_ = active_;
    to.pageIndex_ = pageIndex_;
    to.pageRef_ = pageRef_;
    for (const auto& child : children_) {
        std::unique_ptr<CBasicObj> copy = child->Clone();
        copy->SetParent(&to);
        to.children_.push_back(std::move(copy));
    }
}

std::unique_ptr<CBasicObj> CBasicObj::Clone() const {
    auto copy = std::make_unique<CBasicObj>();
    CloneBaseInto(*copy);
    return copy;
}

void CBasicObj::SetLock(int v) {
    if (v == kForceUnlock) {
        lockState_ = kUnlocked;
        return;
    }
    if (lockState_ != kAbsolutelyLocked) lockState_ = v;
}

CBasicObj* CBasicObj::AddChild(std::unique_ptr<CBasicObj> child) {
    if (!child) return nullptr;
    for (const auto& c : children_) {
        if (c.get() == child.get()) {
            // Already ours: the second owner must not destroy it.
            return child.release();
        }
    }
    CBasicObj* raw = child.get();
    children_.push_back(std::move(child));
    raw->SetParent(this);
    Size size = GetSize();
    if (raw->GetTop() > size.cy) raw->OffsetRect(0, -raw->GetTop());
    if (raw->GetLeft() > size.cx) raw->OffsetRect(-raw->GetLeft(), 0);
    return raw;
}

CBasicObj* CBasicObj::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(i)].get();
}

std::unique_ptr<CBasicObj> CBasicObj::RemoveChild(CTableView* view, CBasicObj* child,
                                                  int* formerIndex) {
    if (formerIndex) *formerIndex = -1;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            std::unique_ptr<CBasicObj> taken = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            selectedChildren_.erase(
                std::remove(selectedChildren_.begin(), selectedChildren_.end(), child),
                selectedChildren_.end());
            if (formerIndex) *formerIndex = static_cast<int>(i);
            return taken;
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<CBasicObj>> CBasicObj::RemoveAllChildren() {
    selectedChildren_.clear();
    std::vector<std::unique_ptr<CBasicObj>> taken = std::move(children_);
    children_.clear();
    return taken;
}

// --- CFilledObj --------------------------------------------------------------

void CFilledObj::SetFillColor(Colour c) {
    fillColor_ = c;
    fillImage_.reset();
}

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
    to.fillImage_ = fillImage_ ? fillImage_->Clone() : nullptr;
}

std::unique_ptr<CBasicObj> CFilledObj::Clone() const {
    auto copy = std::make_unique<CFilledObj>();
    CloneFilledInto(*copy);
    return copy;
}

}  // namespace corvane
