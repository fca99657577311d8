// CBasicObj: the base of everything placed on a page, the page itself
// included. Geometry in document units (0.1 mm) relative to the parent's
// top-left corner, the parent link and the owned child list, lock and print
// flags, text-wrap settings and the above/below-text layer flag. The text and
// table operations are hooks that do nothing here; their subsystems define them.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/class_registry.h"
#include "platform/canvas.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"
#include "platform/view_host.h"

namespace corvane {

class CTableView;  // the drawing layer's view; only passed through here
class CTablePage;

// Lock states.
inline constexpr int kUnlocked = 0;
inline constexpr int kLocked = 1;
inline constexpr int kAbsolutelyLocked = 2;
// SetLock(kForceUnlock) unlocks even an absolutely locked object (grouping, pasting).
inline constexpr int kForceUnlock = -2;

// The value a character attribute is set to: a number (sizes, weights,
// flags, colours as their 32 bits) or a text (face names, instructions).
struct TextAttrValue {
    TextAttrValue(std::int32_t number) : Number(number) {}
    TextAttrValue(std::uint32_t colour) : Number(static_cast<std::int32_t>(colour)) {}
    TextAttrValue(GbkString text) : Text(std::move(text)) {}
    std::int32_t Number = 0;
    GbkString Text;
};

class CBasicObj : public CPersistent {
public:
    static constexpr const char* kClassName = "CBasicObj";
    static constexpr int kSchema = 2000;

    CBasicObj() = default;
    explicit CBasicObj(const Rect& rect) : rect_(rect) {}
    ~CBasicObj() override;  // destroys the children from the last to the first
    CBasicObj(const CBasicObj&) = delete;
    CBasicObj& operator=(const CBasicObj&) = delete;

    const char* ClassName() const override { return kClassName; }
    // The object base record: raw rect, DWORD LockState, DWORD NoPrint.
    void Serialize(Archive& ar) override;
    // Rect, LockState, NoPrint, AboveText, the wrap settings, Name, Children.
    void DumpFields(JsonWriter& json) const override;

    // --- geometry -------------------------------------------------------
    // Normalises (left <= right, top <= bottom) and stores.
    virtual void SetRect(int l, int t, int r, int b);
    void SetRect(const Rect& r) { SetRect(r.left, r.top, r.right, r.bottom); }
    virtual void SetLeft(int v);
    virtual void SetTop(int v);
    virtual void SetRight(int v);
    virtual void SetBottom(int v);
    // Moves through SetRect.
    virtual void OffsetRect(int dx, int dy);
    virtual int GetLeft() const { return GetRect().left; }
    virtual int GetTop() const { return GetRect().top; }
    virtual int GetRight() const { return GetRect().right; }
    virtual int GetBottom() const { return GetRect().bottom; }
    virtual Rect GetRect() const { return rect_; }
    // The rectangle that encloses what is drawn; the base answers GetRect.
    virtual Rect GetBoundRect() const;
    virtual Point GetCenter() const;
    // Stores without normalising.
    virtual void SetRectRaw(int l, int t, int r, int b) { rect_ = Rect{l, t, r, b}; }
    void SetRectRaw(const Rect& r) { SetRectRaw(r.left, r.top, r.right, r.bottom); }
    virtual Size GetSize() const {
        const Rect r = GetRect();
        return Size{r.Width(), r.Height()};
    }
    // Moves the rectangle only (no redraw, no re-flow).
    virtual void Offset(int dx, int dy);
    // Swaps edges so that left <= right and top <= bottom.
    virtual void Normalize();

    // --- handles, hit-testing, move and resize ------------------------------
    // Handle and point coordinates are those of the rectangle (relative to
    // the parent; page coordinates for top-level objects). Handles: 1 (l, t),
    // 2 (l, cy), 3 (l, b), 4 (cx, b), 5 (r, b), 6 (r, cy), 7 (r, t), 8 (cx, t),
    // 10 the rotation handle (rotatable objects only); 9 and 11 do not exist.
    static constexpr int kRotationHandle = 10;
    static constexpr int kBodyHandle = 2000;  // the body of the object (cursor only)
    virtual int GetHandleCount() const { return 11; }
    // The handle's point; false when the handle does not exist.
    virtual bool GetHandlePoint(CTableView* view, int index, Point& point) const;
    // Draws the existing handles inverted (7 x 7 pixels; 5 x 5 offset 2 when
    // `inner`, for children selected inside a container, except lines); the
    // rotation handle as a filled circle of radius 3 in 0x64F078. The canvas
    // origin is the parent's top-left corner. Locked buttons show none.
    virtual void DrawHandles(CTableView* view, Canvas& canvas, int mode, bool inner);
    // Rubber bands: a dotted one-pixel XOR rectangle at the prospective
    // place (the canvas origin is the page's top-left corner); for the
    // rotation handle the four rotated corners joined.
    virtual void DrawMoveOutline(int dx, int dy, CTableView* view, Canvas& canvas);
    virtual void DrawResizeOutline(int handle, Point point, CTableView* view, Canvas& canvas);
    // Moves with redraw; refused when locked or under read-only protection.
    virtual void MoveBy(CTableView* view, int dx, int dy);
    // The handle under the point (within 3 pixels in x and y), 0 when none;
    // 0 as well when `handles` is false.
    virtual int HitTest(CTableView* view, Point point, bool handles);
    // Whether the normalised bound rectangle meets the normalised rect.
    virtual bool Intersects(CTableView* view, const Rect& rect);
    // Resizes by a handle or, for handle 10, rotates; refused when locked or
    // under any protection.
    virtual void ResizeByHandle(int handle, Point point, CTableView* view);
    virtual CursorShape GetHandleCursor(int handle) const;
    // Invalidates a rectangle in the object's coordinates (those of its
    // rectangle), enlarged by max(10 px, 5 mm) when the object or the
    // container holding it is selected.
    virtual void InvalidateRect(CTableView* view, const Rect& rect);
    virtual void Invalidate(CTableView* view, bool withHandles);
    virtual void Activate(CTableView* view) { SetActive(view, true); }
    virtual void Deactivate(CTableView* view) { SetActive(view, false); }
    // Deactivates, then repaints the object with its handles.
    virtual void Refresh(CTableView* view);
    // The bound rectangle in desk pixels.
    virtual Rect GetDeviceRect(CTableView* view) const;
    // "左上角:(%.1f,%.1f), 宽度: %.1f, 高度: %.1f 毫米" with millimetres.
    virtual GbkString GetPositionText() const;
    // Data-bound objects (tables' charts, drawings with values).
    virtual double GetValue() const { return 0.0; }
    virtual void SetValue(double value) {}
    // Context menu entries of the object; the base adds none.
    virtual void AppendContextMenu(std::vector<MenuItem>& menu) {}

    // The rectangle with the edges that handle `handle` moves put at `point`
    // (any handle other than 2..8 moves left and top), not normalised.
    Rect ResizedRect(int handle, Point point) const;
    // The rotation handle rule: the angle of `point` around the centre,
    // counter-clockwise from +x with y up, plus 1, brought into -179..180 and
    // truncated (degrees).
    int RotationAngleAt(Point point) const;
    // The offset of the parent's top-left corner in page coordinates (the sum
    // of the ancestors' left and top edges).
    Point AncestorOffset() const;
    // The page index of the top-level owner.
    int OwnerPageIndex() const;

protected:
    // The handle points of rectangle r (see GetHandlePoint).
    bool HandlePointOfRect(const Rect& r, int index, Point& point) const;
    // r with the edges that handle `handle` moves put at p.
    static Rect ApplyHandle(Rect r, int handle, Point p);
    // Whether a resize is allowed: unlocked and no protection.
    bool CanResize(CTableView* view) const;
    // After a resize: repaint, flow wrapped body text, modified.
    void FinishResize(CTableView* view);

public:
    // --- copies ---------------------------------------------------------
    // A new object of the same class with the same contents (children cloned).
    virtual std::unique_ptr<CBasicObj> Clone() const;
    // Copies rectangle, lock, print flag, wrap settings and layer flag.
    virtual void CopyFrom(const CBasicObj& other);

    // --- state ----------------------------------------------------------
    virtual bool IsActive() const { return Placed().active != 0; }
    virtual void SetActive(CTableView* view, bool flag) {
        if (flag || placement_) Place().active = flag ? 1 : 0;
    }
    virtual void SetAboveText() {
        if (placement_) Place().aboveText = 1;
    }
    virtual void SetBelowText() { Place().aboveText = 0; }
    virtual bool IsAboveText() const { return Placed().aboveText != 0; }
    // v == kForceUnlock stores 0; otherwise v is taken only when the state is not 2.
    virtual void SetLock(int v);
    virtual int GetLock() const { return lockState_; }
    virtual void SetNoPrint(int v) { noPrint_ = v; }
    virtual int GetNoPrint() const { return noPrint_; }
    // The base keeps no name.
    virtual GbkString GetName() const { return GbkString(); }
    virtual void SetName(const GbkString& name) {}
    // Seals only; the base keeps nothing.
    virtual void SetPassword(const GbkString& text) {}
    virtual GbkString GetPassword() const { return GbkString(); }
    virtual void SetRotation(int v) {}
    virtual int GetRotation() const { return 0; }
    virtual bool CanRotate() const { return false; }
    virtual bool IsButton() const { return false; }
    // Whether the object is a table cell's text: the layout wraps it around
    // no page object and gives its paragraphs no first-line indent.
    virtual bool IsCellText() const { return false; }
    // Whether the selection handles keep their full size when the object is
    // selected inside a group (lines, whose handles are their end points).
    virtual bool HasFullSizeInnerHandles() const { return false; }

    // --- drawing --------------------------------------------------------
    // Draws the object; the canvas origin is the parent's top-left corner in
    // device pixels (the page's for top-level objects). The base draws only
    // the selection handles, on screen, when the object is selected.
    virtual void Draw(CTableView* view, Canvas& canvas);

    // --- fill and line attributes (base answers) -------------------------
    virtual void SetFillColor(Colour c) {}
    virtual bool IsFillable() const { return false; }
    virtual Colour GetFillColor() const { return 0; }
    virtual void SetHatchStyle(int style) {}
    virtual int GetHatchStyle() const { return 99; }
    virtual void SetHatchColor(Colour c) {}
    virtual Colour GetHatchColor() const { return 0xFFFFFF; }
    virtual void SetNoFill(int v) {}
    virtual int GetNoFill() const { return 1; }
    virtual void SetFillImage(std::unique_ptr<CBasicObj> image) {}
    virtual CBasicObj* GetFillImage() const { return nullptr; }
    virtual void SetLineStyle(CTableView* view, int v, bool flag) {}
    virtual int GetLineStyle() const { return 5; }
    virtual void SetLineColor(CTableView* view, Colour v, bool flag) {}
    virtual Colour GetLineColor() const { return 0; }
    virtual void SetLineWidth(CTableView* view, int v, bool flag) {}
    virtual int GetLineWidth() const { return 1; }

    // --- text-layer hooks used by the page for its body text frames -------
    // The text engine's CTextObj defines them; the base does nothing.
    virtual void SetTextFlowIndex(int index) {}
    virtual int GetTextFlowIndex() const { return -1; }
    virtual void SetRowLine(int drawRowLine, Colour rowLineColor) {}
    virtual int GetDrawRowLine() const { return 0; }
    virtual Colour GetRowLineColor() const { return 0; }
    virtual void ClearRows() {}
    virtual int RowCount() const { return 0; }
    virtual void MarkForRelayout() {}
    virtual bool NeedsRelayout() const { return false; }

    // --- character and paragraph format (the text engine defines them) ----
    // Runs (CSentence) answer their own format, text objects their selection,
    // caret or whole text. Objects that are not text answer the defaults
    // below (face "宋体", size -9, weight 400, width scale 100, background
    // white) and ignore the setters.
    virtual void SetSelectionMacro(CTableView* view, const GbkString& text) {}
    // Font height in 0.01 mm; a run with an inline object answers its height x 10.
    virtual int GetHeight() const { return 0; }
    virtual int GetWeight() const { return 400; }
    virtual void SetWeight(CTableView* view, int v) {}
    virtual int GetCharMargin() const { return 0; }
    virtual void SetCharMargin(CTableView* view, int v) {}
    virtual void SetWidthScale(CTableView* view, int v) {}
    virtual int GetWidthScale() const { return 100; }
    // *isLatin (when given) tells whether the answering run is a Latin run.
    virtual GbkString GetFontName(bool* isLatin = nullptr) const {
        if (isLatin) *isLatin = false;
        return Gbk("宋体");
    }
    virtual void SetFontName(CTableView* view, const GbkString& name) {}
    virtual void SetMacro(CTableView* view, const GbkString& macro) {}
    virtual GbkString GetMacro() const { return GbkString(); }
    virtual int GetItalic() const { return 0; }
    virtual void SetItalic(CTableView* view, int v) {}
    virtual Colour GetFontColor() const { return 0; }
    virtual void SetFontColor(CTableView* view, Colour v) {}
    // Font height in 0.01 mm without an inline object.
    virtual int GetFontHeight() const { return 0; }
    virtual int GetUnderLine() const { return 0; }
    virtual void SetUnderLine(CTableView* view, int v) {}
    virtual void SetDeleteLine(CTableView* view, int v) {}
    virtual int GetDeleteLine() const { return 0; }
    virtual void SetSenType(CTableView* view, int v) {}
    virtual int GetSenType() const { return 0; }
    // Sets the character field with attribute identifier `id`; unknown
    // identifiers do nothing.
    virtual void SetAttribute(CTableView* view, int id, const TextAttrValue& value) {}
    virtual int GetVerAlignment() const { return 0; }
    virtual void SetVerAlignment(CTableView* view, int v) {}
    virtual int GetAlignment() const { return 0; }
    virtual void SetAlignment(CTableView* view, int v) {}
    virtual int GetLineSpace() const { return 0; }
    virtual void SetLineSpace(CTableView* view, int v) {}
    virtual int GetFirstLineIndent() const { return 0; }
    virtual void SetFirstLineIndent(CTableView* view, int v) {}
    virtual void SetMargins(CTableView* view, int left, int top, int right) {}
    // (left, top, right, 0).
    virtual Rect GetMargins() const { return Rect{}; }
    virtual void SetCharEffect(CTableView* view, int v) {}
    virtual int GetCharEffect() const { return 0; }
    virtual void SetBackColor(CTableView* view, Colour v) {}
    virtual Colour GetBackColor() const { return 0xFFFFFF; }
    virtual void SetFontNum(CTableView* view, int v) {}
    virtual int GetFontNum() const { return -9; }

    // --- mouse (pages forward them to the current tool) -------------------
    virtual void OnLButtonDown(CTableView* view, unsigned flags, int x, int y) {}
    virtual void OnRButtonDown(CTableView* view, unsigned flags, int x, int y) {}
    virtual void OnLButtonUp(CTableView* view, unsigned flags, int x, int y) {}
    virtual void OnMouseMove(CTableView* view, unsigned flags, int x, int y) {}
    virtual void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) {}

    // --- parent and children ------------------------------------------------
    virtual void SetParent(CBasicObj* parent) { parent_ = parent; }
    virtual CBasicObj* GetParent() const { return parent_; }
    // Appends the child (a child already present is not added twice), sets its
    // parent and pulls it inside: a top below the container's height moves it
    // up to y 0, a left beyond the container's width moves it to x 0.
    // Returns the child.
    virtual CBasicObj* AddChild(std::unique_ptr<CBasicObj> child);
    // The object under a point (object coordinates); the base answers none.
    virtual CBasicObj* ObjectAt(CTableView* view, Point point) { return nullptr; }
    // Child i, or nullptr when i is outside 0 .. count - 1.
    virtual CBasicObj* GetChild(int i) const;
    int ChildCount() const { return static_cast<int>(Children().size()); }
    // Removes the child and hands it back (discard the result to destroy it);
    // *formerIndex receives its index or -1 when it was not a child.
    virtual std::unique_ptr<CBasicObj> RemoveChild(CTableView* view, CBasicObj* child,
                                                   int* formerIndex = nullptr);
    // Empties the child list; the children are handed back in order.
    virtual std::vector<std::unique_ptr<CBasicObj>> RemoveAllChildren();
    std::vector<CBasicObj*>& SelectedChildren() { return Place().selectedChildren; }

    // --- plain fields -------------------------------------------------------
    int GetPageIndex() const { return Placed().pageIndex; }
    void SetPageIndex(int index) {
        if (index != 0 || placement_) Place().pageIndex = index;
    }
    CTablePage* GetPageRef() const { return Placed().pageRef; }
    void SetPageRef(CTablePage* page) {
        if (page || placement_) Place().pageRef = page;
    }
    std::int16_t GetWrapMode() const { return Placed().wrapMode; }
    void SetWrapMode(std::int16_t mode) {
        if (mode != 0 || placement_) Place().wrapMode = mode;
    }
    Rect GetWrapDistances() const { return Placed().wrap; }
    void SetWrapDistances(const Rect& d);

protected:
    // Clone support: copies the base fields and clones the children into `to`.
    void CloneBaseInto(CBasicObj& to) const;

    // Every row and run of a text is an object too: the base keeps only what
    // they use in place, ordered so that no field leaves a gap.
    Rect rect_;
    int lockState_ = kUnlocked;
    int noPrint_ = 0;
    CBasicObj* parent_ = nullptr;
    // The owned children (coordinates relative to this object); an object
    // without children answers an empty list.
    using ChildList = std::vector<std::unique_ptr<CBasicObj>>;
    const ChildList& Children() const { return Placed().children; }
    ChildList& Children() { return Place().children; }

private:
    // The fields of an object placed on a page (Active, AboveText,
    // PageIndex, PageRef, the wrap settings, SelectedChildren, Children), which the
    // rows and runs of a text leave at their defaults: made on the first
    // value that is not the default, read as the defaults until then.
    struct Placement {
        CTablePage* pageRef = nullptr;
        int active = 0;
        int aboveText = 1;
        int pageIndex = 0;
        Rect wrap{25, 0, 25, 0};
        std::int16_t wrapMode = 0;
        std::vector<CBasicObj*> selectedChildren;  // not owning
        ChildList children;                        // owning
    };
    static const Placement& DefaultPlacement();
    const Placement& Placed() const { return placement_ ? *placement_ : DefaultPlacement(); }
    Placement& Place() {
        if (!placement_) placement_ = std::make_unique<Placement>();
        return *placement_;
    }
    std::unique_ptr<Placement> placement_;
};

}  // namespace corvane
