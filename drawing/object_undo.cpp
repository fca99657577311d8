/*
 * Takes back one edit to drawing objects or pages and, in the same step, gives the undo manager a
 * record of the opposite change, so undo and redo run through the same Apply code. Each Apply
 * first checks that what it refers to is still in place, and returns false with nothing changed if
 * it is not. Positions and states for the opposite record are read before the step that would
 * overwrite them. Objects, groups and pages that leave the document are moved by unique_ptr into
 * the opposite record, which keeps the raw pointers to them usable.
 */
#include "drawing/object_undo.h"

#include <algorithm>

#include "document/group_obj.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "drawing/table_view.h"

namespace corvane {

namespace {

// Guards the raw page pointer a record holds: the page may have been taken out of the worksheet
// since the record was made. A null page or a view without a work form also counts as not present.
bool PageInWorksheet(const CTableView& view, const CTablePage* page) {
    return page && view.WorkForm() && view.WorkForm()->PageIndex(page) >= 0;
}

// An object that is not selected leaves the selection unchanged, so callers need not test first.
void Deselect(CTableView& view, const CBasicObj* object) {
    auto& sel = view.Selection();
    sel.erase(std::remove(sel.begin(), sel.end(), object), sel.end());
}

void Select(CTableView& view, CBasicObj* object) {
    if (!view.IsSelected(object)) view.Selection().push_back(object);
}

void Repaint(CTableView& view) {
    if (view.Host()) view.Host()->InvalidateAll();
}

}  // namespace

// --- offsets ------------------------------------------------------------------------

bool OffsetRecord::Apply(UndoManager& manager) {
    // All objects are checked before the first one moves; a check inside the moving loop could
    // leave half of them shifted.
    for (const Entry& e : entries_)
        if (!view_.ContainsObject(e.object)) return false;
    std::vector<Entry> opposite;
    // The opposite holds the negated offset, and Apply negates again. An entry of (5, -3) moves
    // its object by (-5, 3) here and records (-5, 3), whose own Apply then moves it by (5, -3).
    for (const Entry& e : entries_) opposite.push_back(Entry{e.object, -e.dx, -e.dy});
    manager.Record(std::make_unique<OffsetRecord>(view_, std::move(opposite)));
    for (const Entry& e : entries_) {
        // Invalidated once at the old place and once at the new, so that both areas are redrawn.
        e.object->Invalidate(&view_, true);
        e.object->OffsetRect(-e.dx, -e.dy);
        e.object->Invalidate(&view_, true);
        // Body text is reflowed only for objects directly on the page that have a wrap mode set; a
        // child of a group does not trigger it.
        if (!e.object->GetParent() && e.object->GetWrapMode() != 0)
            view_.ReflowBodyText(e.object->GetPageIndex());
    }
    return true;
}

// --- object state ---------------------------------------------------------------------

ObjectState CaptureState(const CBasicObj& o) {
    ObjectState s;
    s.rect = o.GetRect();
    s.rotation = o.GetRotation();
    // Only groups have a scale; for other objects the snapshot keeps the default of 100, which
    // RestoreState ignores in turn.
    if (auto* g = dynamic_cast<const CGroupObj*>(&o)) s.scale = g->Scale;
    s.lock = o.GetLock();
    s.noPrint = o.GetNoPrint();
    s.aboveText = o.IsAboveText();
    s.wrapMode = o.GetWrapMode();
    s.wrapDistances = o.GetWrapDistances();
    s.noFill = o.GetNoFill();
    s.fillColor = o.GetFillColor();
    s.hatchStyle = o.GetHatchStyle();
    s.hatchColor = o.GetHatchColor();
    s.lineStyle = o.GetLineStyle();
    s.lineColor = o.GetLineColor();
    s.lineWidth = o.GetLineWidth();
    s.name = o.GetName();
    return s;
}

void RestoreState(CTableView& view, CBasicObj& o, const ObjectState& s) {
    if (!(o.GetRect() == s.rect)) o.SetRectRaw(s.rect);
    if (o.GetRotation() != s.rotation) o.SetRotation(s.rotation);
    if (auto* g = dynamic_cast<CGroupObj*>(&o)) g->Scale = s.scale;
    if (o.GetLock() != s.lock) {
        // The forced unlock has to come before the recorded lock is set, or a lock of the absolute
        // kind would stay in force.
        o.SetLock(kForceUnlock);  // an undo may take an absolute lock back
        o.SetLock(s.lock);
    }
    if (o.GetNoPrint() != s.noPrint) o.SetNoPrint(s.noPrint);
    if (o.IsAboveText() != s.aboveText) {
        if (s.aboveText)
            o.SetAboveText();
        else
            o.SetBelowText();
    }
    // Wrap mode and distances are written back without comparing, unlike the fields around them.
    o.SetWrapMode(static_cast<std::int16_t>(s.wrapMode));
    o.SetWrapDistances(s.wrapDistances);
    if (o.GetNoFill() != s.noFill) o.SetNoFill(s.noFill);
    if (o.GetFillColor() != s.fillColor) o.SetFillColor(s.fillColor);
    if (o.GetHatchStyle() != s.hatchStyle) o.SetHatchStyle(s.hatchStyle);
    if (o.GetHatchColor() != s.hatchColor) o.SetHatchColor(s.hatchColor);
    if (o.GetLineStyle() != s.lineStyle) o.SetLineStyle(&view, s.lineStyle, false);
    if (o.GetLineColor() != s.lineColor) o.SetLineColor(&view, s.lineColor, false);
    if (o.GetLineWidth() != s.lineWidth) o.SetLineWidth(&view, s.lineWidth, false);
    if (!(o.GetName() == s.name)) o.SetName(s.name);
}

ObjectStateRecord::ObjectStateRecord(CTableView& view, const std::vector<CBasicObj*>& objects)
    : view_(view) {
    // Null pointers are skipped here, so Apply can dereference every entry it finds in the
    // document.
    for (CBasicObj* o : objects)
        if (o) states_.emplace_back(o, CaptureState(*o));
}

bool ObjectStateRecord::Apply(UndoManager& manager) {
    std::vector<CBasicObj*> objects;
    // The first pass only checks and collects; no object is altered until all of them are known to
    // be in the document.
    for (auto& [o, state] : states_) {
        if (!view_.ContainsObject(o)) return false;
        objects.push_back(o);
    }
    // The constructor snapshots the objects as they are now, so this must run before RestoreState
    // overwrites them.
    manager.Record(std::make_unique<ObjectStateRecord>(view_, objects));
    for (auto& [o, state] : states_) {
        o->Invalidate(&view_, true);
        RestoreState(view_, *o, state);
        o->Invalidate(&view_, true);
        if (!o->GetParent() && o->GetWrapMode() != 0) view_.ReflowBodyText(o->GetPageIndex());
    }
    return true;
}

// --- drawing order ----------------------------------------------------------------------

OrderRecord::OrderRecord(CTableView& view, CTablePage& page) : view_(view), page_(&page) {
    for (const auto& o : page.Objects) order_.push_back(o.get());
}

bool OrderRecord::Apply(UndoManager& manager) {
    // Equal counts plus every recorded object being found means the page holds exactly the
    // recorded set, perhaps in another order. Without this the rebuild below could drop an object
    // added since.
    if (!PageInWorksheet(view_, page_) || page_->Objects.size() != order_.size()) return false;
    for (CBasicObj* o : order_)
        if (page_->ObjectIndex(o) < 0) return false;
    manager.Record(std::make_unique<OrderRecord>(view_, *page_));
    std::vector<std::unique_ptr<CBasicObj>> reordered;
    // Pulling the objects out in recorded order empties the page's list and builds the new one.
    // With [B, C, A] on the page and [A, B, C] recorded, A is taken first, then B, then C, and
    // ownership moves along with them.
    for (CBasicObj* o : order_) reordered.push_back(page_->RemoveObject(o));
    page_->Objects = std::move(reordered);
    Repaint(view_);
    return true;
}

// --- insertion and removal ------------------------------------------------------------------

std::unique_ptr<ObjectPresenceRecord> ObjectPresenceRecord::ForInsertion(
    CTableView& view, CTablePage& page, const std::vector<CBasicObj*>& objects) {
    std::unique_ptr<ObjectPresenceRecord> r(new ObjectPresenceRecord(view, page));
    r->restoreRemoves_ = true;
    // No index is known before the insertion, hence -1. It is not needed either: when Apply
    // removes the objects it reads their real indices through ForRemoval.
    for (CBasicObj* o : objects) r->entries_.push_back(Entry{o, -1, nullptr});
    return r;
}

std::unique_ptr<ObjectPresenceRecord> ObjectPresenceRecord::ForRemoval(
    CTableView& view, CTablePage& page, const std::vector<CBasicObj*>& objects) {
    std::unique_ptr<ObjectPresenceRecord> r(new ObjectPresenceRecord(view, page));
    r->restoreRemoves_ = false;
    for (CBasicObj* o : objects) r->entries_.push_back(Entry{o, page.ObjectIndex(o), nullptr});
    // Apply puts objects back one by one, which works only from the lowest index up. Take A and B
    // out of [A, B, C]: inserting A at 0 and then B at 1 restores the list, while B first would
    // give [C, B] and then [A, C, B].
    std::sort(r->entries_.begin(), r->entries_.end(),
              [](const Entry& a, const Entry& b) { return a.index < b.index; });
    return r;
}

// Ownership goes to the entry with the same pointer that does not own its object yet. An object
// that matches no entry is destroyed when the call ends, so pass only objects named to ForRemoval.
void ObjectPresenceRecord::Adopt(std::unique_ptr<CBasicObj> object) {
    for (Entry& e : entries_)
        if (e.object == object.get() && !e.owned) {
            e.owned = std::move(object);
            return;
        }
}

bool ObjectPresenceRecord::Apply(UndoManager& manager) {
    if (!PageInWorksheet(view_, page_)) return false;
    if (restoreRemoves_) {
        for (const Entry& e : entries_)
            if (page_->ObjectIndex(e.object) < 0) return false;
        std::vector<CBasicObj*> objects;
        for (const Entry& e : entries_) objects.push_back(e.object);
        // The indices are read here, while all objects are still on the page; each RemoveObject
        // below shifts those behind it.
        std::unique_ptr<ObjectPresenceRecord> opposite = ForRemoval(view_, *page_, objects);
        for (const Entry& e : entries_) {
            // Deselected first, so the selection keeps no pointer to an object that is off the
            // page.
            Deselect(view_, e.object);
            opposite->Adopt(page_->RemoveObject(e.object));
        }
        manager.Record(std::move(opposite));
    } else {
        // Every object must have been handed over through Adopt; one missing means nothing is put
        // back.
        for (const Entry& e : entries_)
            if (!e.owned) return false;
        std::vector<CBasicObj*> objects;
        for (const Entry& e : entries_) objects.push_back(e.object);
        manager.Record(ForInsertion(view_, *page_, objects));
        for (Entry& e : entries_) {  // ascending indices: each lands where it was
            // A negative index is raised to 0 before the cast, which would otherwise turn it into
            // a huge unsigned value. An index past the end appends: 7 in a list of four becomes 4.
            const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, e.index)),
                                                  page_->Objects.size());
            page_->Objects.insert(page_->Objects.begin() + static_cast<std::ptrdiff_t>(at),
                                  std::move(e.owned));
        }
        entries_.clear();
    }
    Repaint(view_);
    return true;
}

// --- grouping ------------------------------------------------------------------------------

std::unique_ptr<GroupingRecord> GroupingRecord::ForGrouping(
    CTableView& view, CTablePage& page, const std::vector<CBasicObj*>& objects) {
    std::unique_ptr<GroupingRecord> r(new GroupingRecord(view, page));
    r->applyUngroups_ = true;
    // Index and lock are taken while the objects stand on the page by themselves. The rectangle
    // stays empty until AttachGroup reads it from the finished group, and Apply refuses to run
    // before that call has set the group.
    for (CBasicObj* o : objects)
        r->members_.push_back(Member{o, page.ObjectIndex(o), o->GetLock(), Rect{}});
    return r;
}

std::unique_ptr<GroupingRecord> GroupingRecord::ForUngrouping(CTableView& view, CTablePage& page,
                                                              CGroupObj& group) {
    std::unique_ptr<GroupingRecord> r(new GroupingRecord(view, page));
    r->applyUngroups_ = false;
    r->group_ = &group;
    r->groupIndex_ = page.ObjectIndex(&group);
    r->groupRect_ = group.GetRect();
    r->groupScale_ = group.Scale;
    // The ungrouped children follow each other at the end of the page's list.
    const int base = static_cast<int>(page.Objects.size()) - 1;
    // With five objects on the page, the group among them, four remain once it is gone, so base is
    // 4 and three children get indices 4, 5 and 6. Their rectangles are read while still relative
    // to the group.
    for (int i = 0; i < group.ChildCount(); ++i) {
        CBasicObj* c = group.GetChild(i);
        r->members_.push_back(Member{c, base + i, c->GetLock(), c->GetRect()});
    }
    return r;
}

void GroupingRecord::AttachGroup(CGroupObj& group) {
    group_ = &group;
    groupIndex_ = page_->ObjectIndex(&group);
    groupRect_ = group.GetRect();
    groupScale_ = group.Scale;
    // Children are matched to members by pointer, so this fills the rectangles whatever order the
    // group holds them in. Ungroup, however, does insist on the same order.
    for (Member& m : members_)
        for (int i = 0; i < group.ChildCount(); ++i)
            if (group.GetChild(i) == m.object) m.rectInGroup = m.object->GetRect();
}

bool GroupingRecord::Apply(UndoManager& manager) {
    if (!PageInWorksheet(view_, page_) || !group_) return false;
    return applyUngroups_ ? Ungroup(manager) : Regroup(manager);
}

bool GroupingRecord::Ungroup(UndoManager& manager) {
    // The group must be on the page holding exactly the members, in order.
    if (page_->ObjectIndex(group_) < 0 || group_->ChildCount() != static_cast<int>(members_.size()))
        return false;
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (group_->GetChild(static_cast<int>(i)) != members_[i].object) return false;
    std::unique_ptr<GroupingRecord> opposite(new GroupingRecord(view_, *page_));
    opposite->applyUngroups_ = false;
    opposite->group_ = group_;
    opposite->groupIndex_ = page_->ObjectIndex(group_);
    opposite->groupRect_ = group_->GetRect();
    opposite->groupScale_ = group_->Scale;
    opposite->members_ = members_;
    // The opposite stores the children's present rectangles, so regrouping returns to the state
    // just before this call. Placing the children below uses this record's own copies.
    for (Member& m : opposite->members_) m.rectInGroup = m.object->GetRect();

    Deselect(view_, group_);
    // Copied before the children leave, since it is the origin their relative rectangles are
    // measured from.
    const Rect g = group_->GetRect();
    std::vector<std::unique_ptr<CBasicObj>> children = group_->RemoveAllChildren();
    opposite->ownedGroup_ = page_->RemoveObject(group_);
    // Back to their former places, lowest index first.
    std::vector<std::size_t> order(members_.size());
    // Sorting positions instead of the members keeps children[k] and members_[k] paired. Page
    // indices 4, 1, 2 give the order 1, 2, 0.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return members_[a].pageIndex < members_[b].pageIndex;
    });
    for (std::size_t k : order) {
        std::unique_ptr<CBasicObj>& child = children[k];
        const Member& m = members_[k];
        child->SetParent(nullptr);
        // The stored rectangle is relative to the group, so the group's corner is added: a child
        // at (10, 20) in a group at (100, 50) lands at (110, 70) on the page.
        child->SetRectRaw(m.rectInGroup.Offset(g.left, g.top));
        child->SetLock(kForceUnlock);
        child->SetLock(m.lock);
        child->SetPageIndex(view_.WorkForm()->PageIndex(page_));
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, m.pageIndex)),
                                              page_->Objects.size());
        page_->Objects.insert(page_->Objects.begin() + static_cast<std::ptrdiff_t>(at),
                              std::move(child));
    }
    manager.Record(std::move(opposite));
    Repaint(view_);
    return true;
}

bool GroupingRecord::Regroup(UndoManager& manager) {
    // Regrouping reuses the very group object the record holds, so that pointers to it in other
    // records still match. It must be empty, or the members would join leftover children.
    if (!ownedGroup_ || group_->ChildCount() != 0) return false;
    for (const Member& m : members_)
        if (page_->ObjectIndex(m.object) < 0) return false;
    std::unique_ptr<GroupingRecord> opposite(new GroupingRecord(view_, *page_));
    opposite->applyUngroups_ = true;
    opposite->group_ = group_;
    opposite->members_ = members_;
    // Page index and lock are refreshed before any removal shifts the list. The relative
    // rectangles are carried over as they are, because the children get those same values below.
    for (Member& m : opposite->members_) {
        m.pageIndex = page_->ObjectIndex(m.object);
        m.lock = m.object->GetLock();
    }
    std::vector<std::unique_ptr<CBasicObj>> children;
    // Removing in member order makes the child order equal the member order, which Ungroup checks
    // before it acts.
    for (const Member& m : members_) {
        Deselect(view_, m.object);
        children.push_back(page_->RemoveObject(m.object));
    }
    // The raw pointer is kept because ownedGroup_ is emptied when the group moves into the page's
    // list.
    CGroupObj* group = group_;
    group->SetRectRaw(groupRect_);
    group->Scale = groupScale_;
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, groupIndex_)),
                                          page_->Objects.size());
    page_->Objects.insert(page_->Objects.begin() + static_cast<std::ptrdiff_t>(at),
                          std::move(ownedGroup_));
    // Children go in directly: their rectangles are the recorded ones relative
    // to the group, and AddChild's union rule must not move the group.
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The lock each member had on the page is already in the opposite record, which sets it
        // again when it ungroups.
        children[i]->SetLock(kForceUnlock);
        children[i]->SetRectRaw(members_[i].rectInGroup);
        group->AppendChildRaw(std::move(children[i]));
    }
    // Read back from the page, because the recorded index may have been clamped to the end of the
    // list.
    opposite->groupIndex_ = page_->ObjectIndex(group);
    opposite->groupRect_ = group->GetRect();
    opposite->groupScale_ = group->Scale;
    manager.Record(std::move(opposite));
    Select(view_, group);
    Repaint(view_);
    return true;
}

// --- pages -------------------------------------------------------------------------------

std::unique_ptr<PagePresenceRecord> PagePresenceRecord::ForInsertion(CTableView& view,
                                                                     CTablePage* page) {
    std::unique_ptr<PagePresenceRecord> r(new PagePresenceRecord(view));
    r->page_ = page;
    return r;
}

bool PagePresenceRecord::Apply(UndoManager& manager) {
    CWorkForm* form = view_.WorkForm();
    if (!form || !page_) return false;
    std::unique_ptr<PagePresenceRecord> opposite(new PagePresenceRecord(view_));
    opposite->page_ = page_;
    // Ownership decides the direction: a record that holds no page takes it out of the worksheet,
    // one that holds it puts it back.
    if (!owned_) {  // take the page out
        const int index = form->PageIndex(page_);
        // The last remaining page is not taken out, so the worksheet keeps at least one.
        if (index < 0 || form->PageCount() <= 1) return false;
        view_.Selection().clear();
        opposite->index_ = index;
        opposite->owned_ = form->RemovePage(page_);
        // The page that moved up becomes current, or the new last one: removing index 2 of three
        // pages leaves two, and min(2, 1) selects index 1.
        view_.SetCurrentPage(std::max(0, std::min(index, form->PageCount() - 1)));
    } else {
        const int index = std::clamp(index_, 0, form->PageCount());
        form->InsertPage(std::move(owned_), index);
        view_.SetCurrentPage(index);
    }
    // Done after either direction, since both change the sequence of pages.
    form->RenumberBodyTexts();
    manager.Record(std::move(opposite));
    view_.UpdateScrollSize();
    Repaint(view_);
    return true;
}

}  // namespace corvane
