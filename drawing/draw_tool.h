// The drawing tools' common base: the virtual mouse operations a view hands
// its current tool, the process-wide tool list with FindTool, the base press,
// move and release (capture, cursors) and automatic scrolling while the
// button is held outside the view. The listed tools keep no state but their
// kind: the drag in progress is the view's (CTableView::Drag), reached through
// the view every operation is handed.
#pragma once

#include <vector>

#include "platform/gbk_string.h"
#include "platform/geometry.h"
#include "text/keyboard_input.h"

namespace corvane {

class CBasicObj;
class CTableView;
class CTextObj;

// Commands that choose the current tool.
inline constexpr int kCmdObjectMode = 33296;     // object-selection mode on and off
inline constexpr int kCmdSelectObjects = 2861;   // "选择对象"
inline constexpr int kAutoScrollTimerId = 2000;  // the view's automatic-scroll timer

// The component's own cursors, by resource name.
inline constexpr const char* kCopyCursor = "VOREL_IDC_COPY_CURSOR";
inline constexpr const char* kMovingCursor = "VOREL_IDC_MOVEING_CURSOR";
inline constexpr const char* kDragCursor = "VOREL_IDC_DRAG_CURSOR";
inline constexpr const char* kIBeamCursor = "IDC_IBEAM";  // the system's I-beam

class CDrawTool {
public:
    // Appends the tool to the process-wide list unless `listed` is false
    // (the text tool, which every view owns itself).
    explicit CDrawTool(int kind, bool listed = true);
    virtual ~CDrawTool();
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    virtual const char* ClassName() const { return "CDrawTool"; }

    // The shape number that selects the tool; 0 for the selection tool.
    int ToolKind;

    // --- virtual operations, in slot order ---------------------------------
    // Clears the view's AutoScrolling, both points, ButtonDown and
    // CurrentShape.
    virtual void ResetTool(CTableView* view);
    // Points are in the current page's document coordinates. Without a view
    // there is no drag state to change and the base operations do nothing.
    virtual void OnLButtonDown(CTableView* view, unsigned flags, int x, int y);
    virtual void OnRButtonDown(CTableView* view, unsigned flags, int x, int y);
    virtual void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y);
    virtual void OnLButtonUp(CTableView* view, unsigned flags, int x, int y);
    virtual void OnMouseMove(CTableView* view, unsigned flags, int x, int y);
    // The two hooks: the text tool's key-down handler and typing; the other
    // tools answer 0 (not handled).
    virtual int OnKeyDown(CTableView* view, int virtualKey);
    virtual int TypeText(CTableView* view, const GbkString& cells);
    virtual void OnCancel(CTableView* view);
    // With the left button down: the cursor outside the client area starts
    // the view's timer (2000, 100 ms) unless it runs; inside stops it.
    virtual void CheckAutoScroll(CTableView* view);

    // --- the process-wide tool list ----------------------------------------
    // The first listed tool with that kind; nullptr when none. The first call
    // creates the program's tool instances.
    static CDrawTool* FindTool(int kind);
    static const std::vector<CDrawTool*>& Tools();
    // The selection tool (kind 0).
    static CDrawTool* SelectTool() { return FindTool(0); }
};

// The tools of the drawing subsystem. Their own press, move and release
// (selecting, moving and resizing objects, rubber bands, creating shapes)
// come with the drawing tools; until then they run the base behaviour, and
// the selection tool hands presses on body text to the text tool.
class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(0) {}
    const char* ClassName() const override { return "CSelectTool"; }
    // An object under the point becomes the selection (Shift adds or
    // removes it); with none, outside object-selection mode, the selection
    // is cleared, the text tool becomes current and receives the press.
    void OnLButtonDown(CTableView* view, unsigned flags, int x, int y) override;
    void OnRButtonDown(CTableView* view, unsigned flags, int x, int y) override;
    // With one free text object selected: a press inside it starts text
    // editing (unlocked, without Shift or Control) or, while it is edited,
    // goes to it, and so do the moves and the release that follow; a
    // double-click starts editing and selects the word. A press anywhere
    // else ends the editing.
    void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) override;
    void OnMouseMove(CTableView* view, unsigned flags, int x, int y) override;
    void OnLButtonUp(CTableView* view, unsigned flags, int x, int y) override;
    // The keys and the typing of a free text object being edited.
    int OnKeyDown(CTableView* view, int virtualKey) override;
    int TypeText(CTableView* view, const GbkString& cells) override;
};

class CRectTool : public CDrawTool {
public:
    explicit CRectTool(int kind) : CDrawTool(kind) {}
    const char* ClassName() const override { return "CRectTool"; }
};

class CLocateTool : public CDrawTool {
public:
    explicit CLocateTool(int kind) : CDrawTool(kind) {}
    const char* ClassName() const override { return "CLocateTool"; }
};

class CPolyLineTool : public CDrawTool {
public:
    explicit CPolyLineTool(int kind) : CDrawTool(kind) {}
    const char* ClassName() const override { return "CPolyLineTool"; }
};

// Free text objects (text boxes; not body text frames) being edited.
// The single selected free text object while it is being edited, or nullptr.
CTextObj* EditedTextObject(CTableView* view);
// Activates a free text object for editing (its caret at the end of its
// text); false for a locked one, under read-only protection, or for what is
// not a free text object. True at once when it is already edited.
bool StartTextEditing(CTableView* view, CBasicObj* object);
// Deactivates every selected free text object being edited: its selection
// goes and the caret is hidden.
void EndTextEditing(CTableView* view);
// A key or typed cells for the edited free text object; 1 when it took them
// (the editing keys and all typing), 0 when none is edited or the key is
// not an editing key.
int EditedObjectKey(CTableView* view, int virtualKey);
int TypeIntoEditedObject(CTableView* view, const GbkString& cells);

// The kinds of the program's tool instances, in list order.
const std::vector<int>& RectToolKinds();
const std::vector<int>& LocateToolKinds();
const std::vector<int>& PolyLineToolKinds();

}  // namespace corvane
