#include "drawing/table_view.h"

#include <algorithm>

#include "document/commands.h"
#include "document/object_serializer.h"
#include "document/page_setup.h"
#include "document/units.h"
#include "document/vorel_data.h"
#include "document/watermark.h"
#include "document/work_form.h"
#include "drawing/object_undo.h"
#include "text/undo_manager.h"

namespace corvane {

namespace {
constexpr Colour kShadowColour = 0x404040;
constexpr int kShadowOffset = 2;

ObjectView* ResolveTableView(CTableView* view) { return view; }

int UndoLimit(const COFrame& frame) {
    AppProfile* profile = frame.Services().profile;
    return profile ? profile->GetInt("Settings", "MaxUndoTimes", UndoManager::kDefaultLimit)
                   : UndoManager::kDefaultLimit;
}
}  // namespace

CTableView::CTableView(COFrame& frame, CWorkForm* workForm, int controlId, ViewHost* host)
    : frame_(frame), workForm_(workForm), controlId_(controlId), host_(host),
      undo_(std::make_unique<UndoManager>(&frame.Document(), UndoLimit(frame))) {
    SetObjectViewResolver(&ResolveTableView);
    undo_->SetStepHandler([this](bool) { Redraw(); });
    if (workForm_ && workForm_->ZoomPercent >= 10 && workForm_->ZoomPercent <= 400)
        zoom_ = workForm_->ZoomPercent;
}

CTableView::~CTableView() = default;

void CTableView::Attach(CWorkForm* workForm) {
    if (workForm == workForm_) return;
    workForm_ = workForm;
    currentPage_ = 0;
    selection_.clear();
    undo_->ClearUndo();
    undo_->ClearRedo();
    UpdateScrollSize();
}

bool CTableView::IsProtected() const { return frame_.Document().IsProtected(); }

void CTableView::Redraw() {
    if (host_) host_->InvalidateAll();
}

int CTableView::Zoom() const { return zoom_; }

void CTableView::SetZoom(int percent) {
    if (percent < 10 || percent > 400) return;
    zoom_ = percent;
    if (workForm_) {
        workForm_->ZoomMode = 1;
        workForm_->ZoomPercent = percent;
    }
    UpdateScrollSize();
    Redraw();
}

int CTableView::CurrentPageIndex() const { return currentPage_; }

void CTableView::SetCurrentPage(int index) {
    if (!workForm_ || index < 0 || index >= workForm_->PageCount()) return;
    currentPage_ = index;
}

CTablePage* CTableView::CurrentPage() const {
    return workForm_ ? workForm_->GetPage(currentPage_) : nullptr;
}

int CTableView::GetPageCount() const { return workForm_ ? workForm_->PageCount() : 0; }

int CTableView::Dpi() const { return host_ ? host_->DotsPerInch() : 96; }

int CTableView::ToDevice(int units) const { return UnitsToPixels(units, zoom_, Dpi()); }

int CTableView::ToUnits(int pixels) const { return PixelsToUnits(pixels, zoom_, Dpi()); }

Size CTableView::PagePixelSize() const {
    if (!workForm_) return Size{1, 1};
    return Size{std::max(1, ToDevice(workForm_->PageWidth)), std::max(1, ToDevice(workForm_->PageHeight))};
}

Size CTableView::DeskSize() const {
    Size page = PagePixelSize();
    Size client = host_ ? host_->ClientSize() : Size{};
    const int n = std::max(1, GetPageCount());
    const int totalWidth = page.cx + 2 * kPageGap;
    const int totalHeight = n * (page.cy + kPageGap) + kPageGap;
    return Size{std::max(totalWidth, client.cx), std::max(totalHeight, client.cy)};
}

Rect CTableView::PageDeviceRect(int index) const {
    Size page = PagePixelSize();
    Size desk = DeskSize();
    const int n = std::max(1, GetPageCount());
    const int totalHeight = n * (page.cy + kPageGap) + kPageGap;
    const int left = (desk.cx - page.cx) / 2;
    const int originY = totalHeight < desk.cy ? (desk.cy - totalHeight) / 2 : 0;
    const int top = originY + kPageGap + index * (page.cy + kPageGap);
    return Rect{left, top, left + page.cx, top + page.cy};
}

int CTableView::PageAt(Point desk) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (PageDeviceRect(i).Contains(desk)) return i;
    return -1;
}

void CTableView::UpdateScrollSize() {
    if (host_) host_->SetScrollSize(DeskSize());
}

void CTableView::Draw(Canvas& canvas, const Rect& clip) {
    if (!workForm_) return;
    const CWorkForm& form = *workForm_;
    const int dpi = canvas.IsPrinting() ? canvas.DotsPerInch() : Dpi();
    canvas.Save();
    canvas.SetClipRect(clip);
    canvas.FillRect(clip, kDeskColour);
    for (int i = 0; i < form.PageCount(); ++i) {
        const Rect r = PageDeviceRect(i);
        const Rect withShadow{r.left, r.top, r.right + kShadowOffset, r.bottom + kShadowOffset};
        if (!withShadow.Intersects(clip)) continue;
        CTablePage* page = form.GetPage(i);

        // The paper with its shadow and outline.
        canvas.FillRect(r.Offset(kShadowOffset, kShadowOffset), kShadowColour);
        canvas.FillRect(r, form.BackImage ? Colour{0xFFFFFF} : form.BackColor);
        canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
        canvas.SetPen(Pen{0, 1, PenStyle::Solid});
        canvas.DrawRect(r);
        if (showPageFrames_ && i == currentPage_) {
            canvas.SetPen(Pen{kPageFrameColour, 2, PenStyle::Solid});
            canvas.DrawRect(r);
        }
        if (form.BackImage) {
            canvas.Save();
            canvas.Translate(r.left, r.top);
            form.BackImage->Draw(this, canvas);
            canvas.Restore();
        }
        DrawWatermark(form, r, zoom_, dpi, canvas);
        if (form.ShowPagerMargin == 1) {
            const int cl = r.left + ToDevice(form.PageLeftMargin);
            const int ct = r.top + ToDevice(form.PageTopMargin);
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
    canvas.Restore();
}

// --- the ObjectView services ------------------------------------------------------

Point CTableView::PageOrigin(int pageIndex) const {
    Rect r = PageDeviceRect(pageIndex);
    return Point{r.left, r.top};
}

int CTableView::ProtectType() const { return frame_.Document().ProtectType; }

AppProfile* CTableView::Profile() const { return frame_.Services().profile; }

bool CTableView::IsAltDown() const { return host_ && host_->IsKeyDown(KeyState::Alt); }

bool CTableView::IsSelected(const CBasicObj* object) const {
    return object && std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

void CTableView::SetDocumentModified() { frame_.Document().SetModified(true); }

void CTableView::ReflowBodyText(int pageIndex) {
    CTablePage* page = workForm_ ? workForm_->GetPage(pageIndex) : nullptr;
    if (!page) return;
    for (const auto& frame : page->BodyTexts) frame->MarkForRelayout();
    if (host_) host_->Invalidate(PageDeviceRect(pageIndex));
}

UndoManager& CTableView::GetUndoManager() { return *undo_; }

void CTableView::RecordUndo(std::unique_ptr<UndoRecord> record) { undo_->Record(std::move(record)); }

namespace {
bool HoldsObject(const CBasicObj& owner, const CBasicObj* object) {
    for (int i = 0; i < owner.ChildCount(); ++i) {
        const CBasicObj* child = owner.GetChild(i);
        if (child == object || HoldsObject(*child, object)) return true;
    }
    return false;
}
}  // namespace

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
Point ToPage(const CTableView& view, int pageIndex, Point desk) {
    Rect r = view.PageDeviceRect(pageIndex);
    return Point{view.ToUnits(desk.x - r.left), view.ToUnits(desk.y - r.top)};
}
}  // namespace

void CTableView::OnLButtonDown(unsigned flags, Point desk) {
    if (host_) host_->SetCapture(true);
    int index = PageAt(desk);
    if (index >= 0 && index != currentPage_) {
        if (host_) {
            host_->Invalidate(PageDeviceRect(currentPage_).Inflated(kPageGap));
            host_->Invalidate(PageDeviceRect(index).Inflated(kPageGap));
        }
        currentPage_ = index;
    }
    if (CTablePage* page = CurrentPage()) {
        Point p = ToPage(*this, currentPage_, desk);
        page->OnLButtonDown(this, flags, p.x, p.y);
    }
}

void CTableView::OnLButtonUp(unsigned flags, Point desk) {
    if (host_) host_->SetCapture(false);
    if (CTablePage* page = CurrentPage()) {
        Point p = ToPage(*this, currentPage_, desk);
        page->OnLButtonUp(this, flags, p.x, p.y);
    }
}

void CTableView::OnLButtonDblClk(unsigned flags, Point desk) {
    if (CTablePage* page = CurrentPage()) {
        Point p = ToPage(*this, currentPage_, desk);
        page->OnLButtonDblClk(this, flags, p.x, p.y);
    }
}

void CTableView::OnRButtonDown(unsigned flags, Point desk) {
    int index = PageAt(desk);
    if (index >= 0 && index != currentPage_) {
        currentPage_ = index;
        Redraw();
    }
    if (CTablePage* page = CurrentPage()) {
        Point p = ToPage(*this, currentPage_, desk);
        page->OnRButtonDown(this, flags, p.x, p.y);
    }
}

void CTableView::OnMouseMove(unsigned flags, Point desk) {
    if (CTablePage* page = CurrentPage()) {
        Point p = ToPage(*this, currentPage_, desk);
        page->OnMouseMove(this, flags, p.x, p.y);
    }
}

// --- page commands ------------------------------------------------------------------

bool CTableView::InsertPage(bool after) {
    if (!workForm_ || IsProtected()) return false;
    const int index = std::clamp(currentPage_ + (after ? 1 : 0), 0, workForm_->PageCount());
    CTablePage* page = workForm_->InsertPage(std::make_unique<CTablePage>(), index);
    workForm_->LayoutColumns(*page);
    workForm_->RenumberBodyTexts();
    currentPage_ = index;
    frame_.Document().SetModified(true);
    UpdateScrollSize();
    Redraw();
    return true;
}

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
    RecordUndo(PagePresenceRecord::ForInsertion(*this, page.get()));
    CTablePage* raw = workForm_->InsertPage(std::move(page), index);
    RenamePageObjects(*raw, index);
    workForm_->RenumberBodyTexts();
    currentPage_ = index;
    frame_.Document().SetModified(true);
    UpdateScrollSize();
    Redraw();
    return true;
}

bool CTableView::DeleteCurrentPage() {
    if (!workForm_ || IsProtected() || workForm_->PageCount() <= 1) return false;
    CTablePage* page = CurrentPage();
    if (!page) return false;
    selection_.clear();  // the selection may point into the page
    workForm_->RemovePage(page);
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
    ApplyPageSetup(frame_.Document(), *workForm_, *result, frame_.BackPictureLoader(), &currentPage_);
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
    if (workForm_->PageCount() != before) {
        selection_.clear();
        frame_.Document().SetModified(true);
    }
    UpdateScrollSize();
    Redraw();
}

bool CTableView::OnCommand(int command) {
    switch (command) {
        case kCmdInsertPageBefore: InsertPage(false); return true;
        case kCmdInsertPageAfter: InsertPage(true); return true;
        case kCmdCopyPage: CopyPage(); return true;
        case kCmdPastePage: PastePage(); return true;
        case kCmdDeletePage: DeleteCurrentPage(); return true;
        case kCmdPageSetup: PageSetup(); return true;
        case kCmdWatermark: EditWatermark(); return true;
        case kCmdEditUndo: undo_->Undo(); return true;
        case kCmdEditRedo: undo_->Redo(); return true;
        default: return OnObjectCommand(command);
    }
}

bool CTableView::OnUpdateCommand(int command, CommandState& state) {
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
            state = CommandState{true, open && clipboard && clipboard->HasFormat(kClipTablePage), false};
            return true;
        case kCmdEditUndo:
            state = CommandState{true, open && undo_->CanUndo(), false};
            return true;
        case kCmdEditRedo:
            state = CommandState{true, open && undo_->CanRedo(), false};
            return true;
        default: return OnUpdateObjectCommand(command, state);
    }
}

}  // namespace corvane
