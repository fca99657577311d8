// CGroupObj: objects grouped into one. The children are stored relative to the
// group's top-left corner; Scale (percent) enlarges the group's bound rectangle,
// not the children.
#pragma once

#include <memory>

#include "document/object_base.h"

namespace corvane {

class CGroupObj : public CBasicObj {
public:
    static constexpr const char* kClassName = "CGroupObj";
    static constexpr int kSchema = 2002;

    CGroupObj() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;

    // The union U of the children's bound rectangles (in the group's parent
    // coordinates) with right = left + width(U)·Scale/100 and bottom = top +
    // height(U)·Scale/100, truncated; the own rectangle when there is no child.
    Rect GetBoundRect() const override;
    // Takes a child given in the coordinates of the group's parent: unlocks it
    // (lock −2), grows the group's rectangle to the union with the child's
    // bound rectangle and stores the child relative to the group (the children
    // already there are shifted when the corner moves). A child already
    // present is not added again.
    CBasicObj* AddChild(std::unique_ptr<CBasicObj> child) override;
    // Appends a child whose rectangle is already relative to the group,
    // without growing the group (undo of an ungrouping).
    CBasicObj* AppendChildRaw(std::unique_ptr<CBasicObj> child);
    // Handles stand on the bound rectangle (the scaled size).
    bool GetHandlePoint(CTableView* view, int index, Point& point) const override;
    // Keeps the aspect ratio: with the old bound width w0 and height h0, a
    // changed width gives height = width·100/(w0·100/h0), else a changed
    // height gives width = height·(w0·100/h0)/100; then Scale =
    // (width·100/w0)·Scale/100 (first factor an integer). The edges opposite
    // the dragged handle stay. Handle 10 rotates as for other objects.
    void ResizeByHandle(int handle, Point point, CTableView* view) override;
    // The children at their stored size with the origin at the group's
    // top-left corner, then the handles; skipped when printing a NoPrint group.
    void Draw(CTableView* view, Canvas& canvas) override;

    // Base record; children; wrap (schema 2001 on); Scale (2002 on). Records
    // older than 2002 hold the children in page coordinates.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    float Scale = 100.0f;
};

}  // namespace corvane
