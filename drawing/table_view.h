// The view of one worksheet: its pages drawn as paper on the grey desk, zoom,
// the current page, the selection list and the page commands. Paints through
// a Canvas and talks to its window through a ViewHost.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/object_view.h"
#include "drawing/frame.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/view_host.h"

namespace corvane {

class CBasicObj;
class CDrawTool;
class CTablePage;
class CTextObj;
class CTextTool;
class UndoManager;
class UndoRecord;

class OutlineLayer;

// A drag in progress with the view's tools: every tool reads and writes the
// drag state of the view it is handed, so a press in one view leaves another
// view's drag alone.
struct DragState {
    int CurrentShape = 0;  // shape number of the last drawing command
    Point PressPoint;      // document coordinates of the press
    Point LastPoint;       // ... and of the last mouse position
    Point LastDevicePoint;
    int DragMode = 0;  // 0 none, 1 rubber band, 2 move, 3 resize
    int DragHandle = 0;
    bool ButtonDown = false;
    // Whether the current tool started the view's automatic-scroll timer.
    bool AutoScrolling = false;
    // Whether the move outlines are drawn, and whether they were taken away
    // while the cursor is outside the view.
    bool OutlinesDrawn = false;
    bool OutlinesHidden = false;
};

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
    // Mode 1 with the percent (clamped to 10 ... 400).
    void SetZoom(int percent);
    // Zoom modes: 0 step by `a`, 1 fixed `a`, 2 page width, 3 page height,
    // 4 whole page, 5 two pages, 6 several pages (`a`, or as many as fit).
    // The percent is clamped to 10 ... 400; the pages are arranged again.
    void SetZoom(int mode, int a);
    int ZoomMode() const { return zoomMode_; }
    int ZoomPercent() const { return zoom_; }

    int CurrentPageIndex() const;
    void SetCurrentPage(int index);
    CTablePage* CurrentPage() const;

    // Device rectangle of page `index` in desk coordinates: the pages in
    // rows of PageColumns, 3 pixels apart (any page, visible or not).
    Rect PageDeviceRect(int index) const;
    // Size of the whole desk in pixels; the window's scroll size.
    Size DeskSize() const;
    // Arranges the pages again, places the visible ones and tells the host.
    void UpdateScrollSize();
    // After an edit: when the body flow added or removed pages since the
    // last arrangement, arranges again (UpdateScrollSize), so that the
    // scroll range reaches every page. Answers whether it did.
    bool FollowPageCount();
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
    static constexpr Colour kDeskColour = 0x808080;  // button shadow
    static constexpr Colour kPageFrameColour = 0xA00000;
    static constexpr Colour kMarginMarkColour = 0xC0C0C0;
    static constexpr int kMarginMarkLength = 60;  // document units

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
    bool InsertPage(bool after);  // 2914 / 2915
    bool CopyPage();              // 33053
    bool PastePage();             // 33054
    bool DeleteCurrentPage();     // 33058
    bool PageSetup();             // 2873
    bool EditWatermark();         // 41704

    // --- the arrangement of the pages (client pixels) ------------------------
    // The page at the current zoom, at least 1 pixel each way.
    int PageCellWidth() const { return cellWidth_; }
    int PageCellHeight() const { return cellHeight_; }
    int PageColumns() const { return columns_; }
    int PageRows() const { return rows_; }
    int TotalWidth() const { return totalWidth_; }
    int TotalHeight() const { return totalHeight_; }
    // Offset of the arrangement in the client area: negative while scrolled,
    // positive while centred. Desk coordinates are client coordinates plus
    // the window's scroll position (-OriginX, -OriginY while scrolled).
    int OriginX() const { return originX_; }
    int OriginY() const { return originY_; }
    // Keeps the vertical scroll range within 16 bits.
    int ScrollDivisor() const { return scrollDivisor_; }
    // The scroll ranges: horizontal TotalWidth, vertical the client height
    // plus the divided overhang (the client height when everything fits).
    Size ScrollRange() const;
    struct VisiblePage {
        int index;
        Rect rect;  // client coordinates
    };
    const std::vector<VisiblePage>& VisiblePages() const { return visiblePages_; }
    // The current page's client rectangle; far above the client area
    // (top -32767) when the page is not in the visible band.
    Rect CurrentPageRect() const { return currentPageRect_; }
    // Recomputes columns, rows, extent and origin for the client size.
    void Arrange();
    void PlaceVisiblePages();
    // Tells the window the scroll size and position.
    void UpdateScrollSizes();
    // The window's client area changed size: the fitting modes (2 to 5)
    // compute their zoom again, the others arrange again.
    void OnSize();
    // The window's scroll position changed (desk pixels).
    void OnScrolled(Point scroll);
    // Each coordinate as v x ZoomPercent x ScreenDpi / 25400, one multiply-divide.
    Rect DocumentToPixels(const Rect& units) const;
    Size DocumentToPixels(Size units) const;
    int PixelsToUnits(int pixels) const;
    // The resolution used for both axes: the host's, or the printer's (or an
    // export's) while SetScreenDpi holds another; 0 restores the host's.
    int ScreenDpi() const { return Dpi(); }
    void SetScreenDpi(int dpi) { dpiOverride_ = dpi > 0 ? dpi : 0; }
    // Renders page `index` at `zoom` percent and `dpi` with its top-left at
    // (0, 0): background colour, picture, watermark, objects below the text,
    // body text, objects above. The view's zoom and arrangement are kept.
    void RenderPage(Canvas& canvas, int index, int zoom, int dpi);

    // Automatic scrolling while the mouse is captured: each tick scrolls one
    // line towards a cursor outside the client area and sends the page a move.
    static constexpr int kAutoScrollInterval = 100;  // milliseconds
    bool IsAutoScrolling() const { return autoScrollTimer_ != 0; }
    void AutoScrollTick();
    // The timer (2000) the tools start while the cursor is outside the
    // client area with the button held; stopping a stopped timer does nothing.
    void StartAutoScroll();
    void StopAutoScroll();

    // --- what is drawn after the pages -----------------------------------------
    // The current cell range of the current table, in document units of its
    // page; the table reports it while it is current and takes it back
    // (nullopt) when it stops being current. Drawn as a 1-pixel red rectangle.
    struct CellRange {
        int page = 0;
        Rect units;
    };
    static constexpr Colour kCellRangeColour = 0x0000FF;  // red
    void SetCurrentCellRange(std::optional<CellRange> range);
    const std::optional<CellRange>& CurrentCellRange() const { return cellRange_; }
    // The current object while it is being edited: the primary selected
    // object when it is active, else none. Its editing frame, a dotted grey
    // rectangle 3 pixels outside its device rectangle, is drawn after the pages.
    CBasicObj* EditedObject() const;
    static constexpr Colour kEditFrameColour = 0x808080;
    static constexpr int kEditFrameGap = 3;

    // --- rubber-band outlines --------------------------------------------------
    // The tools draw their move and resize outlines (exclusive-or pen) on the
    // canvas this returns, in device pixels of the current page (its origin
    // at the page's top-left corner, as objects draw); kept in desk pixels. Drawing a shape that is
    // already there takes it away again, as the exclusive-or pen does on paper; the outlines are
    // kept apart from the page, so showing and removing them never repaints the page: the window
    // paints them over its back buffer (ReplayOutlines) and is told the changed area through the
    // listener.
    Canvas& OutlineCanvas();
    // Draws the outlines now shown over whatever the canvas holds.
    void ReplayOutlines(Canvas& canvas) const;
    // Removes every outline (a drag ended or was cancelled).
    void ClearOutlines();
    bool HasOutlines() const;
    // Desk rectangle covered by the outlines (empty when none).
    Rect OutlineBounds() const;
    // Told the desk area whose outlines changed; without one the host's
    // Invalidate is used, which repaints the page there as well.
    void SetOutlineListener(std::function<void(const Rect& desk)> listener);

    // --- the drawing tools ----------------------------------------------------
    // The current tool: the selection tool unless a drawing command is
    // pending or the text tool took over (a press in body text, leaving
    // object-selection mode). nullptr makes the selection tool current.
    CDrawTool* CurrentTool() const { return currentTool_; }
    void SetCurrentTool(CDrawTool* tool);
    // The view's own text tool (one per view, for its whole life).
    CTextTool& TextTool() { return *textTool_; }
    bool IsTextToolCurrent() const;
    // The drag state of this view's tools.
    DragState& Drag() { return drag_; }
    const DragState& Drag() const { return drag_; }
    // Object-selection mode (command 33296).
    bool ObjectMode() const { return objectMode_; }
    void SetObjectMode(bool on);
    // The mouse capture the tools take on a press and give back on release.
    void SetMouseCapture(bool capture);
    bool HasMouseCapture() const { return captured_; }
    // The desk point of the last mouse event, and whether it lies inside
    // the client area.
    Point LastMouse() const { return lastMouse_; }
    bool CursorInsideClient() const;
    // Page document coordinates and desk pixels.
    Point PageToDesk(int pageIndex, Point units) const;
    Point DeskToPage(int pageIndex, Point desk) const;
    // A component cursor by resource name ("VOREL_IDC_COPY_CURSOR"), or the
    // arrow for nullptr; the name shown last stays readable.
    void SetToolCursor(const char* name);
    const char* ToolCursor() const { return toolCursor_; }
    void HideCaret();
    // Scrolls the window so that the desk rectangle comes into sight.
    void EnsureVisible(const Rect& desk);
    // ObjectView: the status text goes to the host of the component.
    void SetStatusText(const GbkString& text) override { statusText_ = text; }
    const GbkString& StatusText() const { return statusText_; }
    // ObjectView: the document and the undo manager for the text engine.
    CVorelData* Document() const override { return &frame_.Document(); }
    UndoManager* ViewUndoManager() override { return undo_.get(); }
    // Keys and typed cells go to the text tool while no object is selected
    // (typing leaves object-selection mode); false when nothing took them.
    bool OnKeyDown(int virtualKey);
    bool TypeText(const GbkString& cells);
    // Whether body text is being edited: the text tool current, no object
    // selected (the character-format commands then go to the text tool).
    bool IsEditingBodyText() const;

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
    bool AlignSelection(int command);                 // 33025, 33044, 33034, 33035
    bool CentreSelection(bool horizontally);          // 33038, 33037
    bool SameSizeSelection(bool width, bool height);  // 33341..33343
    bool SpaceSelection(bool horizontally);           // 33339, 33340
    bool ChangeOrder(int command);                    // 33045..33048
    bool SetSelectionLayer(bool aboveText);           // 41717, 41718
    bool ToggleLock();                                // 33060
    bool LockAbsolutely();                            // 33155
    bool GroupSelection();                            // 33159
    bool UngroupSelection();                          // 33160
    bool ObjectProperties();                          // 33158

private:
    bool IsProtected() const;
    void Redraw();
    // The paper (fill; on the screen its outline, the current page's frame
    // and the margin marks), background picture, watermark, then contents.
    void DrawPage(Canvas& canvas, int index, const Rect& r, int dpi, bool screen);
    Point ScrollOffset() const;
    void TakeWorksheetZoom();
    bool OnTextCommand(int command);
    bool OnUpdateTextCommand(int command, CommandState& state);
    // The percent SetZoom gives for the mode, clamped; none without a
    // worksheet, for an unknown mode or for a page of no size.
    std::optional<int> ComputeZoom(int mode, int a) const;
    void NotifyOutlines(const Rect& desk);
    // The highlight of an edited text object's own selection; `origin` is
    // the device point of its coordinates' origin (its page's corner plus
    // the offset of the objects that hold it).
    void DrawTextSelection(Canvas& canvas, const CTextObj& text, Point origin);
    // Whether a text of the worksheet waits for a new layout.
    bool NeedsLayout() const;
    std::optional<CellRange> cellRange_;
    std::unique_ptr<OutlineLayer> outlines_;
    std::function<void(const Rect&)> outlineListener_;
    int renderingPage_ = -1;  // RenderPage: this page stands at (0, 0)
    bool showPageFrames_ = true;
    int zoomMode_ = 1;
    int dpiOverride_ = 0;
    int cellWidth_ = 1;
    int cellHeight_ = 1;
    int columns_ = 1;
    int rows_ = 1;
    int totalWidth_ = 0;
    int totalHeight_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    int scrollDivisor_ = 1;
    int arrangedPages_ = -1;  // the page count Arrange last saw
    std::vector<VisiblePage> visiblePages_;
    Rect currentPageRect_;
    int autoScrollTimer_ = 0;
    unsigned autoScrollFlags_ = 0;
    Point lastMouse_;  // desk coordinates of the last mouse event

    COFrame& frame_;
    CWorkForm* workForm_;
    int controlId_;
    ViewHost* host_;
    int zoom_ = 100;
    int currentPage_ = 0;
    std::vector<CBasicObj*> selection_;
    std::unique_ptr<UndoManager> undo_;
    std::unique_ptr<CTextTool> textTool_;
    CDrawTool* currentTool_ = nullptr;
    DragState drag_;
    bool objectMode_ = false;
    bool captured_ = false;
    const char* toolCursor_ = nullptr;
    GbkString statusText_;
};

}  // namespace corvane
