/*
 * Turns a view's mouse and keyboard input into selection changes, tool changes and text editing in
 * free text objects. The base operations record the press in the view's DragState, capture the
 * mouse and run automatic scrolling; the selection tool adds hit testing and calls down to them. A
 * left press goes first to a single selected free text object, then to an object of the page,
 * then, outside object mode, to the view's text tool. The free functions decide whether an object
 * is being edited from the view's selection and the object's active state alone.
 */
#include "drawing/draw_tool.h"

#include <algorithm>

#include "document/table_page.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

// A tool's constructor calls this function, so the list is complete before any static tool is.
// Statics are destroyed in reverse order, so the list outlives those tools and their destructors
// can still erase from it.
std::vector<CDrawTool*>& ToolList() {
    static std::vector<CDrawTool*> list;
    return list;
}

// The program's tool instances, created on first use and kept for the life
// of the program (their constructors append them to the list).
void EnsureToolInstances() {
    static bool created = false;
    if (created) return;
    created = true;
    // Built before the others, so the kind 0 tool precedes the rectangle, locate and polyline
    // tools in the list.
    static CSelectTool select;
    static std::vector<std::unique_ptr<CDrawTool>> others;
    for (int kind : RectToolKinds()) others.push_back(std::make_unique<CRectTool>(kind));
    for (int kind : LocateToolKinds()) others.push_back(std::make_unique<CLocateTool>(kind));
    for (int kind : PolyLineToolKinds()) others.push_back(std::make_unique<CPolyLineTool>(kind));
}

}  // namespace

// The three kind lists share no number, so one tool is made per kind. Kind 5 is in none of them,
// and 0 belongs to the selection tool.
const std::vector<int>& RectToolKinds() {
    static const std::vector<int> kinds{1, 2, 3, 4, 8, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 23};
    return kinds;
}

const std::vector<int>& LocateToolKinds() {
    static const std::vector<int> kinds{6, 7, 9};
    return kinds;
}

const std::vector<int>& PolyLineToolKinds() {
    static const std::vector<int> kinds{13, 14, 15};
    return kinds;
}

CDrawTool::CDrawTool(int kind, bool listed) : ToolKind(kind) {
    // The list holds plain pointers and owns nothing. A tool left out of it cannot be found
    // through FindTool.
    if (listed) ToolList().push_back(this);
}

CDrawTool::~CDrawTool() {
    auto& list = ToolList();
    // For an unlisted tool remove finds nothing and the erase is empty, so no flag has to be kept.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

CDrawTool* CDrawTool::FindTool(int kind) {
    EnsureToolInstances();
    for (CDrawTool* tool : ToolList())
        if (tool->ToolKind == kind) return tool;
    return nullptr;
}

const std::vector<CDrawTool*>& CDrawTool::Tools() {
    EnsureToolInstances();
    return ToolList();
}

void CDrawTool::ResetTool(CTableView* view) {
    if (!view) return;
    DragState& drag = view->Drag();
    // Only the drag record is cleared here; mouse capture and the scroll timer are ended in
    // OnLButtonUp.
    drag.AutoScrolling = false;
    drag.PressPoint = Point{};
    drag.LastPoint = Point{};
    drag.ButtonDown = false;
    drag.CurrentShape = 0;
}

void CDrawTool::OnLButtonDown(CTableView* view, unsigned, int x, int y) {
    if (!view) return;
    DragState& drag = view->Drag();
    drag.ButtonDown = true;
    view->SetMouseCapture(true);
    drag.PressPoint = drag.LastPoint = Point{x, y};
    // x and y are document coordinates, so the device position has to come from the view.
    drag.LastDevicePoint = view->LastMouse();
}

void CDrawTool::OnRButtonDown(CTableView*, unsigned, int, int) {}

void CDrawTool::OnLButtonDblClk(CTableView*, unsigned, int, int) {}

void CDrawTool::OnLButtonUp(CTableView* view, unsigned, int x, int y) {
    if (!view) return;
    DragState& drag = view->Drag();
    drag.ButtonDown = false;
    view->SetMouseCapture(false);
    view->StopAutoScroll();
    drag.AutoScrolling = false;
    drag.CurrentShape = 0;
    // A tool that keeps this release serves for one press; the next one goes to the selection
    // tool.
    view->SetCurrentTool(SelectTool());
    drag.PressPoint = Point{x, y};
}

void CDrawTool::OnMouseMove(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    CheckAutoScroll(view);
    DragState& drag = view->Drag();
    drag.LastPoint = Point{x, y};
    drag.LastDevicePoint = view->LastMouse();
    // Without capture, or in DragMode 1, no tool cursor is set. Otherwise Control decides: a
    // captured move with it held shows the copy cursor, without it the moving cursor.
    if (!view->HasMouseCapture() || drag.DragMode == 1) {
        view->SetToolCursor(nullptr);
    } else {
        view->SetToolCursor((flags & kMkControl) ? kCopyCursor : kMovingCursor);
    }
}

int CDrawTool::OnKeyDown(CTableView*, int) {
    return 0;
}

int CDrawTool::TypeText(CTableView*, const GbkString&) {
    return 0;
}

void CDrawTool::OnCancel(CTableView* view) {
    if (view) view->Drag().CurrentShape = 0;
}

void CDrawTool::CheckAutoScroll(CTableView* view) {
    if (!view || !view->Drag().ButtonDown) return;
    DragState& drag = view->Drag();
    const bool inside = view->CursorInsideClient();
    // Acts only when the cursor crosses the edge: a move outside while the timer already runs
    // changes nothing.
    if (!inside && !view->IsAutoScrolling()) {
        view->StartAutoScroll();
        // Reads the state back from the view, so the flag stays false if scrolling did not start.
        drag.AutoScrolling = view->IsAutoScrolling();
    } else if (inside && view->IsAutoScrolling()) {
        view->StopAutoScroll();
        drag.AutoScrolling = false;
    }
}

// --- the selection tool's share for now ---------------------------------------------

namespace {

// The object of the page's list that floats above the text under the point,
// the top one first.
CBasicObj* PageObjectAt(CTableView* view, Point p) {
    CTablePage* page = view ? view->CurrentPage() : nullptr;
    // No view, no page and no object all give nullptr, so callers need a single test.
    if (!page) return nullptr;
    return page->ObjectAt(view, p);
}

void Repaint(CTableView* view, CBasicObj* object) {
    if (object) object->Invalidate(view, true);
}

}  // namespace

// --- free text objects being edited -------------------------------------------------

CTextObj* EditedTextObject(CTableView* view) {
    // With two objects selected the answer is nullptr, even if one of them is active.
    if (!view || view->Selection().size() != 1) return nullptr;
    auto* text = dynamic_cast<CTextObj*>(view->Selection().front());
    // A flow index of 0 or more marks a body text frame, which is not edited as an object.
    if (!text || text->GetTextFlowIndex() >= 0 || !text->IsActive()) return nullptr;
    return text;
}

// Does not touch the view's selection. The object must be the only one selected, or
// EditedTextObject will not find it and keys and typing will not reach it.
bool StartTextEditing(CTableView* view, CBasicObj* object) {
    auto* text = dynamic_cast<CTextObj*>(object);
    if (!view || !text || text->GetTextFlowIndex() >= 0) return false;
    // Tested before lock and protection, so an object already being edited is not refused.
    if (text->IsActive()) return true;
    if (text->GetLock() != 0 || view->ProtectType() == 1) return false;
    // Drops the body text selection so that it does not stand beside the object's own caret.
    if (view->TextTool().HasBodySelection(view)) view->TextTool().ClearSelection(view, true);
    text->Activate(view);
    text->Anchor = TextPos::None();
    // The caret counts bytes: a text of 6 bytes gets it at 6. With no anchor nothing is selected.
    text->SetCaretByte(text->TotalBytes());
    text->Invalidate(view, true);
    return true;
}

// Finds objects through the selection, so it must run before the selection is changed; an object
// already removed from it would stay active.
void EndTextEditing(CTableView* view) {
    if (!view) return;
    for (CBasicObj* object : view->Selection()) {
        auto* text = dynamic_cast<CTextObj*>(object);
        if (!text || text->GetTextFlowIndex() >= 0 || !text->IsActive()) continue;
        text->ClearSelection(view, true);
        text->Deactivate(view);
        text->Invalidate(view, true);
        view->HideCaret();
    }
}

int EditedObjectKey(CTableView* view, int virtualKey) {
    CTextObj* text = EditedTextObject(view);
    if (!text) return 0;
    switch (virtualKey) {
        case kVkBack:
        case kVkTab:
        case kVkReturn:
        case kVkShift:
        case kVkEnd:
        case kVkHome:
        case kVkLeft:
        case kVkUp:
        case kVkRight:
        case kVkDown:
        case kVkPrior:
        case kVkNext:
        case kVkDelete:
            // The handler's result is not used: a listed key counts as taken even when it changes
            // nothing.
            text->OnKeyDown(view, virtualKey);
            return 1;
        default:
            return 0;
    }
}

int TypeIntoEditedObject(CTableView* view, const GbkString& cells) {
    CTextObj* text = EditedTextObject(view);
    if (!text || cells.empty()) return 0;
    // Under read-only protection the typing is swallowed: 1 reports it as handled though the text
    // stays as it was.
    if (view->ProtectType() == 1) return 1;
    text->TypeText(view, cells);
    return 1;
}

// --- the selection tool's share for now ---------------------------------------------

void CSelectTool::OnLButtonDown(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    auto& selection = view->Selection();
    const Point p{x, y};
    // One selected free text object under the point gets the press: being
    // edited it places its caret or starts a selection; otherwise, unlocked
    // and clicked without Shift or Control, it starts text editing.
    if (selection.size() == 1) {
        auto* text = dynamic_cast<CTextObj*>(selection.front());
        if (text && text->GetTextFlowIndex() < 0 && text->GetRect().Normalized().Contains(p)) {
            // An active object takes the press whatever the modifiers. An inactive one pressed
            // with Shift or Control falls through to the ordinary selection below.
            if (text->IsActive() ||
                (!(flags & (kMkShift | kMkControl)) && StartTextEditing(view, text))) {
                // The base press sets ButtonDown, which OnMouseMove and OnLButtonUp test before
                // they pass events to the text.
                CDrawTool::OnLButtonDown(view, flags, x, y);
                text->OnLButtonDown(view, flags, p);
                return;
            }
        }
    }
    // Comes before the selection changes below, while the edited object can still be found in it.
    EndTextEditing(view);
    CBasicObj* object = PageObjectAt(view, p);
    if (object) {
        if (view->TextTool().HasBodySelection(view)) view->TextTool().ClearSelection(view, true);
        // Shift toggles: from {A}, pressing B gives {A, B}, and pressing B again gives {A}.
        // Without Shift a press on a selected object keeps the whole selection, while pressing C
        // replaces {A, B} with {C}.
        const bool selected = view->IsSelected(object);
        if (flags & kMkShift) {
            if (selected) {
                Repaint(view, object);
                selection.erase(std::remove(selection.begin(), selection.end(), object),
                                selection.end());
            } else {
                selection.push_back(object);
                Repaint(view, object);
            }
        } else if (!selected) {
            for (CBasicObj* old : selection) Repaint(view, old);
            selection.assign(1, object);
            Repaint(view, object);
        }
        view->HideCaret();
        CDrawTool::OnLButtonDown(view, flags, x, y);
        return;
    }
    if (!view->ObjectMode()) {
        for (CBasicObj* old : selection) Repaint(view, old);
        selection.clear();
        CTextTool& text = view->TextTool();
        // Made current before it gets the press, so the moves and the release that follow reach it
        // too.
        view->SetCurrentTool(&text);
        text.OnLButtonDown(view, flags, x, y);
        return;
    }
    // In object mode a press on empty ground clears the selection unless Shift is held.
    if (!(flags & kMkShift)) {
        for (CBasicObj* old : selection) Repaint(view, old);
        selection.clear();
    }
    CDrawTool::OnLButtonDown(view, flags, x, y);
}

void CSelectTool::OnRButtonDown(CTableView* view, unsigned, int x, int y) {
    if (!view) return;
    auto& selection = view->Selection();
    CBasicObj* object = PageObjectAt(view, Point{x, y});
    if (object) {
        // A right press on a selected object leaves a multiple selection whole, and no capture or
        // drag starts.
        if (!view->IsSelected(object)) {
            for (CBasicObj* old : selection) Repaint(view, old);
            selection.assign(1, object);
            Repaint(view, object);
        }
    } else {
        for (CBasicObj* old : selection) Repaint(view, old);
        selection.clear();
    }
}

void CSelectTool::OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    auto& selection = view->Selection();
    if (flags & kMkShift) {
        CBasicObj* object = PageObjectAt(view, Point{x, y});
        if (object && view->IsSelected(object)) {
            Repaint(view, object);
            selection.erase(std::remove(selection.begin(), selection.end(), object),
                            selection.end());
        }
        return;
    }
    if (selection.size() != 1) return;
    // A free text object starts text editing and selects the word there.
    if (auto* text = dynamic_cast<CTextObj*>(selection.front());
        text && text->GetTextFlowIndex() < 0) {
        if (!StartTextEditing(view, text)) return;
        const Point p{x, y};
        // The press goes first, so the double-click finds the caret at the point.
        text->OnLButtonDown(view, flags, p);
        text->OnLButtonDblClk(view, flags, p);
        // The base press is not called on this path, so its flag and capture are set here for the
        // following move and release.
        view->Drag().ButtonDown = true;
        view->SetMouseCapture(true);
        return;
    }
    selection.front()->OnLButtonDblClk(view, flags, x, y);
}

void CSelectTool::OnMouseMove(CTableView* view, unsigned flags, int x, int y) {
    CTextObj* text = EditedTextObject(view);
    // Text is non-null only with a view, so a null view falls through to the base, which ignores
    // it.
    if (text && view->Drag().ButtonDown && (flags & kMkLButton)) {
        CheckAutoScroll(view);
        view->Drag().LastPoint = Point{x, y};
        text->OnMouseMove(view, flags, Point{x, y});
        return;
    }
    if (text && text->GetRect().Normalized().Contains(Point{x, y})) {
        view->SetToolCursor(kIBeamCursor);
        return;
    }
    CDrawTool::OnMouseMove(view, flags, x, y);
}

void CSelectTool::OnLButtonUp(CTableView* view, unsigned flags, int x, int y) {
    // Both are read before the base release, which clears ButtonDown.
    CTextObj* text = EditedTextObject(view);
    const bool wasDown = view && view->Drag().ButtonDown;
    CDrawTool::OnLButtonUp(view, flags, x, y);
    if (text && wasDown) text->OnLButtonUp(view, flags, Point{x, y});
}

int CSelectTool::OnKeyDown(CTableView* view, int virtualKey) {
    return EditedObjectKey(view, virtualKey);
}

int CSelectTool::TypeText(CTableView* view, const GbkString& cells) {
    return TypeIntoEditedObject(view, cells);
}

}  // namespace corvane
