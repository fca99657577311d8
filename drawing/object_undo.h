// The undo records of the view's object commands: offsets, object state
// snapshots (rectangle, rotation, scale, lock, print flag, layer, wrap, fill,
// line, name), drawing order, insertion and removal of objects, grouping and
// ungrouping, and pasted pages. Records refer to objects without owning them
// while they are in the document and own what they took out of it; before
// touching anything they check that it is still where they left it.
#pragma once

#include <memory>
#include <vector>

#include "document/object_base.h"
#include "platform/geometry.h"
#include "text/undo_manager.h"

namespace corvane {

class CTableView;
class CTablePage;
class CGroupObj;

// Moves: each object was (or is about to be) offset by (dx, dy).
class OffsetRecord : public UndoRecord {
public:
    struct Entry {
        CBasicObj* object;
        int dx, dy;
    };
    OffsetRecord(CTableView& view, std::vector<Entry> entries)
        : view_(view), entries_(std::move(entries)) {}
    bool Apply(UndoManager& manager) override;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    CTableView& view_;
    std::vector<Entry> entries_;
};

// A snapshot of what the object commands and the properties sheet change.
struct ObjectState {
    Rect rect;
    int rotation = 0;
    float scale = 100.0f;  // groups
    int lock = 0, noPrint = 0;
    bool aboveText = true;
    int wrapMode = 0;
    Rect wrapDistances;
    int noFill = 1;
    Colour fillColor = 0, hatchColor = 0;
    int hatchStyle = 99;
    int lineStyle = 5, lineWidth = 1;
    Colour lineColor = 0;
    GbkString name;
};
ObjectState CaptureState(const CBasicObj& object);
// Writes back the fields that differ from the object's current state (so
// that an unchanged fill colour does not remove a fill picture).
void RestoreState(CTableView& view, CBasicObj& object, const ObjectState& state);

// Resizes and property changes: the state of each object before the edit.
class ObjectStateRecord : public UndoRecord {
public:
    ObjectStateRecord(CTableView& view, const std::vector<CBasicObj*>& objects);
    bool Apply(UndoManager& manager) override;

private:
    CTableView& view_;
    std::vector<std::pair<CBasicObj*, ObjectState>> states_;
};

// The drawing order of a page's object list.
class OrderRecord : public UndoRecord {
public:
    OrderRecord(CTableView& view, CTablePage& page);
    bool Apply(UndoManager& manager) override;

private:
    CTableView& view_;
    CTablePage* page_;
    std::vector<CBasicObj*> order_;
};

// Objects put on a page (undo takes them out) or taken off it (undo puts
// them back at their former places, the record owning them meanwhile).
class ObjectPresenceRecord : public UndoRecord {
public:
    // Made before the objects are added to the page.
    static std::unique_ptr<ObjectPresenceRecord> ForInsertion(
        CTableView& view, CTablePage& page, const std::vector<CBasicObj*>& objects);
    // Made before the objects (all in the page's list) are removed. The
    // remover hands each removed object to Adopt.
    static std::unique_ptr<ObjectPresenceRecord> ForRemoval(CTableView& view, CTablePage& page,
                                                            const std::vector<CBasicObj*>& objects);
    // Takes over a removed object of a removal record.
    void Adopt(std::unique_ptr<CBasicObj> object);
    bool Apply(UndoManager& manager) override;

private:
    struct Entry {
        CBasicObj* object;
        int index;                         // index in the page's list when present
        std::unique_ptr<CBasicObj> owned;  // held while the object is off the page
    };
    ObjectPresenceRecord(CTableView& view, CTablePage& page) : view_(view), page_(&page) {}
    CTableView& view_;
    CTablePage* page_;
    bool restoreRemoves_ = true;  // Apply takes the objects off the page
    std::vector<Entry> entries_;
};

// Grouping and ungrouping, one record for both directions. State "grouped":
// the group is on the page with the objects as its children; state
// "ungrouped": the objects are on the page, the group is held by the record.
class GroupingRecord : public UndoRecord {
public:
    struct Member {
        CBasicObj* object;
        int pageIndex;     // index in the page's list when ungrouped
        int lock;          // lock state when ungrouped
        Rect rectInGroup;  // raw rectangle relative to the group
    };
    // Made by grouping, before the objects move: Apply ungroups. The group
    // does not exist yet; Attach tells the record once it is on the page.
    static std::unique_ptr<GroupingRecord> ForGrouping(CTableView& view, CTablePage& page,
                                                       const std::vector<CBasicObj*>& objects);
    // Made by ungrouping, before anything moves: Apply groups again.
    static std::unique_ptr<GroupingRecord> ForUngrouping(CTableView& view, CTablePage& page,
                                                         CGroupObj& group);
    // The group the grouping made, with its final rectangle; the members'
    // rectangles relative to it are read from its children.
    void AttachGroup(CGroupObj& group);
    // Takes over the group that the ungrouping removed from the page.
    void AdoptGroup(std::unique_ptr<CBasicObj> group) { ownedGroup_ = std::move(group); }
    bool Apply(UndoManager& manager) override;

private:
    GroupingRecord(CTableView& view, CTablePage& page) : view_(view), page_(&page) {}
    bool Ungroup(UndoManager& manager);
    bool Regroup(UndoManager& manager);

    CTableView& view_;
    CTablePage* page_;
    bool applyUngroups_ = true;
    CGroupObj* group_ = nullptr;
    std::unique_ptr<CBasicObj> ownedGroup_;  // while ungrouped
    int groupIndex_ = -1;
    Rect groupRect_;
    float groupScale_ = 100.0f;
    std::vector<Member> members_;
};

// A page put into the worksheet (undo takes it out) or taken out of it.
class PagePresenceRecord : public UndoRecord {
public:
    // Made before the page is inserted.
    static std::unique_ptr<PagePresenceRecord> ForInsertion(CTableView& view, CTablePage* page);
    bool Apply(UndoManager& manager) override;

private:
    explicit PagePresenceRecord(CTableView& view) : view_(view) {}
    CTableView& view_;
    CTablePage* page_ = nullptr;
    int index_ = -1;
    std::unique_ptr<CTablePage> owned_;
};

}  // namespace corvane
