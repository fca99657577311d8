// The view's object arrangement commands on its selection list: alignment,
// centring on the page, same size, equal spacing, drawing order, layer, lock,
// absolute lock, grouping and the object properties sheet. Each records one
// undo step before it changes anything; a protected document ignores them.
#include <algorithm>
#include <cmath>

#include "document/commands.h"
#include "document/group_obj.h"
#include "document/table_page.h"
#include "document/texts.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/object_undo.h"
#include "drawing/table_view.h"
#include "text/undo_manager.h"

namespace corvane {

namespace {

// The page and index of a top-level object of the worksheet; nullptr when
// the object is not directly on a page.
CTablePage* TopLevelPage(CWorkForm* form, CBasicObj* object, int* index = nullptr) {
    // An object inside a group has a parent and is refused here, because ordering and grouping
    // work on the page's own object list. A null form or object also yields nullptr, so a caller
    // may pass the result of a failed cast unchecked. The index is written only on success; on
    // failure the caller's value stays as it was.
    if (!form || !object || object->GetParent()) return nullptr;
    CTablePage* page = form->PageOfObject(object);
    if (!page) return nullptr;
    const int i = page->ObjectIndex(object);
    if (i < 0) return nullptr;
    if (index) *index = i;
    return page;
}

// The page that holds every selected object directly, or nullptr.
CTablePage* CommonPage(CWorkForm* form, const std::vector<CBasicObj*>& selection) {
    // The first object fixes the page and each later one has to match it. One grouped child or one
    // object from another page makes the whole result nullptr, and so does an empty selection,
    // since the page is then never set.
    CTablePage* page = nullptr;
    for (CBasicObj* o : selection) {
        CTablePage* p = TopLevelPage(form, o);
        if (!p || (page && p != page)) return nullptr;
        page = p;
    }
    return page;
}

// Millimetres to the document's tenths of a millimetre: 12.34 becomes 123. Rounding rather than
// truncating matters for values that went out as r.left / 10.0 and come back from the dialog,
// because a product a hair below 123 must still give 123.
int Round1(double mm) {
    return static_cast<int>(std::lround(mm * 10.0));
}

}  // namespace

// --- alignment and centring ---------------------------------------------------------

bool CTableView::AlignSelection(int command) {
    if (!workForm_ || IsProtected() || selection_.empty()) return false;
    // The target edge comes from the whole selection, locked objects included, so a locked object
    // can set the line that the others move to. With left edges at 100 and 250 the target is 100,
    // and the second object gets dx = -150.
    int target = 0;
    switch (command) {
        case kCmdAlignLeft:
            target = selection_.front()->GetLeft();
            for (CBasicObj* o : selection_) target = std::min(target, o->GetLeft());
            break;
        case kCmdAlignTop:
            target = selection_.front()->GetTop();
            for (CBasicObj* o : selection_) target = std::min(target, o->GetTop());
            break;
        case kCmdAlignRight:
            for (CBasicObj* o : selection_) target = std::max(target, o->GetRight());
            break;
        case kCmdAlignBottom:
            for (CBasicObj* o : selection_) target = std::max(target, o->GetBottom());
            break;
        default:
            return false;
    }
    std::vector<OffsetRecord::Entry> moves;
    for (CBasicObj* o : selection_) {
        int dx = 0, dy = 0;
        if (command == kCmdAlignLeft) dx = target - o->GetLeft();
        if (command == kCmdAlignRight) dx = target - o->GetRight();
        if (command == kCmdAlignTop) dy = target - o->GetTop();
        if (command == kCmdAlignBottom) dy = target - o->GetBottom();
        // Locked objects and those already on the target edge get no entry, so the undo step lists
        // only real moves.
        if ((dx != 0 || dy != 0) && o->GetLock() == kUnlocked) moves.push_back({o, dx, dy});
    }
    // With nothing to move, the function leaves before RecordUndo, so a command without effect
    // adds no empty undo step.
    if (moves.empty()) return false;
    RecordUndo(std::make_unique<OffsetRecord>(*this, moves));
    for (const auto& m : moves) m.object->MoveBy(this, m.dx, m.dy);
    return true;
}

// Centres the selection as one block: the same offset goes to each unlocked object, so their
// positions relative to each other are kept. Locked objects still count towards the enclosing
// rectangle but stay where they are.
bool CTableView::CentreSelection(bool horizontally) {
    if (!workForm_ || IsProtected() || selection_.empty()) return false;
    Rect u = selection_.front()->GetRect();
    for (CBasicObj* o : selection_) {
        Rect r = o->GetRect();
        u = Rect{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
    }
    // Only one axis moves per call. On a page 2100 wide, a block from 200 to 600 has its middle at
    // 400, so dx = 1050 - 400 = 650.
    const int dx = horizontally ? workForm_->PageWidth / 2 - (u.left + u.right) / 2 : 0;
    const int dy = horizontally ? 0 : workForm_->PageHeight / 2 - (u.top + u.bottom) / 2;
    if (dx == 0 && dy == 0) return false;
    std::vector<OffsetRecord::Entry> moves;
    for (CBasicObj* o : selection_)
        if (o->GetLock() == kUnlocked) moves.push_back({o, dx, dy});
    if (moves.empty()) return false;
    RecordUndo(std::make_unique<OffsetRecord>(*this, moves));
    for (const auto& m : moves) m.object->MoveBy(this, m.dx, m.dy);
    return true;
}

// --- same size and equal spacing --------------------------------------------------------

bool CTableView::SameSizeSelection(bool width, bool height) {
    if (!workForm_ || IsProtected() || selection_.size() < 2) return false;
    // The extremes are taken over the whole selection, locked objects included, although only
    // unlocked ones are resized below.
    int minW = selection_.front()->GetRect().Width(), maxW = minW;
    int minH = selection_.front()->GetRect().Height(), maxH = minH;
    for (CBasicObj* o : selection_) {
        const Rect r = o->GetRect();
        minW = std::min(minW, r.Width());
        maxW = std::max(maxW, r.Width());
        minH = std::min(minH, r.Height());
        maxH = std::max(maxH, r.Height());
    }
    // The common size is the mean of the smallest and the largest, not of all sizes; dividing by 4
    // gives half of that mean directly. Widths 100, 120 and 300 give halfW = 400 / 4 = 100, so
    // each becomes 200 wide. The integer division means the new size is always an even number.
    const int halfW = (minW + maxW) / 4, halfH = (minH + maxH) / 4;
    std::vector<CBasicObj*> sized;
    for (CBasicObj* o : selection_)
        if (o->GetLock() == kUnlocked) sized.push_back(o);
    if (sized.empty()) return false;
    RecordUndo(std::make_unique<ObjectStateRecord>(*this, sized));
    for (CBasicObj* o : sized) {
        // Invalidated here with the old rectangle and again after the change with the new one, so
        // that both areas are repainted.
        o->Invalidate(this, true);
        // The centre is read before the rectangle changes, so each object grows or shrinks around
        // its own middle. An axis that was not asked for keeps its edges.
        const Point c = o->GetCenter();
        Rect r = o->GetRect();
        if (width) {
            r.left = c.x - halfW;
            r.right = c.x + halfW;
        }
        if (height) {
            r.top = c.y - halfH;
            r.bottom = c.y + halfH;
        }
        o->SetRect(r);
        o->Normalize();
        o->Invalidate(this, true);
        // Body text is laid out again only for an object directly on a page whose wrap mode is not
        // 0; a group's child does not trigger it.
        if (!o->GetParent() && o->GetWrapMode() != 0) ReflowBodyText(o->GetPageIndex());
    }
    SetDocumentModified();
    return true;
}

// Spreads the objects between the lowest and the highest edge of the selection with equal gaps.
// Two objects have only one gap, so there would be nothing to even out; hence the minimum of
// three.
bool CTableView::SpaceSelection(bool horizontally) {
    if (!workForm_ || IsProtected() || selection_.size() < 3) return false;
    const int n = static_cast<int>(selection_.size());
    int low = 65535, high = -65535, sum = 0;
    auto lowEdge = [&](const CBasicObj* o) { return horizontally ? o->GetLeft() : o->GetTop(); };
    auto highEdge = [&](const CBasicObj* o) {
        return horizontally ? o->GetRight() : o->GetBottom();
    };
    for (CBasicObj* o : selection_) {
        low = std::min(low, lowEdge(o));
        high = std::max(high, highEdge(o));
        sum += highEdge(o) - lowEdge(o);
    }
    // The free space is shared among n - 1 gaps. Objects at 0-10, 30-50 and 90-100 span 100 and
    // cover 40, so the gap is 60 / 2 = 30. When the objects together are longer than the span the
    // gap is negative and they are placed overlapping. A remainder of the division is dropped.
    const int gap = (high - low - sum) / (n - 1);
    // An exchange sort by the low edge that starts again after every swap.
    std::vector<CBasicObj*> sorted = selection_;
    // The sort works on a copy, so selection_ keeps its order and its first object, which other
    // commands treat as the primary one. Only a strictly greater edge causes a swap; equal edges
    // stay as they are, otherwise two of them would swap forever.
    for (std::size_t i = 0; i + 1 < sorted.size();) {
        if (lowEdge(sorted[i]) > lowEdge(sorted[i + 1])) {
            std::swap(sorted[i], sorted[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
    std::vector<OffsetRecord::Entry> moves;
    // The first object in sorted order is the fixed start and is never moved.
    int previousHigh = highEdge(sorted.front());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        CBasicObj* o = sorted[i];
        // The distance from where the object starts now to where it should start. In the example
        // above the second object should start at 10 + 30 = 40 and is at 30, so d = 10; the third
        // should start at 60 + 30 = 90 and is already there, so d = 0.
        int d = previousHigh + gap - lowEdge(o);
        if (o->GetLock() != kUnlocked) d = 0;
        if (d != 0)
            moves.push_back(horizontally ? OffsetRecord::Entry{o, d, 0}
                                         : OffsetRecord::Entry{o, 0, d});
        // The objects have not moved yet, so the planned offset is added to the old edge. For a
        // locked object d is 0, and the next one is measured from where the locked one really
        // stands.
        previousHigh = highEdge(o) + d;
    }
    if (moves.empty()) return false;
    RecordUndo(std::make_unique<OffsetRecord>(*this, moves));
    for (const auto& m : moves) m.object->MoveBy(this, m.dx, m.dy);
    return true;
}

// --- drawing order and layer -------------------------------------------------------------

bool CTableView::ChangeOrder(int command) {
    if (!workForm_ || IsProtected() || selection_.size() != 1) return false;
    CBasicObj* object = selection_.front();
    int index = -1;
    CTablePage* page = TopLevelPage(workForm_, object, &index);
    if (!page) return false;
    // The list runs from bottom to top: the last entry is the topmost object.
    const int last = static_cast<int>(page->Objects.size()) - 1;
    const bool up = command == kCmdBringToTop || command == kCmdRaiseOne;
    // Besides skipping a command without effect, this keeps index + 1 and index - 1 in the swaps
    // below within the list.
    if ((up && index == last) || (!up && index == 0)) return false;
    if (command == kCmdLowerOne && object->IsKindOf("CTableChart")) return false;
    // Recorded while the page still has its old order, after the refusals above, so a refused
    // command leaves no undo step.
    RecordUndo(std::make_unique<OrderRecord>(*this, *page));
    auto& list = page->Objects;
    switch (command) {
        case kCmdBringToTop: {
            // RemoveObject hands over ownership and shortens the list, so the object has to be
            // held here until it is inserted again. The raw pointer stays valid because the object
            // itself is only moved between owners.
            std::unique_ptr<CBasicObj> o = page->RemoveObject(object);
            list.push_back(std::move(o));
            break;
        }
        case kCmdSendToBottom: {
            std::unique_ptr<CBasicObj> o = page->RemoveObject(object);
            list.insert(list.begin(), std::move(o));
            break;
        }
        case kCmdRaiseOne:
            std::swap(list[index], list[index + 1]);
            break;
        case kCmdLowerOne:
            std::swap(list[index], list[index - 1]);
            break;
        default:
            return false;
    }
    object->Invalidate(this, true);
    SetDocumentModified();
    return true;
}

bool CTableView::SetSelectionLayer(bool aboveText) {
    if (!workForm_ || IsProtected() || selection_.empty()) return false;
    // Locked objects are not filtered out here: the layer is set on the whole selection, and the
    // undo record covers the same objects.
    RecordUndo(std::make_unique<ObjectStateRecord>(*this, selection_));
    for (CBasicObj* o : selection_) {
        if (aboveText)
            o->SetAboveText();
        else
            o->SetBelowText();
        o->Invalidate(this, true);
    }
    SetDocumentModified();
    return true;
}

// --- lock ---------------------------------------------------------------------------------

bool CTableView::ToggleLock() {
    if (!workForm_ || IsProtected() || selection_.empty()) return false;
    // The first object decides for all, so a mixed selection ends up uniform instead of each lock
    // being flipped. If the first is unlocked and the second locked, both are asked to be locked;
    // if the first has either kind of lock, all are asked to be unlocked.
    const int state = selection_.front()->GetLock();
    RecordUndo(std::make_unique<ObjectStateRecord>(*this, selection_));
    for (CBasicObj* o : selection_) {
        o->SetLock(state == kUnlocked ? kLocked : kUnlocked);
        o->Invalidate(this, true);
    }
    SetDocumentModified();
    return true;
}

// Needs a confirmed answer: without a prompter the command is refused rather than carried out
// unasked. The question comes before RecordUndo, so cancelling changes nothing and leaves no undo
// step.
bool CTableView::LockAbsolutely() {
    if (!workForm_ || IsProtected() || selection_.empty()) return false;
    Prompter* prompter = frame_.Services().prompter;
    if (!prompter) return false;
    const MsgAnswer answer =
        prompter->Ask(Message{ResText(41602, "注意：绝对锁定后的对象不能再解锁!"), AppTitle(),
                              MsgIcon::Question, MsgButtons::OkCancel});
    if (answer != MsgAnswer::Ok) return false;
    RecordUndo(std::make_unique<ObjectStateRecord>(*this, selection_));
    for (CBasicObj* o : selection_) {
        o->SetLock(kAbsolutelyLocked);
        o->Invalidate(this, true);
    }
    SetDocumentModified();
    return true;
}

// --- grouping -------------------------------------------------------------------------------

bool CTableView::GroupSelection() {
    if (!workForm_ || IsProtected() || selection_.size() < 2) return false;
    // Checked before any password is asked for, so the user is not prompted for a selection that
    // cannot be grouped anyway.
    CTablePage* page = CommonPage(workForm_, selection_);
    if (!page) return false;
    // Objects with a seal use password stay out unless it is given.
    DialogHost* dialogs = frame_.Services().dialogs;
    std::vector<CBasicObj*> members;
    for (CBasicObj* o : selection_) {
        const GbkString password = o->GetPassword();
        if (password.empty()) {
            members.push_back(o);
            continue;
        }
        // One prompt per object with a password. A cancelled prompt, a wrong entry or a missing
        // dialog host leaves the object out, and the others can still be grouped.
        std::optional<GbkString> entry;
        if (dialogs) entry = dialogs->AskPassword(Gbk("印章密码"), Gbk("&P.请输入密码："));
        if (entry && *entry == password) members.push_back(o);
    }
    // The selection is narrowed even when fewer than two members remain and the function then
    // returns false.
    selection_ = members;
    if (members.size() < 2) return false;

    // The record is built while the members are still in the page's list, but it goes to
    // RecordUndo only after the group exists and has been attached to it.
    std::unique_ptr<GroupingRecord> record = GroupingRecord::ForGrouping(*this, *page, members);
    auto group = std::make_unique<CGroupObj>();
    for (CBasicObj* o : members) {
        o->Invalidate(this, true);
        // Ownership passes from the page straight to the group. The members vector holds plain
        // pointers, which stay usable because no object is destroyed on the way.
        group->AddChild(page->RemoveObject(o));
    }
    group->SetPageIndex(workForm_->PageIndex(page));
    // The page now owns the group; raw only borrows it, for the undo record and the new selection.
    auto* raw = static_cast<CGroupObj*>(page->AddObject(std::move(group)));
    record->AttachGroup(*raw);
    RecordUndo(std::move(record));
    selection_.assign(1, raw);
    raw->Invalidate(this, true);
    SetDocumentModified();
    return true;
}

bool CTableView::UngroupSelection() {
    if (!workForm_ || IsProtected() || selection_.size() != 1) return false;
    auto* group = dynamic_cast<CGroupObj*>(selection_.front());
    // A selected object that is not a group makes the cast null, and TopLevelPage answers null for
    // that too. A group nested in another group has a parent and is refused as well.
    CTablePage* page = TopLevelPage(workForm_, group);
    if (!group || !page) return false;
    std::unique_ptr<GroupingRecord> record = GroupingRecord::ForUngrouping(*this, *page, *group);
    group->Invalidate(this, true);
    // The group is about to leave the page, so its pointer must not stay selected. The loop below
    // refills the selection with the released children.
    selection_.clear();
    // Read once before any child is taken out, so all of them are shifted by the same origin.
    const Rect g = group->GetRect();
    const int pageIndex = workForm_->PageIndex(page);
    // Taking child 0 each time empties the group from the front, so the children go to the end of
    // the page's list in their old order.
    while (group->ChildCount() > 0) {
        std::unique_ptr<CBasicObj> child = group->RemoveChild(this, group->GetChild(0));
        child->SetParent(nullptr);
        // Child rectangles are relative to the group's corner and have to become page coordinates.
        // In a group at (100, 50), a child whose left edge is 20 ends up at 120 on the page.
        child->OffsetRect(g.left, g.top);
        child->SetPageIndex(pageIndex);
        selection_.push_back(page->AddObject(std::move(child)));
    }
    // The emptied group is handed to the undo record, which owns it from here on; dropping the
    // returned pointer would destroy the group.
    record->AdoptGroup(page->RemoveObject(group));
    RecordUndo(std::move(record));
    if (host_) host_->InvalidateAll();
    SetDocumentModified();
    return true;
}

// --- properties sheet -------------------------------------------------------------------------

bool CTableView::ObjectProperties() {
    DialogHost* dialogs = frame_.Services().dialogs;
    if (!workForm_ || IsProtected() || selection_.empty() || !dialogs) return false;
    // The dialog shows the values of the first selected object only; what comes back is applied to
    // the whole selection.
    CBasicObj* primary = selection_.front();
    ObjectPropertiesData in;
    const Rect r = primary->GetRect();
    in.leftMm = r.left / 10.0;
    in.topMm = r.top / 10.0;
    in.widthMm = r.Width() / 10.0;
    in.heightMm = r.Height() / 10.0;
    in.name = primary->GetName();
    in.showAppearance = primary->IsFillable() || primary->GetLineStyle() != 5;
    in.noFill = primary->GetNoFill() != 0;
    in.fillColor = primary->GetFillColor();
    in.hatchStyle = primary->GetHatchStyle();
    in.hatchColor = primary->GetHatchColor();
    in.lineColor = primary->GetLineColor();
    in.lineStyle = primary->GetLineStyle();
    in.lineWidth = primary->GetLineWidth();
    in.locked = primary->GetLock() != kUnlocked;
    in.noPrint = primary->GetNoPrint() != 0;
    std::optional<ObjectPropertiesData> out = dialogs->ObjectProperties(in);
    if (!out) return false;
    RecordUndo(std::make_unique<ObjectStateRecord>(*this, selection_));
    for (CBasicObj* o : selection_) {
        o->Invalidate(this, true);
        // Only the page that was active when the dialog closed is applied. Otherwise, changing the
        // line colour of several objects would also give them all the first object's position and
        // size.
        switch (out->activePage) {
            case ObjectPropertiesData::kPositionPage: {
                const int left = Round1(out->leftMm), top = Round1(out->topMm);
                o->SetRect(left, top, left + Round1(out->widthMm), top + Round1(out->heightMm));
                // Compared with the name that went into the dialog: an untouched name field must
                // not copy the first object's name to the rest of the selection. A changed name is
                // given to all of them.
                if (!(out->name == in.name)) o->SetName(out->name);
                break;
            }
            case ObjectPropertiesData::kAppearancePage:
                o->SetNoFill(out->noFill ? 1 : 0);
                if (out->fillColor != o->GetFillColor()) o->SetFillColor(out->fillColor);
                o->SetHatchStyle(out->hatchStyle);
                o->SetHatchColor(out->hatchColor);
                o->SetLineColor(this, out->lineColor, true);
                o->SetLineStyle(this, out->lineStyle, true);
                o->SetLineWidth(this, out->lineWidth, true);
                break;
            case ObjectPropertiesData::kOtherPage:
                // Through SetLock: an absolute lock stays.
                o->SetLock(out->locked ? kLocked : kUnlocked);
                o->SetNoPrint(out->noPrint ? 1 : 0);
                break;
            default:
                break;
        }
        o->Invalidate(this, true);
        if (!o->GetParent() && o->GetWrapMode() != 0) ReflowBodyText(o->GetPageIndex());
    }
    SetDocumentModified();
    return true;
}

// --- routing ------------------------------------------------------------------------------------

bool CTableView::OnObjectCommand(int command) {
    // The result says whether the command is handled here, not whether it did anything. The
    // operations' own results are dropped, so a command refused for a protected document still
    // counts as handled.
    switch (command) {
        case kCmdAlignLeft:
        case kCmdAlignRight:
        case kCmdAlignTop:
        case kCmdAlignBottom:
            AlignSelection(command);
            return true;
        case kCmdCentreHorizontally:
            CentreSelection(true);
            return true;
        case kCmdCentreVertically:
            CentreSelection(false);
            return true;
        case kCmdSameWidth:
            SameSizeSelection(true, false);
            return true;
        case kCmdSameHeight:
            SameSizeSelection(false, true);
            return true;
        case kCmdSameSize:
            SameSizeSelection(true, true);
            return true;
        case kCmdSpaceHorizontally:
            SpaceSelection(true);
            return true;
        case kCmdSpaceVertically:
            SpaceSelection(false);
            return true;
        case kCmdBringToTop:
        case kCmdSendToBottom:
        case kCmdRaiseOne:
        case kCmdLowerOne:
            ChangeOrder(command);
            return true;
        case kCmdAboveText:
            SetSelectionLayer(true);
            return true;
        case kCmdBelowText:
            SetSelectionLayer(false);
            return true;
        case kCmdLockSelected:
            ToggleLock();
            return true;
        case kCmdLockAbsolutely:
            LockAbsolutely();
            return true;
        case kCmdGroup:
            GroupSelection();
            return true;
        case kCmdUngroup:
            UngroupSelection();
            return true;
        case kCmdObjectProperties:
            ObjectProperties();
            return true;
        default:
            return false;
    }
}

// Decides the menu state from the selection count and a few cheap tests. Locks are not examined,
// so an enabled command can still find nothing to change when it runs.
bool CTableView::OnUpdateObjectCommand(int command, CommandState& state) {
    const bool open = workForm_ && !IsProtected();
    const std::size_t n = selection_.size();
    CBasicObj* primary = n ? selection_.front() : nullptr;
    switch (command) {
        case kCmdAlignLeft:
        case kCmdAlignRight:
        case kCmdAlignTop:
        case kCmdAlignBottom:
        case kCmdSameWidth:
        case kCmdSameHeight:
        case kCmdSameSize:
            // One object has nothing to be aligned with or matched to, so these need two;
            // AlignSelection itself would accept a single object.
            state = CommandState{true, open && n >= 2, false};
            return true;
        case kCmdCentreHorizontally:
        case kCmdCentreVertically:
        case kCmdObjectProperties:
            state = CommandState{true, open && n >= 1, false};
            return true;
        case kCmdSpaceHorizontally:
        case kCmdSpaceVertically:
            state = CommandState{true, open && n >= 3, false};
            return true;
        case kCmdBringToTop:
        case kCmdSendToBottom:
        case kCmdRaiseOne:
        case kCmdLowerOne: {
            int index = -1;
            CTablePage* page = n == 1 ? TopLevelPage(workForm_, primary, &index) : nullptr;
            // Repeats the refusals of ChangeOrder, including the list ends and the chart
            // exception. The two have to be changed together, or the menu would offer commands
            // that do nothing.
            bool enabled = open && page;
            if (enabled) {
                const int last = static_cast<int>(page->Objects.size()) - 1;
                const bool up = command == kCmdBringToTop || command == kCmdRaiseOne;
                enabled = up ? index != last : index != 0;
                if (command == kCmdLowerOne && primary->IsKindOf("CTableChart")) enabled = false;
            }
            state = CommandState{true, enabled, false};
            return true;
        }
        case kCmdAboveText:
        // Both layer commands share this case: the comparison checks exactly one of them,
        // according to the first object's layer, and neither when nothing is selected.
        case kCmdBelowText:
            state = CommandState{true, open && n >= 1,
                                 primary && primary->IsAboveText() == (command == kCmdAboveText)};
            return true;
        case kCmdLockSelected:
            state = CommandState{true, open && n >= 1, primary && primary->GetLock() == kLocked};
            return true;
        case kCmdLockAbsolutely:
            state = CommandState{true, open && n >= 1,
                                 primary && primary->GetLock() == kAbsolutelyLocked};
            return true;
        case kCmdGroup:
            // Objects with a password count as groupable here, since asking for it has to wait
            // until the command runs.
            state = CommandState{true, open && n >= 2 && CommonPage(workForm_, selection_), false};
            return true;
        case kCmdUngroup:
            state = CommandState{true,
                                 open && n == 1 && dynamic_cast<CGroupObj*>(primary) &&
                                     TopLevelPage(workForm_, primary),
                                 false};
            return true;
        default:
            return false;
    }
}

}  // namespace corvane
