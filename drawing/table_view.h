// The view of one worksheet: its pages drawn as paper on the grey desk, zoom,
// the current page, the selection list and the page commands. Paints through
// a Canvas and talks to its window through a ViewHost.
#pragma once

#include <memory>
#include <vector>

#include "document/object_view.h"
#include "drawing/frame.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/view_host.h"

namespace corvane {

class CBasicObj;
class CTablePage;
class UndoManager;
class UndoRecord;

class CTableView : public CommandTarget, public ObjectView {
public:
    CTableView(COFrame& frame, CWorkForm* workForm, int controlId, ViewHost* host);
    ~CTableView() override;

    COFrame& Frame() { return frame_; }
    CWorkForm* WorkForm() const { return workForm_; }
    void Attach(CWorkForm* workForm);
    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }
    ViewHost* Host() const { return host_; }

    // Zoom in percent, 10 to 400.
    int Zoom() const;
    void SetZoom(int percent);

    int CurrentPageIndex() const;
    void SetCurrentPage(int index);
    CTablePage* CurrentPage() const;

    // Device rectangle of page `index` in the scrollable document area
    // (pages stacked top to bottom, centred horizontally on the desk).
    Rect PageDeviceRect(int index) const;
    // Size of the whole desk in pixels; the window's scroll size.
    Size DeskSize() const;
    // Recomputes the desk size and tells the host.
    void UpdateScrollSize();
    // Document units to device pixels at the current zoom and the host's dpi.
    int ToDevice(int units) const;
    int ToUnits(int pixels) const;

    // Paints the part of the desk inside `clip` (desk coordinates, i.e.
    // device coordinates with the scroll position already applied).
    void Draw(Canvas& canvas, const Rect& clip);

    std::vector<CBasicObj*>& Selection() { return selection_; }

    // Mouse input in desk coordinates. The component raises events 0, 1, 2
    // and 14 after these return.
    void OnLButtonDown(unsigned flags, Point desk);
    void OnLButtonUp(unsigned flags, Point desk);
    void OnLButtonDblClk(unsigned flags, Point desk);
    void OnRButtonDown(unsigned flags, Point desk);
    void OnMouseMove(unsigned flags, Point desk);

    bool OnCommand(int command) override;
    bool OnUpdateCommand(int command, CommandState& state) override;

    // --- added by the engine -------------------------------------------------
    // Gap between pages and around them on the desk, pixels; desk colour.
    static constexpr int kPageGap = 3;
    static constexpr Colour kDeskColour = 0x808080;   // button shadow
    static constexpr Colour kPageFrameColour = 0xA00000;
    static constexpr Colour kMarginMarkColour = 0xC0C0C0;
    static constexpr int kMarginMarkLength = 60;      // document units

    // Page count of the worksheet (IPage::GetPageCount).
    int GetPageCount() const;
    // IPage::DeleteTrailingBlankPages: trailing empty pages removed, then the
    // worksheet re-paginated, then repainted.
    void DeleteTrailingBlankPages();
    // Index of the page whose device rectangle holds the desk point, or -1.
    int PageAt(Point desk) const;
    // Page size in pixels at the current zoom (each at least 1).
    Size PagePixelSize() const;
    int Dpi() const;
    // Whether the view's pages show their frames (current page in dark blue).
    bool ShowPageFrames() const { return showPageFrames_; }
    void SetShowPageFrames(bool show) { showPageFrames_ = show; }

    // The page commands as operations (what OnCommand runs).
    bool InsertPage(bool after);   // 2914 / 2915
    bool CopyPage();               // 33053
    bool PastePage();              // 33054
    bool DeleteCurrentPage();      // 33058
    bool PageSetup();              // 2873
    bool EditWatermark();          // 41704

    // --- objects: the ObjectView services -------------------------------------
    Point PageOrigin(int pageIndex) const override;
    int ProtectType() const override;
    AppProfile* Profile() const override;
    bool IsAltDown() const override;
    bool IsSelected(const CBasicObj* object) const override;
    void SetDocumentModified() override;
    // Marks the page's body text frames for a new layout and repaints.
    void ReflowBodyText(int pageIndex) override;

    // --- undo (57643, 57644) ------------------------------------------------
    // The view's undo manager; its limit is the profile value "MaxUndoTimes".
    UndoManager& GetUndoManager();
    // Records a new user action (mode 2, or the replay mode during undo/redo).
    void RecordUndo(std::unique_ptr<UndoRecord> record);
    // Whether the object is still in the worksheet (a page's list or below).
    bool ContainsObject(const CBasicObj* object) const;

    // --- object arrangement on the selection (object_commands.cpp) ----------
    bool OnObjectCommand(int command);
    bool OnUpdateObjectCommand(int command, CommandState& state);
    bool AlignSelection(int command);          // 33025, 33044, 33034, 33035
    bool CentreSelection(bool horizontally);   // 33038, 33037
    bool SameSizeSelection(bool width, bool height);   // 33341..33343
    bool SpaceSelection(bool horizontally);    // 33339, 33340
    bool ChangeOrder(int command);             // 33045..33048
    bool SetSelectionLayer(bool aboveText);    // 41717, 41718
    bool ToggleLock();                         // 33060
    bool LockAbsolutely();                     // 33155
    bool GroupSelection();                     // 33159
    bool UngroupSelection();                   // 33160
    bool ObjectProperties();                   // 33158

private:
    bool IsProtected() const;
    void Redraw();
    bool showPageFrames_ = true;

    COFrame& frame_;
    CWorkForm* workForm_;
    int controlId_;
    ViewHost* host_;
    int zoom_ = 100;
    int currentPage_ = 0;
    std::vector<CBasicObj*> selection_;
    std::unique_ptr<UndoManager> undo_;
};

}  // namespace corvane
