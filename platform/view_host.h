// What the engine's view needs from its window: repaint, scroll, caret,
// cursor, capture, timers, tooltips, context menus, size and resolution.
// The Qt implementation is the component's view widget.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

enum class CursorShape {
    Arrow,
    IBeam,
    Cross,
    Wait,
    SizeWE,
    SizeNS,
    SizeNESW,
    SizeNWSE,
    SizeAll,
    Move,
    Rotate,
    Hand,
    Forbidden,
    DragText,  // "VOREL_IDC_DRAG_CURSOR": a selection of text may be moved
    CopyText   // "VOREL_IDC_COPY_CURSOR": the dragged text is copied (Ctrl held)
};

enum class KeyState { Shift, Control, Alt };

struct MenuItem {
    int command = 0;  // 0 with an empty text: separator
    GbkString text;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuItem> children;  // non-empty: a pop-up
};

class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void Invalidate(const Rect& deviceRect) = 0;
    virtual void InvalidateAll() = 0;
    // The visible client area in pixels.
    virtual Size ClientSize() const = 0;
    virtual int DotsPerInch() const { return 96; }
    // The scroll position: device pixel of the document area at the client's top-left.
    virtual Point ScrollPosition() const = 0;
    virtual void ScrollTo(Point devicePos) = 0;
    // The total scrollable size in pixels.
    virtual void SetScrollSize(Size deviceSize) = 0;
    virtual void SetCaret(Point devicePos, int height, bool visible) = 0;
    virtual void SetCursor(CursorShape shape) = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual bool IsKeyDown(KeyState key) const = 0;
    virtual int StartTimer(int milliseconds, std::function<void()> tick) = 0;
    virtual void StopTimer(int id) = 0;
    virtual void ShowTooltip(Point devicePos, const GbkString& text) = 0;
    // Shows a context menu at the device point; returns the chosen command or 0.
    virtual int PopupMenu(Point devicePos, const std::vector<MenuItem>& items) = 0;
};

}  // namespace corvane
