// The window of one worksheet view: implements ViewHost for the engine's
// CTableView, paints it through its back buffer (QtCanvas into an image,
// the tools' outlines over the copy) and forwards mouse input to it.
// The scroll position lives here; the frame's scroll bars follow it.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>

#include "component/qt_canvas.h"
#include "platform/view_host.h"
#include "text/keyboard_input.h"

namespace corvane {

class COFrame;
class CTableView;

// Windows mouse-key flags handed to the engine with every mouse call (the
// others are text/keyboard_input.h's).
inline constexpr unsigned kMkMButton = 0x10;

// The Windows virtual-key code of a Qt key (0 when it has none).
int VirtualKeyFromQt(int qtKey);

class ViewWidget : public QWidget, public ViewHost {
    Q_OBJECT
public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    // The frame whose views are searched for the one that paints here.
    void SetFrame(COFrame* frame) { frame_ = frame; }
    CTableView* View() const;
    // The picture of the desk the window is painted from.
    const ViewBackBuffer& BackBuffer() const { return buffer_; }

    Size ScrollSize() const { return scrollSize_; }

    // ViewHost
    void Invalidate(const Rect& deviceRect) override;
    void InvalidateAll() override;
    Size ClientSize() const override;
    int DotsPerInch() const override;
    Point ScrollPosition() const override { return scroll_; }
    void ScrollTo(Point devicePos) override;
    void SetScrollSize(Size deviceSize) override;
    void SetCaret(Point devicePos, int height, bool visible) override;
    void SetCursor(CursorShape shape) override;
    void SetCapture(bool capture) override;
    bool IsKeyDown(KeyState key) const override;
    int StartTimer(int milliseconds, std::function<void()> tick) override;
    void StopTimer(int id) override;
    void ShowTooltip(Point devicePos, const GbkString& text) override;
    int PopupMenu(Point devicePos, const std::vector<MenuItem>& items) override;

signals:
    void leftButtonDown();
    void leftButtonUp();
    void doubleClicked();
    void rightButtonDown();
    // After a right press: the control decides which menu shows (desk coordinates).
    void contextMenuWanted(QPoint deskPos);
    void keyPressed(int virtualKey, bool ctrl);
    // Text was typed or a key edited it (the component refreshes its states).
    void textEdited();
    void cursorMoved(QPoint deskPos);
    void scrollStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool focusNextPrevChild(bool next) override;

public:
    // The caret rectangle for the input method.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Typed text (UTF-16 from Qt): converted to GBK bytes, each byte
    // through the keyboard conversion into cells, the cells to the view.
    void TypeString(const QString& text);

private:
    Point ToDesk(const QPointF& pos) const;
    unsigned Flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    void ClampScroll();
    // The view, its outline listener set the first time it is met: outlines
    // repaint only the window over the buffer, never the page below. (A view
    // never outlives its window: the frame drops a window only once no view
    // paints through it, and the component ends its views first.)
    CTableView* HookedView();

    COFrame* frame_ = nullptr;
    CTableView* hooked_ = nullptr;
    ViewBackBuffer buffer_;
    Point scroll_;
    Size scrollSize_;
    Point caret_;
    int caretHeight_ = 0;
    bool caretVisible_ = false;
    bool caretOn_ = false;
    QTimer caretBlink_;
    bool captured_ = false;
    int nextTimerId_ = 1;
    std::map<int, QTimer*> timers_;
};

}  // namespace corvane
