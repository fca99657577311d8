/*
 * Arranges rulers, worksheet views, tabs and scroll bars around an engine frame and keeps them in
 * step with it. The frame asks for a ViewHost per view and gets a hidden ViewWidget;
 * WorksheetsChanged then drops unused widgets, matches the tabs, shows the current view and
 * refreshes the bars. User input runs the other way, from tabs and scroll bars to the frame or the
 * current ViewWidget. Both directions share the flag syncing_, which keeps updates made by the
 * code from being taken for user input. Relayout places everything by hand and ends by syncing the
 * scroll bars.
 */
#include "component/frame_widget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>

#include "component/qt_text.h"
#include "component/ruler.h"
#include "component/view_widget.h"
#include "document/commands.h"
#include "document/vorel_data.h"
#include "drawing/table_view.h"
#include "platform/resource_strings.h"

namespace corvane {

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("documentFrame"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));  // the button-face colour
    setPalette(pal);

    // The rulers ask for the view each time they need it, so no view pointer is left behind in
    // them when the worksheet changes.
    auto source = [this] { return CurrentView(); };
    hruler_ = new Ruler(Qt::Horizontal, this);
    vruler_ = new Ruler(Qt::Vertical, this);
    hruler_->SetViewSource(source);
    vruler_->SetViewSource(source);
    corner_ = new QWidget(this);
    corner_->setObjectName(QStringLiteral("rulerCorner"));

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("worksheetTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
    tabs_->installEventFilter(this);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // SyncTabs changes the tabs too, which emits this signal; without the flag that would
        // switch worksheets again from inside the update.
        if (syncing_ || !frame_ || index < 0) return;
        frame_->SwitchWorkForm(index);
        // The switch may be refused (worksheet password): show what is current.
        WorksheetsChanged();
    });
    connect(tabs_, &QTabBar::customContextMenuRequested, this, &FrameWidget::TabContextMenu);

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("horizontalScrollBar"));
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setObjectName(QStringLiteral("verticalScrollBar"));
    sizeBox_ = new QWidget(this);
    connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_) return;
        if (ViewWidget* w = CurrentViewWidget()) w->ScrollTo(Point{v, w->ScrollPosition().y});
    });
    connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_) return;
        // The bar counts in units of the view's scroll divisor.
        CTableView* view = CurrentView();
        // With a divisor of 4, bar position 100 scrolls to pixel 400.
        const int divisor = view ? view->ScrollDivisor() : 1;
        if (ViewWidget* w = CurrentViewWidget())
            w->ScrollTo(Point{w->ScrollPosition().x, v * divisor});
    });
}

FrameWidget::~FrameWidget() = default;

void FrameWidget::SetFrame(COFrame* frame) {
    frame_ = frame;
    // The engine frame is built with this host and may have asked for views before frame_ was set;
    // those widgets get the frame here.
    for (auto& w : viewWidgets_) {
        if (w) w->SetFrame(frame);
    }
    WorksheetsChanged();
}

CTableView* FrameWidget::CurrentView() const {
    return frame_ ? frame_->CurrentView() : nullptr;
}

ViewWidget* FrameWidget::CurrentViewWidget() const {
    CTableView* view = CurrentView();
    if (!view) return nullptr;
    for (const auto& w : viewWidgets_) {
        // The cast matters: ViewHost is one of several bases, so its address can differ from that
        // of the widget object, and the comparison must be between ViewHost pointers.
        if (w && static_cast<ViewHost*>(w.data()) == view->Host()) return w.data();
    }
    return nullptr;
}

ViewHost* FrameWidget::ViewHostForNewView() {
    auto* widget = new ViewWidget(this);
    widget->SetFrame(frame_);
    widget->hide();
    // The list holds weak QPointers; the widget itself belongs to this frame widget as its Qt
    // parent. It stays hidden until ShowCurrentView picks it.
    viewWidgets_.emplace_back(widget);
    // A press may make another page current: the rulers follow its edges.
    auto rulersFollow = [this, widget] {
        // Signals of a view that is not the current one must not move the rulers; the two handlers
        // below check the same.
        if (widget != CurrentViewWidget()) return;
        hruler_->update();
        vruler_->update();
    };
    connect(widget, &ViewWidget::leftButtonDown, this, rulersFollow);
    connect(widget, &ViewWidget::rightButtonDown, this, rulersFollow);
    connect(widget, &ViewWidget::leftButtonDown, this, &FrameWidget::leftButtonDown);
    connect(widget, &ViewWidget::leftButtonUp, this, &FrameWidget::leftButtonUp);
    connect(widget, &ViewWidget::doubleClicked, this, &FrameWidget::doubleClicked);
    connect(widget, &ViewWidget::rightButtonDown, this, &FrameWidget::rightButtonDown);
    connect(widget, &ViewWidget::contextMenuWanted, this, &FrameWidget::contextMenuWanted);
    connect(widget, &ViewWidget::keyPressed, this, &FrameWidget::keyPressed);
    connect(widget, &ViewWidget::textEdited, this, &FrameWidget::textEdited);
    connect(widget, &ViewWidget::cursorMoved, this, [this, widget](QPoint desk) {
        if (widget != CurrentViewWidget()) return;
        hruler_->SetMarker(desk.x());
        vruler_->SetMarker(desk.y());
    });
    connect(widget, &ViewWidget::scrollStateChanged, this, [this, widget] {
        if (widget != CurrentViewWidget()) return;
        SyncScrollBars();
        hruler_->update();
        vruler_->update();
    });
    Relayout();
    return widget;
}

// Keeps a widget only while some view of the frame names it as its host. A widget handed out by
// ViewHostForNewView must therefore be attached to a view of the frame before WorksheetsChanged
// runs, or it is removed here.
void FrameWidget::DropStaleViewWidgets() {
    if (!frame_) return;
    for (auto it = viewWidgets_.begin(); it != viewWidgets_.end();) {
        ViewWidget* w = it->data();
        bool used = false;
        for (int i = 0; w && i < frame_->ViewCount(); ++i) {
            CTableView* view = frame_->View(i);
            if (view && view->Host() == static_cast<ViewHost*>(w)) used = true;
        }
        if (!w || !used) {
            // Deletion waits for the event loop, because a signal of this very widget may have led
            // here and its handlers may still be running.
            if (w) w->deleteLater();
            it = viewWidgets_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameWidget::WorksheetsChanged() {
    // Stale widgets go first, so that the steps after it lay out and show only those still in use.
    // Refresh comes last because it reads the view that is then current.
    DropStaleViewWidgets();
    SyncTabs();
    ShowCurrentView();
    Refresh();
}

void FrameWidget::RulersChanged() {
    hruler_->update();
    vruler_->update();
}

void FrameWidget::Refresh() {
    // The view works out its scroll size first; SyncScrollBars would otherwise set the ranges from
    // the old one.
    if (CTableView* view = CurrentView()) view->UpdateScrollSize();
    SyncScrollBars();
    hruler_->update();
    vruler_->update();
    if (ViewWidget* w = CurrentViewWidget()) w->update();
}

// Reuses the tabs in place: surplus ones go from the end, then the texts are corrected. When A is
// deleted from A, B, C, the third tab is removed and the other two are renamed B and C.
void FrameWidget::SyncTabs() {
    syncing_ = true;
    if (frame_) {
        const CVorelData& doc = frame_->Document();
        int count = doc.WorkFormCount();
        while (tabs_->count() > count) tabs_->removeTab(tabs_->count() - 1);
        for (int i = 0; i < count; ++i) {
            QString name = ToQString(doc.GetWorkForm(i)->WorkFormName);
            if (i >= tabs_->count()) {
                tabs_->addTab(name);
            } else if (tabs_->tabText(i) != name) {
                tabs_->setTabText(i, name);
            }
        }
        tabs_->setCurrentIndex(frame_->CurrentIndex());
    }
    syncing_ = false;
    // Must follow the clearing of the flag: Relayout ends in SyncScrollBars, which sets and clears
    // the same plain bool and would lift the guard early if called in between.
    Relayout();
}

void FrameWidget::ShowCurrentView() {
    ViewWidget* current = CurrentViewWidget();
    for (auto& w : viewWidgets_) {
        if (w && w != current) w->hide();
    }
    if (current) {
        current->show();
        Relayout();
    }
}

void FrameWidget::SyncScrollBars() {
    ViewWidget* w = CurrentViewWidget();
    syncing_ = true;
    if (!w) {
        hscroll_->setRange(0, 0);
        vscroll_->setRange(0, 0);
    } else {
        Size desk = w->ScrollSize();
        Point pos = w->ScrollPosition();
        // The range is the part that does not fit: a desk 1000 wide in a view of 600 scrolls from
        // 0 to 400. It is set before the value, which Qt clips to the range in force.
        hscroll_->setRange(0, std::max(0, desk.cx - w->width()));
        hscroll_->setPageStep(std::max(1, w->width()));
        hscroll_->setSingleStep(std::max(1, w->width() / 20));
        hscroll_->setValue(pos.x);
        // Vertically the view's divided range keeps within 16 bits:
        // range = client height + overhang / divisor, position = pixels / divisor.
        CTableView* view = CurrentView();
        const int divisor = view ? std::max(1, view->ScrollDivisor()) : 1;
        // The view's range includes the client height, so that is taken off again. With height
        // 500, divisor 4 and an overhang of 2000 pixels, the range is 1000, the bar's maximum 500,
        // and pixel position 1200 shows as 300.
        const int vmax = view ? view->ScrollRange().cy - w->height() : desk.cy - w->height();
        vscroll_->setRange(0, std::max(0, vmax));
        vscroll_->setPageStep(std::max(1, w->height() / divisor));
        // For height 500 and divisor 4 this is 500 / 20 / 4 = 6 units, or 24 pixels once
        // multiplied back. The lower bound of 1 keeps the arrows working when the division gives
        // 0.
        vscroll_->setSingleStep(std::max(1, w->height() / 20 / divisor));
        vscroll_->setValue(pos.y / divisor);
    }
    syncing_ = false;
}

void FrameWidget::SetRulerVisible(Qt::Orientation which, bool visible) {
    (which == Qt::Horizontal ? hruler_ : vruler_)->setVisible(visible);
    Relayout();
}

bool FrameWidget::IsRulerVisible(Qt::Orientation which) const {
    // isHidden tells whether the ruler itself was switched off; isVisible would also be false
    // while the window is not yet shown.
    return !(which == Qt::Horizontal ? hruler_ : vruler_)->isHidden();
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void FrameWidget::Relayout() {
    const int w = width();
    const int h = height();
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The bottom strip is one scroll bar thick, or as tall as the tabs need.
    const int strip = std::max(sb, tabs_->count() > 0 ? tabs_->sizeHint().height() : sb);
    const bool showH = !hruler_->isHidden();
    const bool showV = !vruler_->isHidden();
    const int top = showH ? hruler_->Thickness() : 0;
    const int left = showV ? vruler_->Thickness() : 0;
    // A window 800 wide with a ruler of 20 and a scroll bar of 16 leaves 764 for the view; in a
    // tiny window the size stops at 0 instead of going negative.
    const int viewW = std::max(0, w - left - sb);
    const int viewH = std::max(0, h - top - strip);

    corner_->setVisible(showH && showV);
    corner_->setGeometry(0, 0, left, top);
    if (showH) hruler_->setGeometry(left, 0, viewW, top);
    if (showV) vruler_->setGeometry(0, top, left, viewH);
    // Each ruler starts at the same edge as the view beside it, so no offset lies between them.
    hruler_->SetViewOffset(0);
    vruler_->SetViewOffset(0);

    for (auto& view : viewWidgets_) {
        // Hidden views are sized as well, so a worksheet already fits when it is switched to.
        if (view) view->setGeometry(left, top, viewW, viewH);
    }
    // Only the width used is limited; tabBarWidth_ keeps the wish. At a window width of 300 and a
    // scroll bar of 16, the default 350 shrinks to 284 and leaves the horizontal bar no room, and
    // widening the window restores it.
    const int tabW = std::clamp(tabBarWidth_, 0, std::max(0, w - sb));
    tabs_->setGeometry(0, h - strip, tabW, strip);
    hscroll_->setGeometry(tabW, h - strip, std::max(0, w - sb - tabW), sb);
    vscroll_->setGeometry(w - sb, top, sb, viewH);
    sizeBox_->setGeometry(w - sb, h - strip, sb, strip);
    // Ranges and page steps depend on the view size just set, so they are computed last.
    SyncScrollBars();
}

// The 5-pixel strip at the tab bar's right edge resizes it.
bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabs_) return QWidget::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse) return QWidget::eventFilter(watched, event);
    const int barH = tabs_->height();
    const int x = static_cast<int>(mouse->position().x());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton && x >= tabs_->width() - 5) {
                // A value of 0 or more marks a drag in progress and -1 none; the press is consumed
                // so that the tab bar does not also act on it.
                dragStartX_ = x;
                lastDragX_ = x;
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragStartX_ >= 0) {
                // Ignores moves under 6 pixels since the last resize and keeps room on both sides:
                // with a bar 24 high in a window 800 wide, x must lie between 53 and 728.
                if (std::abs(x - lastDragX_) >= 6 && x >= 2 * barH + 5 && x <= width() - 3 * barH) {
                    tabBarWidth_ = x;
                    lastDragX_ = x;
                    Relayout();
                }
                return true;
            }
            tabs_->setCursor(x >= tabs_->width() - 5 ? Qt::SizeHorCursor : Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonRelease:
            if (dragStartX_ >= 0) {
                dragStartX_ = -1;
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrameWidget::TabContextMenu(const QPoint& pos) {
    if (!frame_) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("worksheetTabMenu"));
    auto add = [&](QMenu* into, int command, const QString& text = QString()) {
        QString label = text.isEmpty() ? Utf8ToQString(MenuTextUtf8(command)) : text;
        QAction* action = into->addAction(label);
        action->setData(command);
        CommandState state;
        // A command the frame does not know stays enabled; only a known one can be greyed out.
        bool known = frame_->OnUpdateCommand(command, state);
        action->setEnabled(!known || state.enabled);
    };
    QMenu* insert = menu.addMenu(QStringLiteral("插入工作表(&I)"));
    add(insert, kCmdInsertSheetAtEnd);
    add(insert, kCmdInsertSheetBefore);
    add(insert, kCmdInsertSheetAfter);
    add(&menu, kCmdCopySheet);
    QMenu* paste = menu.addMenu(QStringLiteral("粘贴工作表(&P)"));
    add(paste, kCmdPasteSheetAtEnd);
    add(paste, kCmdPasteSheetBefore);
    add(paste, kCmdPasteSheetAfter);
    add(&menu, kCmdDeleteSheet);
    add(&menu, kCmdRenameSheet);
    QMenu* sheets = menu.addMenu(Utf8ToQString(ResStringUtf8(41686)));
    const CVorelData& doc = frame_->Document();
    for (int i = 0; i < doc.WorkFormCount(); ++i) {
        QString label =
            QStringLiteral("&%1.%2").arg(i + 1).arg(ToQString(doc.GetWorkForm(i)->WorkFormName));
        QAction* action = sheets->addAction(label);
        // The worksheet's index is carried in the command number, so the third sheet, labelled 3,
        // gets kCmdSwitchSheetFirst + 2.
        action->setData(kCmdSwitchSheetFirst + i);
    }
    QAction* chosen = menu.exec(tabs_->mapToGlobal(pos));
    if (!chosen) return;
    int command = chosen->data().toInt();
    // Worksheet entries are recognised by their number range and turned back into an index;
    // everything else goes to the frame as an ordinary command.
    if (command >= kCmdSwitchSheetFirst && command < kCmdSwitchSheetFirst + doc.WorkFormCount()) {
        frame_->SwitchWorkForm(command - kCmdSwitchSheetFirst);
    } else {
        frame_->OnCommand(command);
    }
    // Done after every choice, since the command may have added, removed or renamed a sheet, or
    // the switch may have been refused.
    WorksheetsChanged();
}

}  // namespace corvane
