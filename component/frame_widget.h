// The Qt side of the document frame (COFrame): the two rulers, the view of
// the current worksheet, the worksheet tab bar and the scroll bars, laid out
// as the frame lays them out. Implements FrameHost: each new engine view gets
// its own ViewWidget, and the tabs follow WorksheetsChanged.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "drawing/frame.h"

class QScrollBar;
class QTabBar;

namespace corvane {

class Ruler;
class ViewWidget;

class FrameWidget : public QWidget, public FrameHost {
    Q_OBJECT
public:
    explicit FrameWidget(QWidget* parent = nullptr);
    ~FrameWidget() override;

    // Called once the engine frame exists (it is built with this host).
    void SetFrame(COFrame* frame);
    COFrame* Frame() const { return frame_; }

    CTableView* CurrentView() const;
    ViewWidget* CurrentViewWidget() const;

    void SetRulerVisible(Qt::Orientation which, bool visible);
    bool IsRulerVisible(Qt::Orientation which) const;
    Ruler* HorizontalRuler() const { return hruler_; }
    Ruler* VerticalRuler() const { return vruler_; }
    QTabBar* TabBar() const { return tabs_; }

    // FrameHost
    void WorksheetsChanged() override;
    ViewHost* ViewHostForNewView() override;
    void RulersChanged() override;

    // Re-reads zoom, scroll size and worksheets into the widgets.
    void Refresh();

signals:
    void leftButtonDown();
    void leftButtonUp();
    void doubleClicked();
    void rightButtonDown();
    void contextMenuWanted(QPoint deskPos);
    void keyPressed(int virtualKey, bool ctrl);
    // Text was typed or a key edited it in the current view.
    void textEdited();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    void SyncTabs();
    void SyncScrollBars();
    void ShowCurrentView();
    void DropStaleViewWidgets();
    void TabContextMenu(const QPoint& pos);

    COFrame* frame_ = nullptr;
    Ruler* hruler_;
    Ruler* vruler_;
    QWidget* corner_;
    QTabBar* tabs_;
    QScrollBar* hscroll_;
    QScrollBar* vscroll_;
    QWidget* sizeBox_;
    std::vector<QPointer<ViewWidget>> viewWidgets_;
    bool syncing_ = false;
    int tabBarWidth_ = 350;
    int dragStartX_ = -1;
    int lastDragX_ = 0;
};

}  // namespace corvane
