/*
 * Joins the engine's view to a Qt widget: mouse, key and input-method events go in as engine
 * calls, and requests for repainting, scrolling, caret, cursor, timers and menus are carried out
 * on the widget. The engine works in desk coordinates, which are widget coordinates plus scroll_,
 * so input adds scroll_ and drawing subtracts it. The engine view is looked up through frame_
 * whenever it is needed, and hooked_ only remembers which view already has its outline listener.
 * Page content is painted from buffer_, so changed content must be marked stale there as well as
 * passed to update(); the caret and the outlines lie over the copy and need update() alone.
 */
#include "component/view_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include "component/qt_canvas.h"
#include "component/qt_text.h"
#include "document/commands.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"

namespace corvane {

// Translates a Qt key to the Windows virtual key code the engine and the keyPressed signal use. Qt
// reports the symbol rather than the key, so both symbols of a US key lead to one code: ";" and
// ":" give 0xBA. Keys not listed, such as a shifted digit reported as "!", give 0, and
// keyPressEvent then falls back to the native code.
int VirtualKeyFromQt(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;  // the same codes as VK_A.. and VK_0..
    }
    // Qt numbers the function keys consecutively, as Windows does from 0x70: F5 gives 0x70 + 4 =
    // 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; for the engine it is still Tab.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 0xBA;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return 0xBB;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 0xBC;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return 0xBD;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return 0xBE;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 0xBF;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 0xC0;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 0xDB;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 0xDC;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 0xDD;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 0xDE;
        default:
            return 0;
    }
}

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("documentView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the view and
    // cursorMoved would miss plain hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must cover every dirty pixel itself, even
    // when there is no view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    int flash = QApplication::cursorFlashTime();
    // The flash time is a full cycle of on and off, so each phase lasts half of it: 1000 ms gives
    // 500. A value of 0 or less also uses 500.
    caretBlink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&caretBlink_, &QTimer::timeout, this, [this] {
        caretOn_ = !caretOn_;
        // The caret bar covers columns x and x + 1; three columns from x - 1 take it in with one
        // to spare.
        update(caret_.x - scroll_.x - 1, caret_.y - scroll_.y, 3, caretHeight_);
    });
}

ViewWidget::~ViewWidget() {
    // The timers are created without a parent, so Qt would not delete them with the widget.
    for (auto& [id, timer] : timers_) delete timer;
}

// Answers the first view of the frame that has this widget as its host, or null when there is no
// frame or no such view. Callers must expect null.
CTableView* ViewWidget::View() const {
    if (!frame_) return nullptr;
    for (int i = 0; i < frame_->ViewCount(); ++i) {
        CTableView* view = frame_->View(i);
        if (view && view->Host() == this) return view;
    }
    return nullptr;
}

// Like View(), but also prepares a view it has not seen before. Painting and most mouse events
// come through here, so a replaced view is hooked by the first of them.
CTableView* ViewWidget::HookedView() {
    CTableView* view = View();
    if (view && view != hooked_) {
        hooked_ = view;
        // Outlines are painted over the copy from the buffer, so their changes repaint the window
        // and leave the buffer valid.
        view->SetOutlineListener([this](const Rect& r) {
            update(QRect(r.left - scroll_.x, r.top - scroll_.y, r.Width(), r.Height()));
        });
        // The buffer may still hold the picture of the previous view.
        buffer_.InvalidateAll();
    }
    return view;
}

// Takes desk coordinates: with scroll_.y at 300, a top of 500 becomes row 200 of the widget. Both
// calls are needed, since update() alone would copy the old pixels again and the buffer alone
// would not reach the screen.
void ViewWidget::Invalidate(const Rect& r) {
    const QRect client(r.left - scroll_.x, r.top - scroll_.y, r.Width(), r.Height());
    buffer_.Invalidate(client);
    update(client);
}

void ViewWidget::InvalidateAll() {
    buffer_.InvalidateAll();
    update();
}

Size ViewWidget::ClientSize() const {
    return Size{width(), height()};
}

int ViewWidget::DotsPerInch() const {
    return logicalDpiY();
}

// Keeps the position between 0 and the part of the content that does not fit: 2000 high in a 700
// window allows 0 to 1300. Content smaller than the window would make the upper limit negative,
// which std::clamp does not allow, so it is raised to 0. Telling the view is left to the callers.
void ViewWidget::ClampScroll() {
    scroll_.x = std::clamp(scroll_.x, 0, std::max(0, scrollSize_.cx - width()));
    scroll_.y = std::clamp(scroll_.y, 0, std::max(0, scrollSize_.cy - height()));
}

void ViewWidget::ScrollTo(Point pos) {
    Point old = scroll_;
    scroll_ = pos;
    ClampScroll();
    // Compared after clamping, so a scroll against the end of the range causes no repaint and no
    // signal.
    if (scroll_ == old) return;
    // The engine's arrangement origin follows the scroll position.
    if (CTableView* view = View()) view->OnScrolled(scroll_);
    // The buffer is not marked stale here: it notices the new position in paintEvent and moves its
    // picture.
    update();
    emit scrollStateChanged();
}

void ViewWidget::SetScrollSize(Size size) {
    Point old = scroll_;
    scrollSize_ = size;
    ClampScroll();
    // A smaller range may have pulled the position back, and the view must hear of that. The
    // signal below goes out either way, because the range itself may have changed.
    if (scroll_ != old) {
        if (CTableView* view = View()) view->OnScrolled(scroll_);
    }
    // A new arrangement of the pages (zoom, pages added or removed, another
    // worksheet): the whole picture is drawn again.
    InvalidateAll();
    emit scrollStateChanged();
}

void ViewWidget::SetCaret(Point pos, int height, bool visible) {
    // Clears the caret from its old place, so this must come before the fields are overwritten;
    // the same call at the end shows it at the new one.
    update(caret_.x - scroll_.x - 1, caret_.y - scroll_.y, 3, caretHeight_);
    caret_ = pos;
    caretHeight_ = height;
    caretVisible_ = visible && height > 0;
    // Each move starts with the caret shown and a fresh blink interval, so it stays visible while
    // the user types.
    caretOn_ = caretVisible_;
    if (caretVisible_) {
        caretBlink_.start();
    } else {
        caretBlink_.stop();
    }
    update(caret_.x - scroll_.x - 1, caret_.y - scroll_.y, 3, caretHeight_);
}

void ViewWidget::SetCursor(CursorShape shape) {
    // A shape without a case of its own keeps the arrow.
    Qt::CursorShape qt = Qt::ArrowCursor;
    switch (shape) {
        case CursorShape::Arrow:
            qt = Qt::ArrowCursor;
            break;
        case CursorShape::IBeam:
            qt = Qt::IBeamCursor;
            break;
        case CursorShape::Cross:
            qt = Qt::CrossCursor;
            break;
        case CursorShape::Wait:
            qt = Qt::WaitCursor;
            break;
        case CursorShape::SizeWE:
            qt = Qt::SizeHorCursor;
            break;
        case CursorShape::SizeNS:
            qt = Qt::SizeVerCursor;
            break;
        case CursorShape::SizeNESW:
            qt = Qt::SizeBDiagCursor;
            break;
        case CursorShape::SizeNWSE:
            qt = Qt::SizeFDiagCursor;
            break;
        case CursorShape::SizeAll:
            qt = Qt::SizeAllCursor;
            break;
        case CursorShape::Move:
            qt = Qt::SizeAllCursor;
            break;
        case CursorShape::Rotate:
            qt = Qt::CrossCursor;
            break;
        case CursorShape::Hand:
            qt = Qt::PointingHandCursor;
            break;
        case CursorShape::Forbidden:
            qt = Qt::ForbiddenCursor;
            break;
        case CursorShape::DragText:
            qt = Qt::DragMoveCursor;
            break;
        case CursorShape::CopyText:
            qt = Qt::DragCopyCursor;
            break;
    }
    setCursor(qt);
}

void ViewWidget::SetCapture(bool capture) {
    // Qt keeps the mouse grabbed implicitly while a button is held, which is
    // what the view's captures are for; an explicit grab would outlive a
    // release delivered elsewhere.
    captured_ = capture;
}

bool ViewWidget::IsKeyDown(KeyState key) const {
    // This is the modifier state as of the events Qt has processed, not a query of the physical
    // keyboard.
    Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (key) {
        case KeyState::Shift:
            return mods.testFlag(Qt::ShiftModifier);
        case KeyState::Control:
            return mods.testFlag(Qt::ControlModifier);
        case KeyState::Alt:
            return mods.testFlag(Qt::AltModifier);
    }
    return false;
}

// The tick repeats until StopTimer is called with the returned id. Ids count up and are not reused
// after a stop.
int ViewWidget::StartTimer(int milliseconds, std::function<void()> tick) {
    int id = nextTimerId_++;
    auto* timer = new QTimer;
    // An interval of 0 would fire on every pass of the event loop, so at least 1 ms is used.
    timer->setInterval(std::max(1, milliseconds));
    connect(timer, &QTimer::timeout, this, [tick = std::move(tick)] { tick(); });
    timers_[id] = timer;
    timer->start();
    return id;
}

void ViewWidget::StopTimer(int id) {
    auto it = timers_.find(id);
    // An unknown or already stopped id is ignored.
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();  // the tick may be the caller
    timers_.erase(it);
}

void ViewWidget::ShowTooltip(Point pos, const GbkString& text) {
    QPoint local(pos.x - scroll_.x, pos.y - scroll_.y);
    if (text.empty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(mapToGlobal(local), ToQString(text), this);
    }
}

namespace {
// Children make a submenu, filled by recursion; no command and no text make a separator; anything
// else becomes an action that carries its command number as data, which PopupMenu reads back.
void FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(ToQString(item.text));
            FillMenu(sub, item.children);
        } else if (item.command == 0 && item.text.empty()) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(ToQString(item.text));
            action->setData(item.command);
            action->setEnabled(item.enabled);
            // Only ticked items are made checkable. This has to come before setChecked, which does
            // nothing on an action that is not checkable.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }
}
}  // namespace

// Blocks in the menu's own event loop until it closes. The result is the chosen command, or 0 when
// the list is empty or the menu is dismissed, so a command of 0 cannot be told from no choice.
int ViewWidget::PopupMenu(Point pos, const std::vector<MenuItem>& items) {
    if (items.empty()) return 0;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("viewContextMenu"));
    FillMenu(&menu, items);
    QAction* chosen = menu.exec(mapToGlobal(QPoint(pos.x - scroll_.x, pos.y - scroll_.y)));
    return chosen ? chosen->data().toInt() : 0;
}

Point ViewWidget::ToDesk(const QPointF& pos) const {
    return Point{static_cast<int>(pos.x()) + scroll_.x, static_cast<int>(pos.y()) + scroll_.y};
}

// Reports the buttons still held after the event, not the one that caused it: on a left release,
// buttons() no longer contains the left button.
unsigned ViewWidget::Flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) const {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= kMkLButton;
    if (buttons & Qt::RightButton) flags |= kMkRButton;
    if (buttons & Qt::MiddleButton) flags |= kMkMButton;
    if (mods & Qt::ShiftModifier) flags |= kMkShift;
    if (mods & Qt::ControlModifier) flags |= kMkControl;
    return flags;
}

void ViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    CTableView* view = HookedView();
    const QRect dirty = event->rect();
    if (!view) {
        painter.fillRect(dirty, palette().color(QPalette::Dark));
        return;
    }
    // The stale parts are drawn into the buffer, the dirty area copied from
    // it and the outlines painted over the copy; a changed scroll position
    // moves the picture and draws only the strip it uncovers.
    buffer_.Paint(painter, dirty, *view, scroll_, size(), DotsPerInch());
    // The buffer takes the scroll position as an argument, so the painter is shifted only
    // afterwards, for the caret, which is kept in desk coordinates.
    painter.translate(-scroll_.x, -scroll_.y);
    if (caretVisible_ && caretOn_ && hasFocus()) {
        // Inverts the pixels beneath, so the caret shows on light and dark ground alike; the black
        // passed to fillRect has no influence. It is drawn on the window only, so blinking does
        // not touch the page picture in the buffer.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(QRect(caret_.x, caret_.y, 2, caretHeight_), Qt::black);
    }
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fitting zoom modes follow the window; the others arrange again.
    if (CTableView* view = View()) view->OnSize();
    // A larger window leaves less to scroll, so the old position may now lie past the end. The
    // signal follows even if the position stayed, because the range depends on the window size.
    ClampScroll();
    emit scrollStateChanged();
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    CTableView* view = HookedView();
    // Focus is taken before the view handles the press, and even without a view, because keys and
    // the caret both depend on it.
    setFocus(Qt::MouseFocusReason);
    if (!view) return;
    Point desk = ToDesk(event->position());
    unsigned flags = Flags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        view->OnLButtonDown(flags, desk);
        emit leftButtonDown();
    } else if (event->button() == Qt::RightButton) {
        // A right press while the left button is down does nothing.
        if (event->buttons() & Qt::LeftButton) return;
        // The view handles the press before contextMenuWanted goes out, so whoever answers the
        // signal finds it up to date. The signal carries desk coordinates, not widget ones.
        view->OnRButtonDown(flags, desk);
        emit rightButtonDown();
        emit contextMenuWanted(QPoint(desk.x, desk.y));
    }
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    CTableView* view = HookedView();
    if (!view) return;
    view->OnLButtonUp(Flags(event->buttons(), event->modifiers()), ToDesk(event->position()));
    emit leftButtonUp();
}

// Qt sends the second press of a quick pair as a double-click instead of a press. For the other
// buttons it is handled as a normal press, so a fast second right click is not lost.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    CTableView* view = View();
    if (!view) return;
    view->OnLButtonDblClk(Flags(event->buttons(), event->modifiers()), ToDesk(event->position()));
    emit doubleClicked();
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
    Point desk = ToDesk(event->position());
    if (CTableView* view = HookedView())
        view->OnMouseMove(Flags(event->buttons(), event->modifiers()), desk);
    emit cursorMoved(QPoint(desk.x, desk.y));
}

void ViewWidget::wheelEvent(QWheelEvent* event) {
    // Wheel angles come in eighths of a degree, and a usual notch of 15 degrees is 120.
    QPoint steps = event->angleDelta() / 120;
    if (steps.isNull()) return;
    // One step is a tenth of the window height and at least 16 pixels. In a window 700 high, a
    // notch towards the user gives steps.y() = -1 and moves the position down by 70. With Shift
    // the same notch moves sideways.
    int line = std::max(16, height() / 10);
    if (event->modifiers() & Qt::ShiftModifier) {
        ScrollTo(Point{scroll_.x - steps.y() * line, scroll_.y});
    } else {
        ScrollTo(Point{scroll_.x - steps.x() * line, scroll_.y - steps.y() * line * 3 / 3});
    }
    event->accept();
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    int vk = VirtualKeyFromQt(event->key());
    if (vk == 0) vk = static_cast<int>(event->nativeVirtualKey());
    bool isCtrl = event->key() == Qt::Key_Control;
    bool ctrlHeld = event->modifiers().testFlag(Qt::ControlModifier);
    bool altHeld = event->modifiers().testFlag(Qt::AltModifier);
    // Once for every key; a second time, flagged, when Ctrl is held with another key.
    emit keyPressed(vk, ctrlHeld || isCtrl);
    if (ctrlHeld && !isCtrl) emit keyPressed(vk, true);
    event->accept();
    CTableView* view = View();
    // Combinations with Alt end here: listeners have heard of the key through keyPressed, but
    // nothing is typed.
    if (!view || altHeld) return;
    if (ctrlHeld) {
        // Ctrl+Home and Ctrl+End go to the start and end of the text; Ctrl+A
        // selects all when no menu of the host took it first.
        bool edited = false;
        // Every Ctrl combination returns inside this block, so its control character never reaches
        // the typing code below.
        if (vk == kVkHome || vk == kVkEnd) {
            edited = view->OnKeyDown(vk);
        } else if (vk == 'A' && frame_) {
            CommandState state;
            // The command runs only if the frame both knows it and reports it enabled.
            if (frame_->OnUpdateCommand(kCmdEditSelectAll, state) && state.enabled)
                edited = frame_->OnCommand(kCmdEditSelectAll);
        }
        if (edited) emit textEdited();
        return;
    }
    // Insert goes to the frame as a command and not to OnKeyDown. textEdited is emitted although
    // no character changes.
    if (vk == 45) {  // Insert: the overwrite mode (command 59140)
        if (frame_) frame_->OnCommand(kCmdToggleOverwrite);
        emit textEdited();
        return;
    }
    // The view hands the editing keys to a text box being edited first.
    bool edited = view->OnKeyDown(vk);
    // Printable characters arrive as text; the editing keys (Tab, Enter,
    // Backspace) are keys only.
    const QString text = event->text();
    // Enter, Backspace and Delete may carry text too, as control codes or 0x7F. OnKeyDown has
    // already had them, so typing them here would handle one key twice.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F) {
        TypeString(text);
        edited = true;
    }
    if (edited) emit textEdited();
}

// Shared by key presses and committed input-method text. The text becomes GBK bytes that go
// through the keyboard conversion one at a time, two for a Chinese character. Both bytes of such a
// pair are 0x40 or higher, so the test for control codes cannot split one.
void ViewWidget::TypeString(const QString& text) {
    CTableView* view = View();
    if (!view || text.isEmpty()) return;
    const GbkString bytes = ToGbk(text);
    GbkString cells;
    for (char byte : bytes.bytes()) {
        const unsigned char b = static_cast<unsigned char>(byte);
        if (b < 0x20) continue;  // line ends of a committed text are not typed
        cells += CellsFromKeyboard(view, b);
    }
    // The cells are gathered first so that a committed phrase reaches the view in one TypeText
    // call.
    if (!cells.empty()) view->TypeText(cells);
}

void ViewWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is typed; an event that merely updates the composition changes nothing
    // in the document.
    if (!event->commitString().isEmpty()) {
        TypeString(event->commitString());
        emit textEdited();
    }
    event->accept();
}

QVariant ViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            // Given in widget coordinates, so the input method can place its window beside the
            // caret. The height is at least 1, so the rectangle is not empty before a caret has
            // been set.
            return QRect(caret_.x - scroll_.x, caret_.y - scroll_.y, 2, std::max(caretHeight_, 1));
        default:
            return QWidget::inputMethodQuery(query);
    }
}

// Returning false tells Qt that focus did not move, and it then delivers Tab and Shift+Tab to
// keyPressEvent like other keys.
bool ViewWidget::focusNextPrevChild(bool) {
    return false;  // Tab is an editing key here
}

}  // namespace corvane
