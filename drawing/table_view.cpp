/*
 * Shows a worksheet as a grid of pages on a desk, draws them, and routes mouse, keys and commands
 * to the current tool, the text tool or the worksheet. Arrange works out the grid from the zoom,
 * PlaceVisiblePages lists the pages in the client area, and UpdateScrollSizes passes the result to
 * the host, so a change of pages or zoom runs them in that order. Mouse points arrive in desk
 * pixels and are turned into units of the current page. Page origins of zero or less hold the
 * scroll position, while positive ones centre a small desk. OutlineLayer keeps the tools'
 * temporary shapes apart from the document.
 */
#include "drawing/table_view.h"

#include <algorithm>
#include <functional>

#include "document/commands.h"
#include "document/object_serializer.h"
#include "document/page_setup.h"
#include "document/units.h"
#include "document/vorel_data.h"
#include "document/watermark.h"
#include "document/work_form.h"
#include "drawing/draw_tool.h"
#include "drawing/object_undo.h"
#include "drawing/text_tool.h"
#include "text/document_layout.h"
#include "text/emend.h"
#include "text/keyboard_input.h"
#include "text/text_clipboard.h"
#include "text/text_edit.h"
#include "text/text_obj.h"
#include "text/undo_manager.h"

namespace corvane {

namespace {
constexpr Colour kShadowColour = 0x404040;
constexpr int kShadowOffset = 2;

// A CTableView is itself an ObjectView, so the pointer converts to its base. The function holds no
// state, so every view can install the same one.
ObjectView* ResolveTableView(CTableView* view) {
    return view;
}

// The constructor calls this in its initialiser list, so it works from the frame alone and not
// from view members. A missing profile gives the same default as a missing setting.
int UndoLimit(const COFrame& frame) {
    AppProfile* profile = frame.Services().profile;
    return profile ? profile->GetInt("Settings", "MaxUndoTimes", UndoManager::kDefaultLimit)
                   : UndoManager::kDefaultLimit;
}
}  // namespace

// The rubber-band outlines of the tools: each shape drawn on this canvas is
// kept in desk coordinates with its pen and brush; a shape drawn a second time
// is taken away, as an exclusive-or pen would take it off the screen. Text
// and images have no outline and are ignored.
class OutlineLayer : public Canvas {
public:
    enum class Kind { Line, Rect, Ellipse, RoundRect, Polyline, Polygon, Invert };
    struct Shape {
        Kind kind;
        std::vector<Point> points;  // desk pixels; two corners for rectangles
        Pen pen;
        Brush brush;
        RasterOp rop;
        Size corner;  // round rectangles
        // Compares every field, pen, brush and raster mode included. A tool that wants to take a
        // shape off must therefore draw it again with the same settings as well as the same
        // points.
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    // Told the desk area to repaint after a shape is added, removed or cleared. It may be unset.
    std::function<void(const Rect&)> changed;

    const std::vector<Shape>& Shapes() const { return shapes_; }
    // The bounds are taken before the list is emptied, since afterwards nothing tells which area
    // the shapes covered. The listener gets one call for their union.
    void Clear() {
        const Rect bounds = Bounds();
        shapes_.clear();
        if (!bounds.IsEmpty() && changed) changed(bounds);
    }
    Rect Bounds() const {
        Rect all;
        for (const Shape& s : shapes_) all = all.United(ShapeBounds(s));
        return all;
    }
    // Draws the kept shapes in the order they were added, leaving the list as it is. Each shape
    // has its own Save and Restore, so its pen, brush and raster mode do not leak into the next
    // one or into the caller's canvas.
    void Replay(Canvas& canvas) const {
        for (const Shape& s : shapes_) {
            canvas.Save();
            // A shape recorded with CopyPen is replayed with exclusive-or, while other raster
            // modes are used as recorded.
            canvas.SetRasterOp(s.rop == RasterOp::CopyPen ? RasterOp::XorPen : s.rop);
            canvas.SetPen(s.pen);
            canvas.SetBrush(s.brush);
            // For the rectangle kinds the two points are opposite corners, in the order the tool
            // gave them. Lines and polygons read the points directly and ignore this rectangle.
            const Rect r = s.points.size() >= 2
                               ? Rect{s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y}
                               : Rect{};
            switch (s.kind) {
                case Kind::Line:
                    canvas.DrawLine(s.points[0], s.points[1]);
                    break;
                case Kind::Rect:
                    canvas.DrawRect(r);
                    break;
                case Kind::Ellipse:
                    canvas.DrawEllipse(r);
                    break;
                case Kind::RoundRect:
                    canvas.DrawRoundRect(r, s.corner.cx, s.corner.cy);
                    break;
                case Kind::Polyline:
                    canvas.DrawPolyline(s.points);
                    break;
                case Kind::Polygon:
                    canvas.DrawPolygon(s.points);
                    break;
                case Kind::Invert:
                    canvas.InvertRect(r);
                    break;
            }
            canvas.Restore();
        }
    }

    // Origin of the coordinates drawn from now on (desk pixels); forgets any
    // state a caller left saved.
    void Begin(Point origin) {
        // Pen, brush and raster mode go back to the defaults in State, so a tool sets them again
        // after each Begin. The shapes already kept stay, which lets a later drawing find and
        // remove them.
        saved_.clear();
        state_ = State{};
        state_.origin = origin;
    }
    void Save() override { saved_.push_back(state_); }
    void Restore() override {
        // A Restore without a matching Save is ignored, because back() on an empty vector is
        // undefined.
        if (saved_.empty()) return;
        state_ = saved_.back();
        saved_.pop_back();
    }
    void Translate(int dx, int dy) override {
        state_.origin.x += dx;
        state_.origin.y += dy;
    }
    // Clipping is ignored: a shape is kept whole, and its bounds may reach beyond the area a tool
    // had in mind.
    void SetClipRect(const Rect&) override {}
    void SetRasterOp(RasterOp op) override { state_.rop = op; }
    void SetPen(const Pen& pen) override { state_.pen = pen; }
    void SetBrush(const Brush& brush) override { state_.brush = brush; }
    void SetFont(const FontSpec&) override {}
    void SetTextColour(Colour) override {}
    void SetTransparentText(bool) override {}
    void FillRect(const Rect&, Colour) override {}
    void DrawRect(const Rect& r) override { Toggle(Kind::Rect, Corners(r)); }
    void DrawEllipse(const Rect& r) override { Toggle(Kind::Ellipse, Corners(r)); }
    void DrawRoundRect(const Rect& r, int cw, int ch) override {
        Toggle(Kind::RoundRect, Corners(r), Size{cw, ch});
    }
    void DrawLine(Point a, Point b) override { Toggle(Kind::Line, Moved({a, b})); }
    void DrawPolyline(const std::vector<Point>& points) override {
        // Shorter lists are dropped here. ShapeBounds reads the first point without a check, so a
        // shape without points must not reach Toggle.
        if (points.size() >= 2) Toggle(Kind::Polyline, Moved(points));
    }
    void DrawPolygon(const std::vector<Point>& points) override {
        if (points.size() >= 3) Toggle(Kind::Polygon, Moved(points));
    }
    void InvertRect(const Rect& r) override { Toggle(Kind::Invert, Corners(r)); }
    void DrawText(int, int, const GbkString&) override {}
    Size TextExtent(const GbkString&) override { return Size{}; }

private:
    // The drawing state that Save and Restore stack. Before a tool sets anything, shapes are
    // white, dotted, one pixel wide and combined by exclusive-or.
    struct State {
        Point origin;
        Pen pen{0xFFFFFF, 1, PenStyle::Dot};
        Brush brush{true, 0xFFFFFF, 99};
        RasterOp rop = RasterOp::XorPen;
    };
    std::vector<Point> Moved(std::vector<Point> points) const {
        for (Point& p : points) p = Point{p.x + state_.origin.x, p.y + state_.origin.y};
        return points;
    }
    // Turns a rectangle into two desk points without sorting its edges. With the origin at (100,
    // 50), the rectangle 10, 10, 30, 40 becomes (110, 60) and (130, 90). A rectangle drawn with
    // its edges swapped is a different shape to Toggle.
    std::vector<Point> Corners(const Rect& r) const {
        return Moved({Point{r.left, r.top}, Point{r.right, r.bottom}});
    }
    // Takes the minimum and maximum over the points, so a rectangle dragged up or to the left
    // still gives a proper box. Needs at least one point.
    static Rect ShapeBounds(const Shape& s) {
        Rect r{s.points[0].x, s.points[0].y, s.points[0].x, s.points[0].y};
        for (const Point& p : s.points) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        // A pen of width 1 widens the box by 2 pixels on each side, and one of width 3 by 4.
        const int pad = std::max(1, s.pen.width) + 1;  // the pen stands on the edge
        return r.Inflated(pad);
    }
    // Adds the shape, or removes the first equal one. This is how a tool moves a rubber band: it
    // draws the old outline again to drop it, then draws the new one. The repaint area is reported
    // in both cases, since the screen changes either way.
    void Toggle(Kind kind, std::vector<Point> points, Size corner = {}) {
        Shape shape{kind, std::move(points), state_.pen, state_.brush, state_.rop, corner};
        auto it = std::find(shapes_.begin(), shapes_.end(), shape);
        // Taken before the shape may be moved into the list, after which its points would be gone.
        const Rect bounds = ShapeBounds(shape);
        if (it != shapes_.end())
            shapes_.erase(it);
        else
            shapes_.push_back(std::move(shape));
        if (changed) changed(bounds);
    }
    State state_;
    std::vector<State> saved_;
    std::vector<Shape> shapes_;
};

// The frame is kept by reference and must outlive the view. The worksheet and the host may be
// null: without a worksheet the page count is 0, and without a host sizes fall back to an empty
// client area and 96 dots per inch.
CTableView::CTableView(COFrame& frame, CWorkForm* workForm, int controlId, ViewHost* host)
    : frame_(frame),
      workForm_(workForm),
      controlId_(controlId),
      host_(host),
      undo_(std::make_unique<UndoManager>(&frame.Document(), UndoLimit(frame))),
      textTool_(std::make_unique<CTextTool>()),
      currentTool_(CDrawTool::SelectTool()) {
    outlines_ = std::make_unique<OutlineLayer>();
    // The callbacks here capture this, so the view must stay at its address for as long as they
    // are set.
    outlines_->changed = [this](const Rect& desk) { NotifyOutlines(desk); };
    SetObjectViewResolver(&ResolveTableView);
    // An undo or redo step may change any part of the document, so the whole window is repainted
    // after either direction.
    undo_->SetStepHandler([this](bool) { Redraw(); });
    // Stays last because it can lay out pending texts, which hands this view to the layout code.
    // The host is not told the scroll size yet; that happens in UpdateScrollSize.
    TakeWorksheetZoom();
}

// The worksheet's mode and percent as they were stored; nothing is written back.
void CTableView::TakeWorksheetZoom() {
    zoomMode_ = 1;
    zoom_ = 100;
    if (workForm_) {
        const int mode = workForm_->ZoomMode;
        // Mode 0 is a zoom step and not a state, so a stored 0 falls back to mode 1 like other
        // values outside 1 to 6. A stored percent is clamped by ComputeZoom, so 600 in mode 1
        // shows as 400. A page without size leaves the zoom at 100.
        zoomMode_ = mode >= 1 && mode <= 6 ? mode : 1;
        if (std::optional<int> percent = ComputeZoom(zoomMode_, workForm_->ZoomPercent))
            zoom_ = *percent;
    }
    Arrange();
    PlaceVisiblePages();
}

CTableView::~CTableView() {
    // The timer callback captures this, so a tick after destruction would use a dead view.
    StopAutoScroll();
}

void CTableView::Attach(CWorkForm* workForm) {
    if (workForm == workForm_) return;
    workForm_ = workForm;
    currentPage_ = 0;
    // The selection holds plain pointers to objects of the previous worksheet, so it cannot
    // outlive the switch. The cell range refers to a page of that worksheet and goes too.
    selection_.clear();
    cellRange_.reset();
    outlines_->Clear();
    // This destroys the old text tool, to which currentTool_ may still point. The next line
    // replaces that pointer before anything can use it, so keep the two together.
    textTool_ = std::make_unique<CTextTool>();
    currentTool_ = CDrawTool::SelectTool();
    // The recorded steps belong to the worksheet just left and must not be applied to the new one.
    undo_->ClearUndo();
    undo_->ClearRedo();
    TakeWorksheetZoom();
    // TakeWorksheetZoom has arranged the pages but has not told the host. This call passes on the
    // new desk size and scroll position.
    UpdateScrollSize();
}

bool CTableView::IsProtected() const {
    return frame_.Document().IsProtected();
}

void CTableView::Redraw() {
    if (host_) host_->InvalidateAll();
}

int CTableView::Zoom() const {
    return zoom_;
}

void CTableView::SetZoom(int percent) {
    // A plain percent is mode 1. Arrange may turn that into mode 6 when several pages fit side by
    // side.
    SetZoom(1, percent);
}

// Works out a percent without changing the view, so SetZoom and TakeWorksheetZoom can share it.
// The page is measured in pixels at 100 percent, and the fit modes divide the client size, less a
// small border, by it. Returns nothing without a worksheet, for a page with no pixel size, or for
// an unknown mode.
std::optional<int> CTableView::ComputeZoom(int mode, int a) const {
    if (!workForm_) return std::nullopt;
    const int dpi = Dpi();
    const int pw = UnitsToPixels(workForm_->PageWidth, 100, dpi);
    const int ph = UnitsToPixels(workForm_->PageHeight, 100, dpi);
    if (pw <= 0 || ph <= 0) return std::nullopt;
    // Without a host the client size is 0 by 0. The fit modes then come out at or below zero and
    // end at the lower limit of 10.
    const Size client = host_ ? host_->ClientSize() : Size{};
    const int cw = client.cx, ch = client.cy;
    int percent;
    switch (mode) {
        case 0:
            // A step relative to the current zoom: 100 with a step of -10 gives 90.
            percent = zoom_ + a;
            break;
        case 1:
            percent = a;
            break;
        case 2:
            // Fits the page width. A client width of 1009 and a page of 800 pixels give 1000 * 100
            // / 800 = 125. Mode 3 does the same for the height, and mode 4 takes the smaller of
            // the two.
            percent = (cw - 9) * 100 / pw;
            break;
        case 3:
            percent = (ch - 9) * 100 / ph;
            break;
        case 4:
            percent = std::min((cw - 9) * 100 / pw, (ch - 9) * 100 / ph);
            break;
        case 5:
            // Fits two pages side by side. With the same 1009 and 800 the width gives 1000 * 100 /
            // 1603 = 62, and the height may lower it further.
            percent = std::min((cw - 9) * 100 / (2 * pw + 3), (ch - 9) * 100 / ph);
            break;
        case 6:
            // A given percent is used as it is; 0 asks for about five pages across. A client width
            // of 1009 and a page of 800 pixels give 99400 / 4000 = 24, less one, so 23.
            percent = a != 0 ? a : (cw - 15) * 100 / (5 * pw) - 1;
            break;
        default:
            return std::nullopt;
    }
    return std::clamp(percent, 10, 400);
}

void CTableView::SetZoom(int mode, int a) {
    std::optional<int> percent = ComputeZoom(mode, a);
    if (!percent) return;  // no worksheet, an unknown mode, or a page of no size
    zoom_ = *percent;
    // A step is not a state: the worksheet keeps the fixed percent it led to.
    if (mode == 0) {
        mode = 1;
        a = zoom_;
    }
    // The mode is set before Arrange, which chooses the number of columns by it. The worksheet
    // cannot be null here, since ComputeZoom gives no percent without one.
    zoomMode_ = mode;
    workForm_->ZoomMode = mode;
    workForm_->ZoomPercent = a;
    Arrange();
    PlaceVisiblePages();
    // The pages were arranged just above, so only the host has to be told; UpdateScrollSize would
    // arrange them a second time.
    UpdateScrollSizes();
    Redraw();
}

void CTableView::OnSize() {
    // Modes 2 to 5 derive the percent from the client size, so a resize computes it anew. Modes 1
    // and 6 keep their percent and only rearrange the pages.
    if (zoomMode_ >= 2 && zoomMode_ <= 5 && workForm_) {
        SetZoom(zoomMode_, workForm_->ZoomPercent);
        return;
    }
    UpdateScrollSize();
}

int CTableView::CurrentPageIndex() const {
    return currentPage_;
}

void CTableView::SetCurrentPage(int index) {
    // An index outside the worksheet is ignored and the current page stays. Nothing is repainted
    // or scrolled here.
    if (!workForm_ || index < 0 || index >= workForm_->PageCount()) return;
    currentPage_ = index;
}

CTablePage* CTableView::CurrentPage() const {
    return workForm_ ? workForm_->GetPage(currentPage_) : nullptr;
}

int CTableView::GetPageCount() const {
    return workForm_ ? workForm_->PageCount() : 0;
}

int CTableView::Dpi() const {
    // RenderPage sets the override for its duration, and it goes before the host's resolution.
    // Unit conversion in the view passes through here, so this one value switches it over.
    if (dpiOverride_ > 0) return dpiOverride_;
    return host_ ? host_->DotsPerInch() : 96;
}

int CTableView::ToDevice(int units) const {
    return UnitsToPixels(units, zoom_, Dpi());
}

int CTableView::ToUnits(int pixels) const {
    return corvane::PixelsToUnits(pixels, zoom_, Dpi());
}

int CTableView::PixelsToUnits(int pixels) const {
    return ToUnits(pixels);
}

Rect CTableView::DocumentToPixels(const Rect& r) const {
    return Rect{ToDevice(r.left), ToDevice(r.top), ToDevice(r.right), ToDevice(r.bottom)};
}

Size CTableView::DocumentToPixels(Size s) const {
    return Size{ToDevice(s.cx), ToDevice(s.cy)};
}

Size CTableView::PagePixelSize() const {
    if (!workForm_) return Size{1, 1};
    // A file may store any page size: pages of at most 2^20 pixels keep the
    // arrangement's sums over pages within range.
    constexpr int kMaxPagePixels = 1 << 20;
    // The lower limit of one pixel keeps a page from vanishing at a low zoom and gives the
    // divisions in Arrange a positive page size.
    return Size{std::clamp(ToDevice(workForm_->PageWidth), 1, kMaxPagePixels),
                std::clamp(ToDevice(workForm_->PageHeight), 1, kMaxPagePixels)};
}

// Chooses the columns, then the rows and total size, then the origins. It changes no page and
// tells the host nothing, so callers follow it with PlaceVisiblePages and, where the size may
// differ, UpdateScrollSizes.
void CTableView::Arrange() {
    const Size page = PagePixelSize();
    const int w = page.cx, h = page.cy;
    const Size client = host_ ? host_->ClientSize() : Size{};
    const int cw = client.cx, ch = client.cy;
    const int modeBefore = zoomMode_;
    // One gap stands before the first page and one after each page. With a gap of 10, a client
    // width of 1000 and pages 300 wide this is 990 / 310 = 3. A page too wide for the client area
    // still gets one column.
    const int fit = std::max(1, (cw - kPageGap) / (w + kPageGap));
    int columns = 1;
    // Modes 1 and 6 change into each other by how many pages fit: more than one across makes it 6,
    // a single one makes it 1. Mode 5 keeps two columns even when they are wider than the client
    // area.
    if (zoomMode_ == 1) {
        columns = fit;
        if (columns > 1) zoomMode_ = 6;
    } else if (zoomMode_ == 6) {
        columns = fit;
        if (columns == 1) zoomMode_ = 1;
    } else if (zoomMode_ == 5) {
        columns = 2;
    }
    // A switch between 1 and 6 is stored in the worksheet with the percent in use, so view and
    // worksheet agree on the mode.
    if (zoomMode_ != modeBefore && workForm_) {
        workForm_->ZoomMode = zoomMode_;
        workForm_->ZoomPercent = zoom_;
    }
    cellWidth_ = w;
    cellHeight_ = h;
    columns_ = columns;
    // Remembered so that FollowPageCount can tell later whether pages were added or removed since
    // this arrangement.
    arrangedPages_ = GetPageCount();
    // A worksheet without pages is laid out as if it had one, which keeps rows_ at 1 or more.
    // Seven pages in three columns give (7 + 2) / 3 = 3 rows.
    const int n = std::max(1, GetPageCount());
    rows_ = (n + columns - 1) / columns;
    // The product is formed in 64 bits and then limited to the coordinate range, because many
    // large pages would overflow an int.
    totalWidth_ = SaturatedCoord(std::int64_t{columns} * (w + kPageGap) + kPageGap);
    totalHeight_ = SaturatedCoord(std::int64_t{rows_} * (h + kPageGap) + kPageGap);

    // A desk wider than the client area keeps its scroll position, cut to the new range: from 0 at
    // the left end down to cw - totalWidth_ at the right end. A narrower one is centred, or starts
    // at 0 in mode 6.
    if (totalWidth_ > cw) {
        originX_ = std::clamp(originX_, cw - totalWidth_, 0);
    } else {
        originX_ = zoomMode_ == 6 ? 0 : (cw - totalWidth_) / 2;
    }
    if (totalHeight_ <= ch) {
        originY_ = zoomMode_ == 6 ? 0 : (ch - totalHeight_) / 2;
    } else {
        // The current page's row stays in sight.
        const int row = std::clamp(currentPage_, 0, n - 1) / columns;
        const int rowTop = originY_ + kPageGap + row * (h + kPageGap);
        // Scrolls only if the current page's row is not fully in sight, so a rearrangement does
        // not move the desk needlessly. A page taller than the client area fails this test at
        // every position, so its row then goes back to the top.
        if (rowTop < 0 || rowTop + h > ch) originY_ = -(row * (h + kPageGap));
        // The desk may scroll 9 pixels past its total height. DeskSize, OnScrolled and
        // EnsureVisible use the same 9, so change them together.
        originY_ = std::max(originY_, ch - totalHeight_ - 9);
        if (originY_ > 0) originY_ = 0;
    }
}

void CTableView::PlaceVisiblePages() {
    // Texts whose layout is pending are laid out first; a layout that adds or
    // removes pages changes the arrangement.
    if (workForm_) {
        // The count is taken before the layout runs, because the layout itself may add or remove
        // pages. In that case the current page is brought back into range before Arrange uses it.
        const int pages = workForm_->PageCount();
        if (LayoutMarkedTexts(*workForm_, this) && workForm_->PageCount() != pages) {
            currentPage_ = std::min(currentPage_, workForm_->PageCount() - 1);
            Arrange();
        }
    }
    visiblePages_.clear();
    const Size client = host_ ? host_->ClientSize() : Size{};
    const int w = cellWidth_, h = cellHeight_;
    const int n = GetPageCount();
    const int pitch = h + kPageGap;
    // The rows in sight come from division, not from a walk over the pages. With originY_ at
    // -1500, a pitch of 610 and a client height of 800, the first row is 1500 / 610 = 2 and the
    // last is 2299 / 610 = 3. The band then starts at -1500 + 1220 = -280.
    const int firstRow = originY_ < 0 ? -originY_ / pitch : 0;
    const int lastRow = std::min(rows_ - 1, std::max(firstRow, (client.cy - 1 - originY_) / pitch));
    const int bandY = originY_ + firstRow * pitch;
    bool currentShown = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < columns_; ++col) {
            const int i = row * columns_ + col;
            // The last row may be only partly filled.
            if (i >= n) break;
            const int left = originX_ + kPageGap + col * (w + kPageGap);
            const int top = bandY + kPageGap + (row - firstRow) * pitch;
            // These rectangles are in client pixels, with the scroll position already applied,
            // unlike those of PageDeviceRect.
            visiblePages_.push_back(VisiblePage{i, Rect{left, top, left + w, top + h}});
            if (i == currentPage_) {
                currentPageRect_ = visiblePages_.back().rect;
                currentShown = true;
            }
        }
    }
    // A current page that is out of sight gets a rectangle far above the client area, so that an
    // old position is not taken for the present one.
    if (!currentShown) currentPageRect_ = Rect{0, -32767, w, -32767 + h};
}

Point CTableView::ScrollOffset() const {
    // A negative origin is the distance scrolled; a positive one only centres the desk and counts
    // as no scroll.
    return Point{std::max(0, -originX_), std::max(0, -originY_)};
}

Size CTableView::ScrollRange() const {
    const Size client = host_ ? host_->ClientSize() : Size{};
    // The part beyond the client height is divided by scrollDivisor_ to keep the range within
    // 32767. For a desk of 100000 and a client height of 1000 the divisor is 4, which gives 1000 +
    // 99009 / 4 = 25752.
    const int v = totalHeight_ > client.cy
                      ? client.cy + (totalHeight_ - client.cy + 9) / scrollDivisor_
                      : client.cy;
    return Size{totalWidth_, v};
}

Size CTableView::DeskSize() const {
    const Size client = host_ ? host_->ClientSize() : Size{};
    return Size{std::max(totalWidth_, client.cx),
                totalHeight_ > client.cy ? totalHeight_ + 9 : client.cy};
}

void CTableView::UpdateScrollSizes() {
    const Size client = host_ ? host_->ClientSize() : Size{};
    // The smallest divisor that brings the vertical range under the 32767 limit. A desk of 100000
    // with a client height of 1000 gives 99008 / 31767 + 1 = 4, and one that fits gives 1. The
    // inner maximum avoids a division by zero for a very tall client area.
    scrollDivisor_ =
        std::max(1, (totalHeight_ - client.cy + 8) / std::max(1, 32767 - client.cy) + 1);
    if (!host_) return;
    // Read before the size is set, so that a scroll position reported back during SetScrollSize
    // could not replace the intended one.
    const Point target = ScrollOffset();
    host_->SetScrollSize(DeskSize());
    host_->ScrollTo(target);
}

void CTableView::OnScrolled(Point scroll) {
    const Size client = host_ ? host_->ClientSize() : Size{};
    // In a direction where the desk fits, the origin holds the centring and is left alone.
    // Otherwise the position is cut to the range and stored with its sign turned.
    if (totalWidth_ > client.cx) originX_ = -std::clamp(scroll.x, 0, totalWidth_ - client.cx);
    if (totalHeight_ > client.cy) originY_ = -std::clamp(scroll.y, 0, totalHeight_ + 9 - client.cy);
    PlaceVisiblePages();
}

Rect CTableView::PageDeviceRect(int index) const {
    // While RenderPage runs, the rendered page lies at (0, 0), so objects that ask for their
    // page's place draw relative to the target canvas and not to the desk.
    if (index == renderingPage_) {
        const Size page = PagePixelSize();
        return Rect{0, 0, page.cx, page.cy};
    }
    const int col = index >= 0 ? index % columns_ : 0;
    const int row = index >= 0 ? index / columns_ : 0;
    // Desk coordinates include the centring but not the scrolling, hence the maximum with 0. With
    // originX_ at -300 the first page still starts one gap from the left here, while its entry in
    // visiblePages_ starts 300 pixels further left.
    const int left = std::max(originX_, 0) + kPageGap + col * (cellWidth_ + kPageGap);
    const int top = std::max(originY_, 0) + kPageGap + row * (cellHeight_ + kPageGap);
    return Rect{left, top, left + cellWidth_, top + cellHeight_};
}

int CTableView::PageAt(Point desk) const {
    // Every page inside the client area is a visible one; the arithmetic
    // also answers for desk points the window has not scrolled to.
    for (int i = 0; i < GetPageCount(); ++i)
        if (PageDeviceRect(i).Contains(desk)) return i;
    // Points in the gaps between pages and on the empty desk belong to no page.
    return -1;
}

void CTableView::UpdateScrollSize() {
    Arrange();
    PlaceVisiblePages();
    UpdateScrollSizes();
}

// Cheap to call after an edit that may have changed the number of pages: it does nothing and
// returns false while the count matches the last arrangement. The inner maximum keeps the clamp
// valid when no page is left.
bool CTableView::FollowPageCount() {
    if (!workForm_ || GetPageCount() == arrangedPages_) return false;
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, GetPageCount() - 1));
    UpdateScrollSize();
    return true;
}

// Paints one page into r, from the ground upwards, so the order of steps decides what covers what.
// The screen flag adds the border, the current page's frame and the margin marks, which a render
// leaves out. Needs a worksheet, which both callers check. The dpi goes to the watermark; other
// sizes come from ToDevice.
void CTableView::DrawPage(Canvas& canvas, int index, const Rect& r, int dpi, bool screen) {
    const CWorkForm& form = *workForm_;
    CTablePage* page = form.GetPage(index);
    // With a background picture the ground is white, so the picture is not tinted by the page
    // colour where it leaves gaps.
    canvas.FillRect(r, form.BackImage ? Colour{0xFFFFFF} : form.BackColor);
    if (screen) {
        canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
        canvas.SetPen(Pen{0, 1, PenStyle::Solid});
        canvas.DrawRect(r);
        if (showPageFrames_ && index == currentPage_) {
            canvas.SetPen(Pen{kPageFrameColour, 2, PenStyle::Solid});
            canvas.DrawRect(r);
        }
    }
    if (form.BackImage) {
        // The picture draws from its own origin, so the page corner becomes the origin for it. The
        // watermark comes afterwards and lies over the picture, but under the contents.
        canvas.Save();
        canvas.Translate(r.left, r.top);
        form.BackImage->Draw(this, canvas);
        canvas.Restore();
    }
    DrawWatermark(form, r, zoom_, dpi, canvas);
    if (screen && form.ShowPagerMargin == 1) {
        const int cl = r.left + ToDevice(form.PageLeftMargin);
        const int ct = r.top + ToDevice(form.PageTopMargin);
        // The margin is subtracted in units and converted once, so the mark has a single rounding.
        const int cr = r.left + ToDevice(form.PageWidth - form.PageRightMargin);
        const int cb = r.top + ToDevice(form.PageHeight - form.PageBottomMargin);
        const int len = ToDevice(kMarginMarkLength);
        canvas.SetPen(Pen{kMarginMarkColour, 1, PenStyle::Solid});
        // Each mark points outwards from its corner of the content rectangle.
        canvas.DrawLine(Point{cl - len, ct}, Point{cl, ct});
        canvas.DrawLine(Point{cl, ct - len}, Point{cl, ct});
        canvas.DrawLine(Point{cr, ct}, Point{cr + len, ct});
        canvas.DrawLine(Point{cr, ct - len}, Point{cr, ct});
        canvas.DrawLine(Point{cl - len, cb}, Point{cl, cb});
        canvas.DrawLine(Point{cl, cb}, Point{cl, cb + len});
        canvas.DrawLine(Point{cr, cb}, Point{cr + len, cb});
        canvas.DrawLine(Point{cr, cb}, Point{cr, cb + len});
    }
    // Background and watermark are still painted if the worksheet gives no page for this index.
    if (!page) return;
    // The page's contents: objects under the text, body text, objects over it.
    canvas.Save();
    canvas.Translate(r.left, r.top);
    for (const auto& obj : page->Objects)
        if (!obj->IsAboveText()) obj->Draw(this, canvas);
    for (const auto& frame : page->BodyTexts) frame->Draw(this, canvas);
    for (const auto& obj : page->Objects)
        if (obj->IsAboveText()) obj->Draw(this, canvas);
    canvas.Restore();
}

void CTableView::Draw(Canvas& canvas, const Rect& clip) {
    if (!workForm_) return;
    // A text marked for a new layout is laid out before it is drawn.
    if (NeedsLayout()) {
        PlaceVisiblePages();
        // The layout may have changed the number of pages, and with it the desk size that the host
        // scrolls by.
        UpdateScrollSizes();
    }
    const int dpi = canvas.IsPrinting() ? canvas.DotsPerInch() : Dpi();
    canvas.Save();
    canvas.SetClipRect(clip);
    canvas.FillRect(clip, kDeskColour);
    for (int i = 0; i < workForm_->PageCount(); ++i) {
        const Rect r = PageDeviceRect(i);
        const Rect withShadow{r.left, r.top, r.right + kShadowOffset, r.bottom + kShadowOffset};
        // Pages outside the repainted area are skipped. The test includes the shadow, or a strip
        // covering only the shadow would stay unpainted.
        if (!withShadow.Intersects(clip)) continue;
        // Drawn before the page, which covers it except for the strip at the right and bottom.
        canvas.FillRect(r.Offset(kShadowOffset, kShadowOffset), kShadowColour);
        DrawPage(canvas, i, r, dpi, true);
    }
    // After the pages: the current object's editing frame, the text tool's
    // selection over the body text, the current cell range.
    if (CBasicObj* edited = EditedObject()) {
        const int page = edited->OwnerPageIndex();
        // An edited object whose page index lies outside the worksheet gets no frame.
        if (page >= 0 && page < workForm_->PageCount()) {
            const Rect r = PageDeviceRect(page);
            // The object's rectangle is relative to its ancestors, so their offset is added before
            // the conversion to pixels. The text selection below starts from this offset too.
            const Point o = edited->AncestorOffset();
            const Rect box = DocumentToPixels(edited->GetRect().Normalized().Offset(o.x, o.y))
                                 .Offset(r.left, r.top)
                                 .Inflated(kEditFrameGap);
            if (box.Inflated(1).Intersects(clip)) {
                canvas.SetPen(Pen{kEditFrameColour, 1, PenStyle::Dot});
                canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
                canvas.DrawRect(box);
            }
            if (auto* text = dynamic_cast<CTextObj*>(edited); text && text->HasSelection())
                DrawTextSelection(canvas, *text,
                                  Point{r.left + ToDevice(o.x), r.top + ToDevice(o.y)});
        }
    }
    if (textTool_) {
        for (int i = 0; i < workForm_->PageCount(); ++i) {
            const Rect r = PageDeviceRect(i);
            if (r.Intersects(clip)) textTool_->DrawHighlight(this, canvas, i, Point{r.left, r.top});
        }
    }
    // The page is checked again at each drawing, because pages may have been removed since the
    // range was set.
    if (cellRange_ && cellRange_->page >= 0 && cellRange_->page < workForm_->PageCount()) {
        const Rect r = PageDeviceRect(cellRange_->page);
        const Rect box = DocumentToPixels(cellRange_->units.Normalized()).Offset(r.left, r.top);
        canvas.SetPen(Pen{kCellRangeColour, 1, PenStyle::Solid});
        canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
        canvas.DrawRect(box);
    }
    canvas.Restore();
}

// Inverts one rectangle per row. For a selection from row 2 to row 4, row 2 runs from the start
// position to its end, row 3 is covered whole, and row 4 runs from its beginning to the end
// position. Inverting an area twice would undo it, so call this once per drawing.
void CTableView::DrawTextSelection(Canvas& canvas, const CTextObj& text, Point origin) {
    const auto [from, to] = text.GetSelection(true);
    for (int r = from.Row; r <= to.Row; ++r) {
        const CTextRow* row = text.GetRow(r);
        if (!row || row->RunCount() == 0) continue;
        const int lastRun = row->RunCount() - 1;
        const TextPos a = r == from.Row ? from : TextPos{r, 0, 0};
        const TextPos b =
            r == to.Row ? to : TextPos{r, lastRun, row->GetRun(lastRun)->TextLength()};
        const Point pa = text.PointFromPos(a);
        const Point pb = text.PointFromPos(b);
        // A row with nothing selected has equal ends and needs no rectangle.
        if (pb.x <= pa.x) continue;
        canvas.InvertRect(Rect{origin.x + ToDevice(pa.x), origin.y + ToDevice(pa.y),
                               origin.x + ToDevice(pb.x),
                               origin.y + ToDevice(pa.y + row->GetRect().Height())});
    }
}

// Stops at the first text or object that asks for a layout and changes nothing itself, so Draw can
// call it each time. Header and footer count as well as the pages.
bool CTableView::NeedsLayout() const {
    if (!workForm_) return false;
    if (workForm_->PageHeader && workForm_->PageHeader->NeedsRelayout()) return true;
    if (workForm_->PageFooter && workForm_->PageFooter->NeedsRelayout()) return true;
    for (const auto& page : workForm_->Pages) {
        for (const auto& frame : page->BodyTexts)
            if (frame->NeedsRelayout()) return true;
        for (const auto& obj : page->Objects)
            if (obj->NeedsRelayout()) return true;
    }
    return false;
}

// Only the first selected object can be the one being edited, and only while it is active.
// Otherwise the result is null, also for an empty selection.
CBasicObj* CTableView::EditedObject() const {
    if (selection_.empty() || !selection_.front() || !selection_.front()->IsActive())
        return nullptr;
    return selection_.front();
}

void CTableView::SetCurrentCellRange(std::optional<CellRange> range) {
    auto area = [this](const std::optional<CellRange>& c) {
        if (!c) return Rect{};
        const Rect r = PageDeviceRect(c->page);
        return DocumentToPixels(c->units.Normalized()).Offset(r.left, r.top).Inflated(2);
    };
    // Taken before the range is replaced, so that the old outline is repainted away along with the
    // new one being shown. The area is widened by 2 pixels to take in the pen.
    const Rect before = area(cellRange_);
    cellRange_ = std::move(range);
    const Rect after = area(cellRange_);
    if (!host_) return;
    if (!before.IsEmpty()) host_->Invalidate(before);
    if (!after.IsEmpty()) host_->Invalidate(after);
}

// --- rubber-band outlines ------------------------------------------------------------

Canvas& CTableView::OutlineCanvas() {
    // Each call starts at the current page's origin with the default pen and brush. Shapes are
    // stored in desk pixels, so they keep their place when the current page changes.
    outlines_->Begin(PageOrigin(currentPage_));
    return *outlines_;
}

void CTableView::ReplayOutlines(Canvas& canvas) const {
    outlines_->Replay(canvas);
}

void CTableView::ClearOutlines() {
    outlines_->Clear();
}

bool CTableView::HasOutlines() const {
    return !outlines_->Shapes().empty();
}

Rect CTableView::OutlineBounds() const {
    return outlines_->Bounds();
}

void CTableView::SetOutlineListener(std::function<void(const Rect& desk)> listener) {
    outlineListener_ = std::move(listener);
}

// A listener takes the place of the host's repaint, not only adds to it, so whoever sets one must
// repaint the area.
void CTableView::NotifyOutlines(const Rect& desk) {
    if (outlineListener_)
        outlineListener_(desk);
    else if (host_)
        host_->Invalidate(desk);
}

// Draws one page at its own zoom and resolution, with its corner at (0, 0). Texts waiting for a
// layout are not laid out here, unlike in Draw. An index outside the worksheet draws nothing.
void CTableView::RenderPage(Canvas& canvas, int index, int zoom, int dpi) {
    if (!workForm_ || index < 0 || index >= workForm_->PageCount()) return;
    // The zoom and resolution are the render's only for its duration.
    const int savedZoom = zoom_, savedDpi = dpiOverride_, savedRendering = renderingPage_;
    zoom_ = std::clamp(zoom, 10, 400);
    // Zero means no override, so a dpi of 0 or less uses the host's resolution.
    dpiOverride_ = dpi > 0 ? dpi : 0;
    renderingPage_ = index;
    const Size page = PagePixelSize();
    const Rect r{0, 0, page.cx, page.cy};
    canvas.Save();
    canvas.SetClipRect(r);
    DrawPage(canvas, index, r, Dpi(), false);
    canvas.Restore();
    // The three values must go back together before the function returns, or mouse points and
    // drawing would use the render's scale. The page arrangement was not touched and needs no new
    // run.
    zoom_ = savedZoom;
    dpiOverride_ = savedDpi;
    renderingPage_ = savedRendering;
}

// --- the ObjectView services ------------------------------------------------------

Point CTableView::PageOrigin(int pageIndex) const {
    Rect r = PageDeviceRect(pageIndex);
    return Point{r.left, r.top};
}

int CTableView::ProtectType() const {
    return frame_.Document().ProtectType;
}

AppProfile* CTableView::Profile() const {
    return frame_.Services().profile;
}

bool CTableView::IsAltDown() const {
    return host_ && host_->IsKeyDown(KeyState::Alt);
}

bool CTableView::IsSelected(const CBasicObj* object) const {
    return object && std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

void CTableView::SetDocumentModified() {
    frame_.Document().SetModified(true);
}

// Only marks the texts and asks for a repaint. The layout itself runs in the next Draw, which
// finds the marks through NeedsLayout, so several changes in a row cost one layout.
void CTableView::ReflowBodyText(int pageIndex) {
    CTablePage* page = workForm_ ? workForm_->GetPage(pageIndex) : nullptr;
    if (!page) return;
    for (const auto& frame : page->BodyTexts) frame->MarkForRelayout();
    if (host_) host_->Invalidate(PageDeviceRect(pageIndex));
}

UndoManager& CTableView::GetUndoManager() {
    return *undo_;
}

void CTableView::RecordUndo(std::unique_ptr<UndoRecord> record) {
    undo_->Record(std::move(record));
}

namespace {
// Searches the children depth first, so an object nested at any level below the owner is found.
// The owner itself is not compared; ContainsObject does that.
bool HoldsObject(const CBasicObj& owner, const CBasicObj* object) {
    for (int i = 0; i < owner.ChildCount(); ++i) {
        const CBasicObj* child = owner.GetChild(i);
        if (child == object || HoldsObject(*child, object)) return true;
    }
    return false;
}
}  // namespace

// The object is compared by address and not read, so a pointer kept from earlier can be tested to
// see whether its object is still on a page.
bool CTableView::ContainsObject(const CBasicObj* object) const {
    if (!workForm_ || !object) return false;
    for (int i = 0; i < workForm_->PageCount(); ++i) {
        const CTablePage* page = workForm_->GetPage(i);
        for (const auto& obj : page->Objects)
            if (obj.get() == object || HoldsObject(*obj, object)) return true;
    }
    return false;
}

// --- mouse ---------------------------------------------------------------------

namespace {
// Points left of or above the page come out negative, and those past its far edges exceed the page
// size. Tools get such values when a drag leaves the page.
Point ToPage(const CTableView& view, int pageIndex, Point desk) {
    Rect r = view.PageDeviceRect(pageIndex);
    return Point{view.ToUnits(desk.x - r.left), view.ToUnits(desk.y - r.top)};
}
}  // namespace

void CTableView::OnLButtonDown(unsigned flags, Point desk) {
    lastMouse_ = desk;
    // Captured before the tool runs, so that the release arrives here even when the mouse has left
    // the window.
    SetMouseCapture(true);
    int index = PageAt(desk);
    // A press on another page makes that page current first, because the point is converted
    // relative to the current page. Both pages are repainted since the frame moves from one to the
    // other. A press beside the pages keeps the current one.
    if (index >= 0 && index != currentPage_) {
        if (host_) {
            host_->Invalidate(PageDeviceRect(currentPage_).Inflated(kPageGap));
            host_->Invalidate(PageDeviceRect(index).Inflated(kPageGap));
        }
        currentPage_ = index;
    }
    if (!CurrentPage()) return;
    // The page hands the press to the current tool.
    Point p = ToPage(*this, currentPage_, desk);
    if (CDrawTool* tool = CurrentTool()) tool->OnLButtonDown(this, flags, p.x, p.y);
    // A free text object being edited keeps the caret it placed.
    if (!IsTextToolCurrent() && !EditedTextObject(this)) HideCaret();
}

void CTableView::OnLButtonUp(unsigned flags, Point desk) {
    lastMouse_ = desk;
    CDrawTool* tool = CurrentTool();
    if (CurrentPage() && tool) {
        // The release does not change the page: a drag that ends over another page is still
        // measured from the page it began on.
        Point p = ToPage(*this, currentPage_, desk);
        tool->OnLButtonUp(this, flags, p.x, p.y);
    }
    // Whatever the tool did, the drag ends here.
    StopAutoScroll();
    SetMouseCapture(false);
    drag_.ButtonDown = false;
}

void CTableView::OnLButtonDblClk(unsigned flags, Point desk) {
    lastMouse_ = desk;
    if (!CurrentPage()) return;
    Point p = ToPage(*this, currentPage_, desk);
    if (CDrawTool* tool = CurrentTool()) tool->OnLButtonDblClk(this, flags, p.x, p.y);
}

void CTableView::OnRButtonDown(unsigned flags, Point desk) {
    lastMouse_ = desk;
    int index = PageAt(desk);
    if (index >= 0 && index != currentPage_) {
        currentPage_ = index;
        // Repaints everything, where a left press repaints just the two pages concerned.
        Redraw();
    }
    if (!CurrentPage()) return;
    Point p = ToPage(*this, currentPage_, desk);
    if (CDrawTool* tool = CurrentTool()) tool->OnRButtonDown(this, flags, p.x, p.y);
    if (!IsTextToolCurrent() && !EditedTextObject(this)) HideCaret();
}

void CTableView::OnMouseMove(unsigned flags, Point desk) {
    // Recorded even when there is no page, since AutoScrollTick and CursorInsideClient work from
    // the last known position.
    lastMouse_ = desk;
    if (!CurrentPage()) return;
    Point p = ToPage(*this, currentPage_, desk);
    if (CDrawTool* tool = CurrentTool()) tool->OnMouseMove(this, flags, p.x, p.y);
}

// --- tools ---------------------------------------------------------------------------

void CTableView::SetCurrentTool(CDrawTool* tool) {
    // Null selects the selection tool, so the current tool is not null after this call.
    currentTool_ = tool ? tool : CDrawTool::SelectTool();
}

bool CTableView::IsTextToolCurrent() const {
    return currentTool_ && currentTool_ == textTool_.get();
}

// Switches between selecting objects and typing in the body text. Leaving object mode repaints the
// selected objects before dropping them, so their marks disappear, and the selection is empty
// before the caret is set, as IsEditingBodyText requires. Entering it clears the text selection
// and hides the caret.
void CTableView::SetObjectMode(bool on) {
    objectMode_ = on;
    if (on) {
        drag_.CurrentShape = 0;
        SetCurrentTool(CDrawTool::SelectTool());
    } else {
        for (CBasicObj* obj : selection_) obj->Invalidate(this, true);
        selection_.clear();
        SetCurrentTool(textTool_.get());
        textTool_->UpdateCaret(this);
    }
    if (objectMode_) {
        textTool_->ClearSelection(this, true);
        HideCaret();
    }
}

void CTableView::SetMouseCapture(bool capture) {
    // The host hears only about changes, so repeated calls with the same value do no harm.
    if (captured_ == capture) return;
    captured_ = capture;
    if (host_) host_->SetCapture(capture);
}

bool CTableView::CursorInsideClient() const {
    if (!host_) return true;
    const Size client = host_->ClientSize();
    const Point scroll = ScrollOffset();
    // The last position is in desk pixels, so the scroll offset is taken off before it is compared
    // with the client area.
    const int x = lastMouse_.x - scroll.x, y = lastMouse_.y - scroll.y;
    return x >= 0 && y >= 0 && x < client.cx && y < client.cy;
}

Point CTableView::PageToDesk(int pageIndex, Point units) const {
    const Rect r = PageDeviceRect(pageIndex);
    return Point{r.left + ToDevice(units.x), r.top + ToDevice(units.y)};
}

Point CTableView::DeskToPage(int pageIndex, Point desk) const {
    return ToPage(*this, pageIndex, desk);
}

void CTableView::SetToolCursor(const char* name) {
    toolCursor_ = name;
    if (!host_) return;
    const std::string n = name ? name : "";
    CursorShape shape = CursorShape::Arrow;
    // Null and names not listed here show the arrow.
    if (n == kCopyCursor)
        shape = CursorShape::CopyText;
    else if (n == kDragCursor)
        shape = CursorShape::DragText;
    else if (n == kMovingCursor)
        shape = CursorShape::Move;
    else if (n == kIBeamCursor)
        shape = CursorShape::IBeam;
    host_->SetCursor(shape);
}

void CTableView::HideCaret() {
    if (host_) host_->SetCaret(Point{}, 0, false);
}

// Scrolls by the least amount that brings the area in. With a scroll position of 0 and a client
// width of 800, an area from 900 to 950 moves the desk to 150. The result is cut to the scroll
// range, so the area may stay partly hidden at the edges.
void CTableView::EnsureVisible(const Rect& desk) {
    if (!host_) return;
    const Size client = host_->ClientSize();
    const Point scroll = ScrollOffset();
    Point target = scroll;
    if (desk.left < scroll.x)
        target.x = desk.left;
    else if (desk.right > scroll.x + client.cx)
        target.x = desk.right - client.cx;
    if (desk.top < scroll.y)
        target.y = desk.top;
    else if (desk.bottom > scroll.y + client.cy)
        target.y = desk.bottom - client.cy;
    const int maxX = std::max(0, totalWidth_ - client.cx);
    const int maxY = totalHeight_ > client.cy ? totalHeight_ + 9 - client.cy : 0;
    target.x = std::clamp(target.x, 0, maxX);
    target.y = std::clamp(target.y, 0, maxY);
    // No scroll, no repaint: callers may use this after each caret move.
    if (target == scroll) return;
    host_->ScrollTo(target);
    // Called directly so that the origins match the new position before the repaint, whether or
    // not the host reports the scroll.
    OnScrolled(target);
    host_->InvalidateAll();
}

bool CTableView::IsEditingBodyText() const {
    return IsTextToolCurrent() && selection_.empty();
}

bool CTableView::OnKeyDown(int virtualKey) {
    if (!workForm_) return false;
    // With objects selected the keys belong to a free text object being
    // edited, if there is one.
    if (!selection_.empty()) return EditedObjectKey(this, virtualKey) != 0;
    // Keys in the text leave object-selection mode.
    if (!IsTextToolCurrent()) {
        switch (virtualKey) {
            case kVkBack:
            case kVkTab:
            case kVkReturn:
            case kVkEnd:
            case kVkHome:
            case kVkLeft:
            case kVkUp:
            case kVkRight:
            case kVkDown:
            case kVkPrior:
            case kVkNext:
            case kVkDelete:
                // The mode is set directly and not through SetObjectMode: the selection is known
                // to be empty here, and the key's own handling follows at once.
                objectMode_ = false;
                SetCurrentTool(textTool_.get());
                break;
            default:
                // Other keys are reported as not used, so the caller can treat them otherwise.
                return false;
        }
    }
    return currentTool_->OnKeyDown(this, virtualKey) != 0;
}

// As in OnKeyDown, a selection sends the text to the edited object. Otherwise typing switches to
// the text tool, whatever the characters are.
bool CTableView::TypeText(const GbkString& cells) {
    if (!workForm_ || cells.empty()) return false;
    if (!selection_.empty()) return TypeIntoEditedObject(this, cells) != 0;
    if (!IsTextToolCurrent()) {
        objectMode_ = false;
        SetCurrentTool(textTool_.get());
    }
    return currentTool_->TypeText(this, cells) != 0;
}

void CTableView::StartAutoScroll() {
    // A timer number of 0 means none is running. A second start during one drag is ignored, so
    // there is one timer to stop.
    if (autoScrollTimer_ || !host_) return;
    autoScrollTimer_ = host_->StartTimer(kAutoScrollInterval, [this] { AutoScrollTick(); });
}

void CTableView::StopAutoScroll() {
    if (autoScrollTimer_ && host_) host_->StopTimer(autoScrollTimer_);
    autoScrollTimer_ = 0;
}

// Runs while a drag holds the mouse outside the client area, where the window need not get further
// mouse moves. It scrolls towards the cursor and then repeats the move, so the tool extends its
// selection or shape over the newly shown part.
void CTableView::AutoScrollTick() {
    if (!host_ || !workForm_) return;
    const Size client = host_->ClientSize();
    const Point scroll = ScrollOffset();
    const Point cursor{lastMouse_.x - scroll.x, lastMouse_.y - scroll.y};  // client pixels
    // A step is a tenth of the client size but at least 16 pixels: a client area of 800 by 100
    // scrolls by 80 across and 16 down.
    const int lineX = std::max(16, client.cx / 10);
    const int lineY = std::max(16, client.cy / 10);
    const int maxX = std::max(0, totalWidth_ - client.cx);
    const int maxY = totalHeight_ > client.cy ? totalHeight_ + 9 - client.cy : 0;
    Point target = scroll;
    if (cursor.x < 0)
        target.x -= lineX;
    else if (cursor.x >= client.cx)
        target.x += lineX;
    if (cursor.y < 0)
        target.y -= lineY;
    else if (cursor.y >= client.cy)
        target.y += lineY;
    target.x = std::clamp(target.x, 0, maxX);
    target.y = std::clamp(target.y, 0, maxY);
    const bool outside =
        cursor.x < 0 || cursor.x >= client.cx || cursor.y < 0 || cursor.y >= client.cy;
    if (!outside) return;
    if (target != scroll) {
        host_->ScrollTo(target);
        OnScrolled(target);
    }
    // Under protection the scroll is all, unless the text tool is active.
    if (IsProtected() && !IsTextToolCurrent()) return;
    // The tick comes from the timer and carries no mouse flags, so they are put together here. The
    // left button is taken as held, because this runs during a drag.
    unsigned flags = 0x01;  // left button
    if (host_->IsKeyDown(KeyState::Shift)) flags |= 0x04;
    if (host_->IsKeyDown(KeyState::Control)) flags |= 0x08;
    // The cursor keeps its place on the window while the desk moves under it. With the cursor at
    // 420 and a scroll from 500 to 540, the desk point becomes 960. OnMouseMove stores it, so the
    // next tick again finds 960 - 540 = 420 and goes on scrolling.
    OnMouseMove(flags, Point{cursor.x + target.x, cursor.y + target.y});
}

// --- page commands ------------------------------------------------------------------

bool CTableView::InsertPage(bool after) {
    if (!workForm_ || IsProtected()) return false;
    // Inserting before takes the current page's index and pushes that page back; inserting after
    // takes the next index. With page 2 current these are 2 and 3, and the new page becomes
    // current.
    const int index = std::clamp(currentPage_ + (after ? 1 : 0), 0, workForm_->PageCount());
    CTablePage* page = workForm_->InsertPage(std::make_unique<CTablePage>(), index);
    // The new page needs its body columns before the body texts are numbered through the
    // worksheet.
    workForm_->LayoutColumns(*page);
    workForm_->RenumberBodyTexts();
    currentPage_ = index;
    frame_.Document().SetModified(true);
    UpdateScrollSize();
    Redraw();
    return true;
}

// Reads the page without changing it, so unlike the other page commands it is open under
// protection.
bool CTableView::CopyPage() {
    CTablePage* page = CurrentPage();
    Clipboard* clipboard = frame_.Services().clipboard;
    if (!page || !clipboard) return false;
    std::optional<ByteBuffer> data = frame_.Serializer().WriteObject(*page);
    if (!data) return false;
    return clipboard->SetData(kClipTablePage, *data);
}

bool CTableView::PastePage() {
    Clipboard* clipboard = frame_.Services().clipboard;
    if (!workForm_ || IsProtected() || !clipboard || !clipboard->HasFormat(kClipTablePage))
        return false;
    std::optional<ByteBuffer> data = clipboard->GetData(kClipTablePage);
    if (!data) return false;
    std::unique_ptr<CTablePage> page = frame_.Serializer().ReadTablePage(*data);
    if (!page) return false;
    const int index = std::clamp(currentPage_ + 1, 0, workForm_->PageCount());
    // The record is made while the page is still held here. Moving the page into the worksheet
    // hands over ownership without moving the object, so its address stays the same.
    RecordUndo(PagePresenceRecord::ForInsertion(*this, page.get()));
    CTablePage* raw = workForm_->InsertPage(std::move(page), index);
    // The copied objects carry the names they had on their first page, so they are renamed for
    // their new place.
    RenamePageObjects(*raw, index);
    workForm_->RenumberBodyTexts();
    currentPage_ = index;
    frame_.Document().SetModified(true);
    UpdateScrollSize();
    Redraw();
    return true;
}

bool CTableView::DeleteCurrentPage() {
    // The last remaining page cannot be deleted.
    if (!workForm_ || IsProtected() || workForm_->PageCount() <= 1) return false;
    CTablePage* page = CurrentPage();
    if (!page) return false;
    selection_.clear();  // the selection may point into the page
    workForm_->RemovePage(page);
    // The page before the deleted one becomes current, or the new first page when the first was
    // deleted.
    currentPage_ = std::max(0, currentPage_ - 1);
    workForm_->RenumberBodyTexts();
    frame_.Document().SetModified(true);
    UpdateScrollSize();
    Redraw();
    return true;
}

bool CTableView::PageSetup() {
    DialogHost* dialogs = frame_.Services().dialogs;
    if (!workForm_ || IsProtected() || !dialogs) return false;
    std::optional<PageSetupData> result = dialogs->PageSetup(PageSetupFromWorkForm(*workForm_));
    if (!result) return false;
    const int pagesBefore = workForm_->PageCount();
    // The current page is passed by address so that it can follow if the new setup changes the
    // number of pages.
    ApplyPageSetup(frame_.Document(), *workForm_, *result, frame_.BackPictureLoader(),
                   &currentPage_);
    // With fewer pages, the selection may point to objects of a page that is gone.
    if (workForm_->PageCount() < pagesBefore) selection_.clear();
    UpdateScrollSize();
    Redraw();
    return true;
}

bool CTableView::EditWatermark() {
    DialogHost* dialogs = frame_.Services().dialogs;
    if (!workForm_ || IsProtected() || !dialogs) return false;
    std::optional<WatermarkData> result = dialogs->Watermark(WatermarkFromWorkForm(*workForm_));
    if (!result) return false;
    ApplyWatermark(*workForm_, *result);
    frame_.Document().SetModified(true);
    Redraw();
    return true;
}

void CTableView::DeleteTrailingBlankPages() {
    if (!workForm_) return;
    const int before = workForm_->PageCount();
    workForm_->RemoveTrailingBlankPages(&currentPage_);
    workForm_->Repaginate(&currentPage_);
    // The count is compared after both steps, so the document is marked as modified only if the
    // number of pages differs in the end.
    if (workForm_->PageCount() != before) {
        selection_.clear();
        frame_.Document().SetModified(true);
    }
    UpdateScrollSize();
    Redraw();
}

// True means the command belongs to this view, not that it had an effect: a refused page command
// also returns true. Text commands are tried before object commands, because both sides know the
// clipboard commands.
bool CTableView::OnCommand(int command) {
    switch (command) {
        case kCmdInsertPageBefore:
            InsertPage(false);
            return true;
        case kCmdInsertPageAfter:
            InsertPage(true);
            return true;
        case kCmdCopyPage:
            CopyPage();
            return true;
        case kCmdPastePage:
            PastePage();
            return true;
        case kCmdDeletePage:
            DeleteCurrentPage();
            return true;
        case kCmdPageSetup:
            PageSetup();
            return true;
        case kCmdWatermark:
            EditWatermark();
            return true;
        case kCmdEditUndo:
            undo_->Undo();
            return true;
        case kCmdEditRedo:
            undo_->Redo();
            return true;
        default:
            if (OnTextCommand(command)) return true;
            return OnObjectCommand(command);
    }
}

bool CTableView::OnUpdateCommand(int command, CommandState& state) {
    // Commands that change the worksheet need one to be present and unprotected. In the states
    // below the second value enables the command and the third shows it as checked.
    const bool open = workForm_ && !IsProtected();
    Clipboard* clipboard = frame_.Services().clipboard;
    switch (command) {
        case kCmdInsertPageBefore:
        case kCmdInsertPageAfter:
        case kCmdDeletePage:
        case kCmdPageSetup:
        case kCmdWatermark:
            state = CommandState{true, open, false};
            return true;
        case kCmdCopyPage:
            state = CommandState{true, CurrentPage() != nullptr, false};
            return true;
        case kCmdPastePage:
            state = CommandState{true, open && clipboard && clipboard->HasFormat(kClipTablePage),
                                 false};
            return true;
        case kCmdEditUndo:
            state = CommandState{true, open && undo_->CanUndo(), false};
            return true;
        case kCmdEditRedo:
            state = CommandState{true, open && undo_->CanRedo(), false};
            return true;
        default:
            if (OnUpdateTextCommand(command, state)) return true;
            return OnUpdateObjectCommand(command, state);
    }
}

// --- tool and text commands ----------------------------------------------------------

namespace {

// The alignment of the paragraph commands 193, 194, 195, 2951, 2952.
int ParaAlignment(int command) {
    switch (command) {
        case kCmdParaLeft:
            return 0;
        case kCmdParaCentre:
            return 1;
        case kCmdParaRight:
            return 2;
        case kCmdParaJustify:
            return 3;
        case kCmdParaFullJustify:
            return 4;
        default:
            // Tells the callers that the command does not set an alignment.
            return -1;
    }
}

// The effect commands are tested as a range, so their numbers must stay consecutive. The callers
// also derive the effect number from the distance to the first.
bool IsCharCommand(int command) {
    return command == kCmdBold || command == kCmdItalic || command == kCmdUnderline ||
           command == kCmdTextColour ||
           (command >= kCmdEffectShadow && command <= kCmdEffectEngrave2);
}

// The selected text objects (character commands on objects not edited).
std::vector<CTextObj*> SelectedTextObjects(const std::vector<CBasicObj*>& selection) {
    std::vector<CTextObj*> texts;
    for (CBasicObj* obj : selection)
        if (auto* text = dynamic_cast<CTextObj*>(obj)) texts.push_back(text);
    return texts;
}

}  // namespace

// Tries the tool switches first, then the text box being edited, then the body text, and last the
// formatting commands, which also work on selected boxes that are not being edited. Returns false
// for commands left to OnObjectCommand.
bool CTableView::OnTextCommand(int command) {
    switch (command) {
        case kCmdObjectMode:
            SetObjectMode(!objectMode_);
            return true;
        case kCmdSelectObjects:
            if (IsProtected()) return true;
            textTool_->ClearSelection(this, true);
            drag_.CurrentShape = 0;
            SetCurrentTool(CDrawTool::SelectTool());
            HideCaret();
            return true;
        case kCmdToggleOverwrite:
            ToggleOverwriteMode(this);
            return true;
        case kCmdMarkRevisions:
            ToggleMarkRevisions(frame_.Document());
            return true;
        default:
            break;
    }
    // The clipboard commands of a free text object being edited act on its text.
    if (CTextObj* edited = workForm_ ? EditedTextObject(this) : nullptr) {
        switch (command) {
            case kCmdEditSelectAll:
                SelectAllText(this, *edited);
                return true;
            case kCmdEditCopy:
                edited->Copy(this);
                return true;
            case kCmdEditCut:
                if (!IsProtected()) edited->Cut(this);
                return true;
            case kCmdEditPaste:
                if (!IsProtected()) edited->Paste(this);
                return true;
            case kCmdEditClear:
                // As the Delete key: the selection, or the cell after the
                // caret, with its undo step and a new layout.
                if (ProtectType() != 1) edited->OnKeyDown(this, kVkDelete);
                return true;
            default:
                break;
        }
    }
    // Select all, with no object selected, selects the body text (leaving
    // object-selection mode as a key in the text does).
    if (command == kCmdEditSelectAll) {
        // With objects selected the command is used up here without effect, so it does not reach
        // the object commands.
        if (!workForm_ || !selection_.empty()) return true;
        if (!IsTextToolCurrent()) {
            objectMode_ = false;
            SetCurrentTool(textTool_.get());
        }
        textTool_->SelectAll(this);
        return true;
    }
    const bool editing = IsEditingBodyText() && workForm_;
    if (editing) {
        switch (command) {
            case kCmdEditCopy:
                if (Clipboard* clipboard = frame_.Services().clipboard;
                    clipboard && textTool_->HasNonEmptySelection(this))
                    PutTextOnClipboard(*clipboard, textTool_->SelectedRows(this));
                return true;
            case kCmdEditCut:
                if (IsProtected()) return true;
                if (Clipboard* clipboard = frame_.Services().clipboard;
                    clipboard && textTool_->HasNonEmptySelection(this)) {
                    // The text goes to the clipboard before it is deleted, as the rows are read
                    // from the selection. Without a clipboard nothing is deleted.
                    PutTextOnClipboard(*clipboard, textTool_->SelectedRows(this));
                    textTool_->DeleteBodySelection(this);
                    textTool_->UpdateCaret(this);
                }
                return true;
            case kCmdEditPaste:
                if (IsProtected()) return true;
                textTool_->Paste(this);
                return true;
            case kCmdEditClear:
                if (ProtectType() == 1) return true;
                textTool_->OnKeyDown(this, kVkDelete);
                return true;
            default:
                break;
        }
    }
    const int alignment = ParaAlignment(command);
    // A clipboard command that found no text to act on ends here too and is passed on to the
    // object commands.
    if (!IsCharCommand(command) && alignment < 0) return false;
    const std::vector<CTextObj*> objects = SelectedTextObjects(selection_);
    if (!editing && objects.empty()) return true;  // nothing to format
    if (!CharFormatAllowed(this, editing || std::any_of(objects.begin(), objects.end(),
                                                        [](CTextObj* o) { return o->IsActive(); })))
        return true;
    if (alignment >= 0) {
        if (editing)
            textTool_->ApplyParaField(this, kAttrAlignment, alignment);
        else
            for (CTextObj* obj : objects) ApplyParaCommand(this, *obj, kAttrAlignment, alignment);
        return true;
    }
    if (command == kCmdTextColour) {
        DialogHost* dialogs = frame_.Services().dialogs;
        // The list cannot be empty when not editing the body text, because that case has returned
        // above.
        const Colour initial = editing ? textTool_->CommandFormat(this).FontColor
                                       : CommandFormat(*objects[0]).FontColor;
        std::optional<std::uint32_t> colour =
            dialogs ? dialogs->ChooseColour(initial) : std::nullopt;
        // The dialog was cancelled, or there is none; the text stays as it is.
        if (!colour) return true;
        if (editing)
            textTool_->ApplyCharAttribute(this, kAttrFontColor, static_cast<Colour>(*colour));
        else
            for (CTextObj* obj : objects)
                ApplyCharCommand(this, *obj, kAttrFontColor, static_cast<Colour>(*colour));
        return true;
    }
    if (!editing) {
        // Each text box is toggled by itself, so boxes that differ beforehand may still differ
        // afterwards.
        for (CTextObj* obj : objects) {
            switch (command) {
                case kCmdBold:
                    ToggleBold(this, *obj);
                    break;
                case kCmdItalic:
                    ToggleItalic(this, *obj);
                    break;
                case kCmdUnderline:
                    ToggleUnderLine(this, *obj);
                    break;
                default:
                    // The first effect command stands for effect 1, the next for 2, and so on.
                    ToggleCharEffect(this, *obj, command - kCmdEffectShadow + 1);
                    break;
            }
        }
        return true;
    }
    // The format is read once and its opposite applied to the whole selection, so mixed text ends
    // up uniform and is not flipped piece by piece.
    const CharFormat current = textTool_->CommandFormat(this);
    switch (command) {
        case kCmdBold:
            textTool_->ApplyCharAttribute(this, kAttrWeight, ToggledWeight(current.Weight));
            break;
        case kCmdItalic:
            textTool_->ApplyCharAttribute(this, kAttrItalic, ToggledFlag(current.Italic));
            break;
        case kCmdUnderline:
            textTool_->ApplyCharAttribute(this, kAttrUnderLine, ToggledFlag(current.UnderLine));
            break;
        default:
            textTool_->ApplyCharAttribute(
                this, kAttrCharEffect,
                ToggledEffect(current.CharEffect, command - kCmdEffectShadow + 1));
            break;
    }
    return true;
}

// Follows the same order of cases as OnTextCommand, so that a command is enabled by the side that
// will carry it out. Keep the two in step when adding a command.
bool CTableView::OnUpdateTextCommand(int command, CommandState& state) {
    const bool open = workForm_ && !IsProtected();
    switch (command) {
        case kCmdObjectMode:
            state = CommandState{true, workForm_ != nullptr, objectMode_};
            return true;
        case kCmdSelectObjects:
            state = CommandState{true, open, false};
            return true;
        case kCmdToggleOverwrite:
            state = CommandState{true, true, OverwriteMode(this)};
            return true;
        case kCmdMarkRevisions:
            state = CommandState{true, true, GetMarkRevisions(frame_.Document())};
            return true;
        default:
            break;
    }
    // The clipboard commands of an edited text box, or of the body text.
    CTextObj* edited = workForm_ ? EditedTextObject(this) : nullptr;
    if (command == kCmdEditSelectAll) {
        state = CommandState{true, workForm_ && (edited || selection_.empty()), false};
        return true;
    }
    const bool editing = IsEditingBodyText() && workForm_;
    if (edited || editing) {
        // An edited text box goes before the body text, as it does when the command runs.
        const bool selected =
            edited ? edited->HasSelection() : textTool_->HasNonEmptySelection(this);
        switch (command) {
            case kCmdEditCopy:
                state = CommandState{true, selected, false};
                return true;
            case kCmdEditCut:
                state = CommandState{true, open && selected, false};
                return true;
            case kCmdEditPaste: {
                Clipboard* clipboard = frame_.Services().clipboard;
                state = CommandState{true,
                                     open && clipboard &&
                                         (clipboard->HasFormat(kClipFormatText) ||
                                          clipboard->HasFormat(kClipPlainText)),
                                     false};
                return true;
            }
            case kCmdEditClear:
                // Depends on the type of protection and not on whether the document is protected,
                // like the command itself.
                state = CommandState{true, ProtectType() != 1, false};
                return true;
            default:
                break;
        }
    }
    const int alignment = ParaAlignment(command);
    if (!IsCharCommand(command) && alignment < 0) return false;
    const std::vector<CTextObj*> objects = SelectedTextObjects(selection_);
    const bool any = editing || !objects.empty();
    const bool allowed = CharFormatAllowed(this, editing);
    bool checked = false;
    // Guards the access to the first object, which exists only if the body text is not being
    // edited and the selection holds a text.
    if (any) {
        const CharFormat current =
            editing ? textTool_->CommandFormat(this) : CommandFormat(*objects[0]);
        switch (command) {
            case kCmdBold:
                // A weight above 400 counts as bold, so 400 is unchecked and 700 is checked.
                checked = current.Weight > 400;
                break;
            case kCmdItalic:
                checked = current.Italic != 0;
                break;
            case kCmdUnderline:
                checked = current.UnderLine != 0;
                break;
            default:
                if (command >= kCmdEffectShadow && command <= kCmdEffectEngrave2)
                    checked = current.CharEffect == command - kCmdEffectShadow + 1;
                break;
        }
    }
    // A formatting command without text to act on is shown disabled and unchecked, yet still
    // counts as handled here.
    state = CommandState{true, any && allowed, checked};
    return true;
}

}  // namespace corvane
