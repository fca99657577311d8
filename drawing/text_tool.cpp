#include "drawing/text_tool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "text/emend.h"
#include "text/keyboard_input.h"
#include "text/line_layout.h"
#include "text/text_clipboard.h"
#include "text/text_edit.h"
#include "text/text_obj.h"
#include "text/text_undo.h"

namespace corvane {

namespace {

bool IsProtected(CTableView* view) {
    return view->ProtectType() != kNotProtected;
}

// The end of a frame's text: after the last cell of its last run.
TextPos EndOf(const CTextObj& frame) {
    const int rows = frame.RowCount();
    if (rows == 0) return TextPos{0, 0, 0};
    const CTextRow* row = frame.GetRow(rows - 1);
    if (row->RunCount() == 0) return TextPos{rows - 1, 0, 0};
    const int run = row->RunCount() - 1;
    return TextPos{rows - 1, run, row->GetRun(run)->TextLength()};
}

bool NamesRun(const CTextObj& frame, const TextPos& pos) {
    if (pos.IsNone()) return false;
    const CTextRow* row = frame.GetRow(pos.Row);
    const CSentence* run = row ? row->GetRun(pos.Run) : nullptr;
    return run && pos.Offset >= 0 && pos.Offset <= run->TextLength();
}

// The object of the page's own list that floats above the text under the
// point (the top one first).
CBasicObj* FloatingObjectAt(CTableView* view, Point p) {
    CTablePage* page = view->CurrentPage();
    if (!page) return nullptr;
    const Rect probe{p.x, p.y, p.x + 1, p.y + 1};
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it)
        if ((*it)->IsAboveText() && (*it)->Intersects(view, probe)) return it->get();
    return nullptr;
}

// Undoing or redoing a body text edit puts the caret back in its frame; the
// tool's own copy of the caret follows it through the view's undo manager.
// The handler reaches the tool through the view, which owns both.
void FollowUndoCaret(CTableView* view) {
    UndoManager* undo = view ? UndoManagerOf(view) : nullptr;
    if (!undo || undo->HasBodyCaretHandler()) return;
    undo->SetBodyCaretHandler([view](int absolute) {
        CTextTool& tool = view->TextTool();
        tool.ClearSelection(view, false);
        tool.Caret = tool.FromAbsolute(view, absolute);
        if (tool.Caret.IsNone()) tool.Caret = BodyPos(0, 0, 0, 0);
        tool.UpdateCaret(view);
        tool.TakeTypingFormat(view);
    });
}

}  // namespace

CTextTool::CTextTool() : CDrawTool(-1, false) {}

// --- frames -------------------------------------------------------------------------

CTextObj* CTextTool::BodyFrame(CTableView* view, int flowIndex) {
    CWorkForm* form = view ? view->WorkForm() : nullptr;
    if (!form || flowIndex < 0) return nullptr;
    return dynamic_cast<CTextObj*>(form->GetBodyText(flowIndex));
}

int CTextTool::BodyFrameCount(CTableView* view) {
    CWorkForm* form = view ? view->WorkForm() : nullptr;
    return form ? form->MaxBodyTextId() + 1 : 0;
}

CTextObj* CTextTool::CaretFrame(CTableView* view) const {
    CTextObj* frame = BodyFrame(view, Caret.Frame);
    return frame ? frame : BodyFrame(view, 0);
}

CTextObj* CTextTool::FrameAt(CTableView* view, Point point, Point* local) const {
    CWorkForm* form = view ? view->WorkForm() : nullptr;
    if (!form) return nullptr;
    const Point desk = view->PageToDesk(view->CurrentPageIndex(), point);
    const int index = view->PageAt(desk);
    CTablePage* page = index >= 0 ? form->GetPage(index) : nullptr;
    if (!page) return nullptr;
    const Point p = index == view->CurrentPageIndex() ? point : view->DeskToPage(index, desk);
    for (const auto& body : page->BodyTexts) {
        if (!body->GetRect().Contains(p)) continue;
        if (auto* frame = dynamic_cast<CTextObj*>(body.get())) {
            if (local) *local = p;
            return frame;
        }
    }
    return nullptr;
}

void CTextTool::EnterFrame(CTableView* view, CTextObj* frame) {
    if (frame && !frame->IsActive()) frame->Activate(view);
}

void CTextTool::SetCaretFromFrame(CTextObj* frame) {
    if (!frame) return;
    Caret = BodyPos(frame->GetTextFlowIndex(), frame->Caret);
}

// --- positions ----------------------------------------------------------------------

bool CTextTool::HasBodySelection(CTableView* view) const {
    CTextObj* first = BodyFrame(view, 0);
    return first && first->RowCount() > 0 && !Anchor.IsNone();
}

bool CTextTool::HasNonEmptySelection(CTableView* view) const {
    return HasBodySelection(view) && Anchor != Caret;
}

std::pair<BodyPos, BodyPos> CTextTool::OrderedSelection() const {
    return Anchor <= Caret ? std::pair{Anchor, Caret} : std::pair{Caret, Anchor};
}

int CTextTool::BytesBefore(CTableView* view, int flowIndex) {
    // Each frame's byte count, kept under the fingerprint of its last layout.
    static std::unordered_map<const CTextObj*, std::pair<std::uint64_t, int>> counted;
    if (counted.size() > 100000) counted.clear();
    int sum = 0;
    for (int f = 0; f < flowIndex; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame) continue;
        const std::uint64_t id = LastLayoutId(*frame);
        auto it = counted.find(frame);
        if (id != 0 && it != counted.end() && it->second.first == id) {
            sum += it->second.second;
            continue;
        }
        const int n = frame->TotalBytes();
        if (id != 0) counted[frame] = {id, n};
        sum += n;
    }
    return sum;
}

int CTextTool::AbsolutePosition(CTableView* view, const BodyPos& pos) const {
    if (pos.IsNone()) return -1;
    if (pos == BodyPos(0, 0, 0, 0)) return 0;
    if (pos.Frame >= BodyFrameCount(view)) return -1;
    int sum = 0;
    for (int f = 0; f < pos.Frame; ++f)
        if (CTextObj* frame = BodyFrame(view, f)) sum += frame->TotalBytes();
    CTextObj* frame = BodyFrame(view, pos.Frame);
    if (!frame) return -1;
    if (frame->RowCount() == 0) return sum;
    const int index = frame->ByteIndex(pos.Pos());
    return index < 0 ? -1 : sum + index;
}

BodyPos CTextTool::FromAbsolute(CTableView* view, int absolute) const {
    const int count = BodyFrameCount(view);
    if (count == 0) return BodyPos();
    absolute = std::max(absolute, 0);
    int sum = 0;
    int last = -1;
    for (int f = 0; f < count; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame) continue;
        last = f;
        const int bytes = frame->TotalBytes();
        if (absolute <= sum + bytes && (bytes > 0 || absolute == sum)) {
            if (frame->RowCount() == 0) return BodyPos(f, 0, 0, 0);
            return BodyPos(f, frame->PosFromByteIndex(absolute - sum));
        }
        sum += bytes;
    }
    CTextObj* frame = BodyFrame(view, last);
    return frame ? BodyPos(last, EndOf(*frame)) : BodyPos();
}

// The body position `offset` bytes after the start of the frame with flow
// index `flow` (as FromAbsolute counts: a boundary names the earlier frame);
// none when the body text ends before it.
BodyPos CTextTool::FromFrameOffset(CTableView* view, int flow, int offset) const {
    CWorkForm* form = view ? view->WorkForm() : nullptr;
    if (!form || flow < 0) return BodyPos();
    const int count = BodyFrameCount(view);
    int sum = 0;
    for (int f = flow; f < count; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame) continue;
        const int bytes = frame->TotalBytes();
        if (offset <= sum + bytes && (bytes > 0 || offset == sum)) {
            if (frame->RowCount() == 0) return BodyPos(f, 0, 0, 0);
            return BodyPos(f, frame->PosFromByteIndex(offset - sum));
        }
        sum += bytes;
    }
    return BodyPos();
}

BodyPos CTextTool::NormaliseStart(CTableView* view, BodyPos pos) const {
    CTextObj* frame = BodyFrame(view, pos.Frame);
    if (!frame || !NamesRun(*frame, pos.Pos())) return pos;
    const CTextRow* row = frame->GetRow(pos.Row);
    if (pos.Offset < row->GetRun(pos.Run)->TextLength()) return pos;
    if (pos.Run + 1 < row->RunCount()) return BodyPos(pos.Frame, pos.Row, pos.Run + 1, 0);
    if (pos.Row + 1 < frame->RowCount()) return BodyPos(pos.Frame, pos.Row + 1, 0, 0);
    for (int f = pos.Frame + 1; f < BodyFrameCount(view); ++f) {
        CTextObj* next = BodyFrame(view, f);
        if (next && next->RowCount() > 0) return BodyPos(f, 0, 0, 0);
    }
    return pos;  // the very end of the body text
}

BodyPos CTextTool::NormaliseEnd(CTableView* view, BodyPos pos) const {
    if (pos == BodyPos(0, 0, 0, 0) || pos.Offset != 0) return pos;
    CTextObj* frame = BodyFrame(view, pos.Frame);
    if (!frame || !NamesRun(*frame, pos.Pos())) return pos;
    if (pos.Run > 0) {
        const CTextRow* row = frame->GetRow(pos.Row);
        return BodyPos(pos.Frame, pos.Row, pos.Run - 1, row->GetRun(pos.Run - 1)->TextLength());
    }
    if (pos.Row > 0) {
        const CTextRow* row = frame->GetRow(pos.Row - 1);
        if (row->RunCount() > 0) {
            const int run = row->RunCount() - 1;
            return BodyPos(pos.Frame, pos.Row - 1, run, row->GetRun(run)->TextLength());
        }
        return pos;
    }
    for (int f = pos.Frame - 1; f >= 0; --f) {
        CTextObj* prev = BodyFrame(view, f);
        if (prev && prev->RowCount() > 0) return BodyPos(f, EndOf(*prev));
    }
    return pos;
}

std::pair<BodyPos, BodyPos> CTextTool::NormalisedSelection(CTableView* view) const {
    auto [start, end] = OrderedSelection();
    return {NormaliseStart(view, start), NormaliseEnd(view, end)};
}

bool CTextTool::InSelection(CTableView* view, const BodyPos& pos) const {
    if (!HasNonEmptySelection(view) || pos.IsNone()) return false;
    auto [start, end] = OrderedSelection();
    const int a = AbsolutePosition(view, start), b = AbsolutePosition(view, end);
    const int p = AbsolutePosition(view, pos);
    return p >= a && p < b;
}

// --- highlight and caret ------------------------------------------------------------

void CTextTool::InvalidateBody(CTableView* view, BodyPos a, BodyPos b) {
    if (a.IsNone() || b.IsNone()) return;
    if (b < a) std::swap(a, b);
    for (int f = a.Frame; f <= b.Frame; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame || frame->RowCount() == 0) continue;
        const TextPos from = f == a.Frame ? a.Pos() : TextPos{0, 0, 0};
        const TextPos to = f == b.Frame ? b.Pos() : EndOf(*frame);
        frame->InvalidateRange(view, from, to);
    }
}

void CTextTool::UpdateHighlight(CTableView* view, bool whole) {
    if (whole) {
        auto [start, end] = OrderedSelection();
        InvalidateBody(view, start, end);
        return;
    }
    InvalidateBody(view, PrevCaret.IsNone() ? Anchor : PrevCaret, Caret);
    PrevCaret = Caret;
}

void CTextTool::ClearSelection(CTableView* view, bool redraw) {
    if (redraw && HasNonEmptySelection(view)) UpdateHighlight(view, true);
    for (int f = 0; f < BodyFrameCount(view); ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame) continue;
        if (frame->HasSelection())
            frame->ClearSelection(view, redraw);
        else
            frame->Anchor = TextPos::None();
    }
    Anchor = BodyPos();
    PrevCaret = BodyPos();
}

Rect CTextTool::CaretDeskRect(CTableView* view) const {
    CTextObj* frame = BodyFrame(view, Caret.Frame);
    if (!frame) return Rect{};
    const int page = frame->GetPageIndex();
    const Point at = frame->PointFromPos(Caret.Pos());
    const CTextRow* row = frame->GetRow(Caret.Row);
    const int height = row ? row->GetRect().Height() : 0;
    const Point desk = view->PageToDesk(page, at);
    return Rect{desk.x, desk.y, desk.x + 2, desk.y + std::max(view->ToDevice(height), 1)};
}

void CTextTool::UpdateCaret(CTableView* view) {
    if (!view) return;
    // Pages the flow added or removed: the scroll range reaches them first.
    view->FollowPageCount();
    if (HasNonEmptySelection(view)) {
        view->HideCaret();
        return;
    }
    CTextObj* frame = CaretFrame(view);
    if (!frame) return;
    EnterFrame(view, frame);
    if (frame->RowCount() == 0) {
        frame->Caret = TextPos{0, 0, 0};
        frame->CaretRow = nullptr;
    } else {
        const int index = NamesRun(*frame, Caret.Pos()) && Caret.Frame == frame->GetTextFlowIndex()
                              ? frame->ByteIndex(Caret.Pos())
                              : 0;
        frame->SetCaretByte(std::max(index, 0));
    }
    SetCaretFromFrame(frame);
    // The frame's page becomes the current one and the caret comes into sight.
    const int page = frame->GetPageIndex();
    if (page != view->CurrentPageIndex()) view->SetCurrentPage(page);
    const Point at = frame->PointFromPos(frame->Caret);
    const CTextRow* row = frame->GetRow(frame->Caret.Row);
    const int height = row ? row->GetRect().Height() : 0;
    const Point desk = view->PageToDesk(page, at);
    view->EnsureVisible(Rect{desk.x, desk.y, desk.x + 2, desk.y + view->ToDevice(height)});
    frame->UpdateCaret(view);
}

void CTextTool::TakeTypingFormat(CTableView* view) {
    CTextObj* frame = CaretFrame(view);
    if (!frame) return;
    const CTextRow* row = frame->GetRow(Caret.Row);
    const CSentence* run = row ? row->GetRun(Caret.Run) : nullptr;
    TypingFormat = run ? run->Format : frame->DefaultFormat;
    frame->DefaultFormat = TypingFormat;
}

void CTextTool::DrawHighlight(CTableView* view, Canvas& canvas, int pageIndex, Point origin) {
    if (!HasNonEmptySelection(view)) return;
    CWorkForm* form = view->WorkForm();
    CTablePage* page = form ? form->GetPage(pageIndex) : nullptr;
    if (!page) return;
    auto [start, end] = OrderedSelection();
    for (const auto& body : page->BodyTexts) {
        auto* frame = dynamic_cast<CTextObj*>(body.get());
        if (!frame || frame->RowCount() == 0) continue;
        const int f = frame->GetTextFlowIndex();
        if (f < start.Frame || f > end.Frame) continue;
        const TextPos from = f == start.Frame ? start.Pos() : TextPos{0, 0, 0};
        const TextPos to = f == end.Frame ? end.Pos() : EndOf(*frame);
        if (!NamesRun(*frame, from) || !NamesRun(*frame, to)) continue;
        for (int r = from.Row; r <= to.Row; ++r) {
            const CTextRow* row = frame->GetRow(r);
            if (!row || row->RunCount() == 0) continue;
            const int lastRun = row->RunCount() - 1;
            const TextPos a = r == from.Row ? from : TextPos{r, 0, 0};
            const TextPos b =
                r == to.Row ? to : TextPos{r, lastRun, row->GetRun(lastRun)->TextLength()};
            const Point pa = frame->PointFromPos(a);
            const Point pb = frame->PointFromPos(b);
            if (pb.x <= pa.x) continue;
            const Rect units{pa.x, pa.y, pb.x, pa.y + row->GetRect().Height()};
            const Rect device{
                origin.x + view->ToDevice(units.left), origin.y + view->ToDevice(units.top),
                origin.x + view->ToDevice(units.right), origin.y + view->ToDevice(units.bottom)};
            canvas.InvertRect(device);
        }
    }
}

// --- mouse --------------------------------------------------------------------------

void CTextTool::OnLButtonDown(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    if (FloatingObjectAt(view, Point{x, y})) {
        CDrawTool* select = SelectTool();
        view->SetCurrentTool(select);
        if (select) select->OnLButtonDown(view, flags, x, y);
        return;
    }
    CDrawTool::OnLButtonDown(view, flags, x, y);  // capture, ButtonDown, points
    Point local;
    CTextObj* frame = FrameAt(view, Point{x, y}, &local);
    if (!frame) return;
    const BodyPos under(frame->GetTextFlowIndex(),
                        frame->RowCount() ? frame->PosFromPoint(view, local) : TextPos{0, 0, 0});
    if (HasBodySelection(view) && InSelection(view, under) && !IsProtected(view)) {
        MouseDownInSelection = 1;
        view->SetToolCursor(kDragCursor);
        return;
    }
    ClearSelection(view, true);
    if (frame->RowCount() == 0) {
        Caret = BodyPos(frame->GetTextFlowIndex(), 0, 0, 0);
        UpdateCaret(view);
        return;
    }
    EnterFrame(view, frame);
    frame->OnLButtonDown(view, flags, local);
    frame->Anchor = TextPos::None();  // the selection is the tool's
    SetCaretFromFrame(frame);
    UpdateCaret(view);
    TakeTypingFormat(view);
}

void CTextTool::OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    ClearSelection(view, true);
    Point local;
    CTextObj* frame = FrameAt(view, Point{x, y}, &local);
    if (!frame || frame->RowCount() == 0) return;
    view->Drag().ButtonDown = true;
    view->SetMouseCapture(true);
    EnterFrame(view, frame);
    frame->OnLButtonDown(view, flags, local);
    frame->OnLButtonDblClk(view, flags, local);
    const int flow = frame->GetTextFlowIndex();
    SetCaretFromFrame(frame);
    Anchor = frame->Anchor.IsNone() ? Caret : BodyPos(flow, frame->Anchor);
    PrevCaret = Caret;
    frame->Anchor = TextPos::None();  // the frame's own highlight goes; the tool's shows
    UpdateHighlight(view, true);
    WordSelected = 1;
    Selecting = 1;
    view->HideCaret();
    TakeTypingFormat(view);
}

void CTextTool::OnMouseMove(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    CheckAutoScroll(view);
    view->Drag().LastPoint = Point{x, y};
    Point local;
    CTextObj* frame = FrameAt(view, Point{x, y}, &local);
    if (flags & kMkLButton) {
        if (!frame) return;
        const BodyPos pos(frame->GetTextFlowIndex(),
                          frame->RowCount() ? frame->PosFromPoint(view, local) : TextPos{0, 0, 0});
        if (MouseDownInSelection) {
            if (InSelection(view, pos)) {
                view->HideCaret();
                return;
            }
            view->SetToolCursor((flags & kMkControl) ? kCopyCursor : kDragCursor);
            // The caret shows where the text would land.
            const Point at = frame->PointFromPos(pos.Pos());
            const CTextRow* row = frame->GetRow(pos.Row);
            const Point desk = view->PageToDesk(frame->GetPageIndex(), at);
            if (ViewHost* host = view->Host())
                host->SetCaret(desk, view->ToDevice(row ? row->GetRect().Height() : 0), true);
            return;
        }
        if (WordSelected) return;
        if (Selecting) {
            Caret = pos;
        } else {
            Anchor = PrevCaret = Caret;
        }
        UpdateHighlight(view, false);
        Selecting = 1;
        if (Anchor != Caret) view->HideCaret();
        return;
    }
    if (frame && frame->RowCount() > 0) {
        const BodyPos pos(frame->GetTextFlowIndex(), frame->PosFromPoint(view, local));
        if (!InSelection(view, pos)) {
            // Hover: a marked run shows who changed it and when.
            const CTextRow* row = frame->GetRow(pos.Row);
            const CSentence* run = row ? row->GetRun(pos.Run) : nullptr;
            GbkString label = run ? RevisionLabel(run->Format->Emend.get()) : GbkString();
            if (ViewHost* host = view->Host()) {
                if (!label.empty() || !hoverLabel_.empty())
                    host->ShowTooltip(view->LastMouse(), label);
            }
            hoverLabel_ = label;
            view->SetToolCursor(kIBeamCursor);
            return;
        }
    }
    view->SetToolCursor(nullptr);
}

void CTextTool::OnLButtonUp(CTableView* view, unsigned flags, int x, int y) {
    if (!view) return;
    view->SetMouseCapture(false);
    view->Drag().ButtonDown = false;
    WordSelected = 0;
    if (view->IsAutoScrolling()) view->StopAutoScroll();
    view->Drag().AutoScrolling = false;
    bool dropped = false;
    Point local;
    CTextObj* frame = FrameAt(view, Point{x, y}, &local);
    if (frame && frame->RowCount() > 0 && MouseDownInSelection) {
        const BodyPos pos(frame->GetTextFlowIndex(), frame->PosFromPoint(view, local));
        if (!InSelection(view, pos) && !IsProtected(view)) {
            DropSelection(view, flags, frame, pos);
            dropped = true;
        }
    }
    if (!dropped && (!Selecting || Anchor == Caret)) {
        ClearSelection(view, true);
        UpdateCaret(view);
    }
    MouseDownInSelection = 0;
    Selecting = 0;
    view->Drag().PressPoint = Point{x, y};
    TakeTypingFormat(view);
}

void CTextTool::OnRButtonDown(CTableView* view, unsigned flags, int x, int y) {
    if (!view || !FloatingObjectAt(view, Point{x, y})) return;
    CDrawTool* select = SelectTool();
    view->SetCurrentTool(select);
    if (select) select->OnRButtonDown(view, flags, x, y);
}

// --- editing across frames ----------------------------------------------------------

namespace {

int TotalBodyBytes(CTableView* view) {
    int sum = 0;
    for (int f = 0; f < CTextTool::BodyFrameCount(view); ++f)
        if (CTextObj* frame = CTextTool::BodyFrame(view, f)) sum += frame->TotalBytes();
    return sum;
}

}  // namespace

void CTextTool::Relayout(CTableView* view, int fromFrame) {
    // A layout flows on through the frames after it; a frame it left as it
    // stands is not poured again.
    const std::uint64_t start = LayoutCount();
    int count = BodyFrameCount(view);
    for (int f = std::max(fromFrame, 0); f < count; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame || frame->RowCount() == 0) continue;
        if (LayoutSerial(*frame) > start || LayoutIsCurrent(*frame)) continue;
        frame->Reflow(view, 0);
        count = BodyFrameCount(view);
        // The last row before it is justified against its first row.
        CTextObj* before = f > 0 ? BodyFrame(view, f - 1) : nullptr;
        if (before && before->RowCount() > 0) before->ArrangeRows(view, 0, before->RowCount());
    }
    view->FollowPageCount();
    if (ViewHost* host = view->Host()) host->InvalidateAll();
    view->SetDocumentModified();
}

namespace {

// Cuts the bytes [from, to) of the body text (absolute positions), marked as
// deleted while revisions are marked. Answers the bytes that went; the
// removed cells are appended to *removed for undo. Not laid out.
int CutBodyRange(CTableView* view, const CTextTool& tool, int from, int to, bool marked,
                 std::vector<std::unique_ptr<CTextRow>>* removed) {
    int gone = 0;
    int sum = 0;
    struct Piece {
        CTextObj* frame;
        int from, to;
    };
    std::vector<Piece> pieces;
    for (int f = 0; f < CTextTool::BodyFrameCount(view); ++f) {
        CTextObj* frame = CTextTool::BodyFrame(view, f);
        if (!frame) continue;
        const int bytes = frame->TotalBytes();
        const int a = std::max(from, sum), b = std::min(to, sum + bytes);
        if (a < b) pieces.push_back(Piece{frame, a - sum, b - sum});
        sum += bytes;
    }
    for (const Piece& p : pieces) {
        if (removed) {
            auto rows = p.frame->SelectedCells(p.from, p.to);
            for (auto& row : rows) removed->push_back(std::move(row));
        }
        if (marked) {
            const int stays = DeleteRangeMarked(view, *p.frame, p.from, p.to);
            gone += (p.to - p.from) - stays;
        } else {
            // An emptied first paragraph keeps a paragraph mark: what went is
            // what the frame lost.
            const int before = p.frame->TotalBytes();
            p.frame->DeleteRange(view, p.from, p.to);
            gone += before - p.frame->TotalBytes();
        }
    }
    (void)tool;
    return gone;
}

}  // namespace

std::vector<std::unique_ptr<CTextRow>> CTextTool::SelectedRows(CTableView* view) const {
    std::vector<std::unique_ptr<CTextRow>> rows;
    if (!HasNonEmptySelection(view)) return rows;
    auto [start, end] = OrderedSelection();
    for (int f = start.Frame; f <= end.Frame; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame || frame->RowCount() == 0) continue;
        const int from = f == start.Frame ? std::max(frame->ByteIndex(start.Pos()), 0) : 0;
        const int to =
            f == end.Frame ? std::max(frame->ByteIndex(end.Pos()), 0) : frame->TotalBytes();
        if (from >= to) continue;
        for (auto& row : frame->SelectedCells(from, to)) rows.push_back(std::move(row));
    }
    return rows;
}

bool CTextTool::DeleteBodySelection(CTableView* view) {
    if (!HasNonEmptySelection(view) || IsProtected(view)) return false;
    FollowUndoCaret(view);
    auto [start, end] = OrderedSelection();
    const int from = AbsolutePosition(view, start), to = AbsolutePosition(view, end);
    if (from < 0 || to <= from) return false;
    const int caretBefore = AbsolutePosition(view, Caret);
    ClearSelection(view, true);
    std::vector<std::unique_ptr<CTextRow>> removed;
    const bool marked = GetMarkRevisions(view->Frame().Document());
    const int gone = CutBodyRange(view, *this, from, to, marked, &removed);
    if (CWorkForm* form = view->WorkForm())
        view->RecordUndo(std::make_unique<CUndoBodyText>(view, *form, from, std::move(removed),
                                                         (to - from) - gone, caretBefore));
    Relayout(view, start.Frame);
    // After the cut, at the start of what stands there now (past a paragraph
    // mark that holds an emptied first paragraph).
    Caret = FromAbsolute(view, marked ? from : from + (to - from) - gone);
    return true;
}

void CTextTool::DropSelection(CTableView* view, unsigned flags, CTextObj* target,
                              const BodyPos& pos) {
    (void)target;
    FollowUndoCaret(view);
    auto [start, end] = OrderedSelection();
    const int selFrom = AbsolutePosition(view, start), selTo = AbsolutePosition(view, end);
    int drop = AbsolutePosition(view, pos);
    if (selFrom < 0 || selTo <= selFrom || drop < 0) return;
    const int caretBefore = AbsolutePosition(view, Caret);
    const bool marked = GetMarkRevisions(view->Frame().Document());
    std::vector<std::unique_ptr<CTextRow>> rows = SelectedRows(view);
    ClearSelection(view, true);
    if (marked) MarkRowsInserted(view, rows);
    auto insertAt = [&](int absolute, std::vector<std::unique_ptr<CTextRow>> what) {
        const BodyPos at = FromAbsolute(view, absolute);
        CTextObj* frame = BodyFrame(view, at.Frame);
        if (!frame) return 0;
        const int sum = AbsolutePosition(view, BodyPos(at.Frame, 0, 0, 0));
        return frame->InsertRows(view, absolute - std::max(sum, 0), std::move(what));
    };
    const int firstFrame = std::min(start.Frame, pos.Frame);
    CWorkForm* form = view->WorkForm();
    int insertedAt = drop;
    int inserted = 0;
    if (flags == kMkControl) {
        inserted = insertAt(drop, std::move(rows));
        if (form)
            view->RecordUndo(std::make_unique<CUndoBodyText>(
                view, *form, drop, std::vector<std::unique_ptr<CTextRow>>{}, inserted,
                caretBefore));
    } else {
        // The move: one undo step holding the whole touched stretch.
        const int lo = std::min(selFrom, drop), hi = std::max(selTo, drop);
        std::vector<std::unique_ptr<CTextRow>> before;
        for (int f = 0, sum = 0; f < BodyFrameCount(view); ++f) {
            CTextObj* frame = BodyFrame(view, f);
            if (!frame) continue;
            const int bytes = frame->TotalBytes();
            const int a = std::max(lo, sum), b = std::min(hi, sum + bytes);
            if (a < b)
                for (auto& row : frame->SelectedCells(a - sum, b - sum))
                    before.push_back(std::move(row));
            sum += bytes;
        }
        const int totalBefore = TotalBodyBytes(view);
        if (drop >= selTo) {
            const int gone = CutBodyRange(view, *this, selFrom, selTo, marked, nullptr);
            insertedAt = drop - gone;
            inserted = insertAt(insertedAt, std::move(rows));
        } else {
            inserted = insertAt(drop, std::move(rows));
            CutBodyRange(view, *this, selFrom + inserted, selTo + inserted, marked, nullptr);
        }
        if (form)
            view->RecordUndo(std::make_unique<CUndoBodyText>(
                view, *form, lo, std::move(before), (hi - lo) + TotalBodyBytes(view) - totalBefore,
                caretBefore));
    }
    Relayout(view, firstFrame);
    // The dropped text becomes the selection.
    Anchor = FromAbsolute(view, insertedAt);
    Caret = FromAbsolute(view, insertedAt + inserted);
    PrevCaret = Caret;
    UpdateHighlight(view, true);
    view->HideCaret();
}

int CTextTool::OnKeyDown(CTableView* view, int key) {
    if (!view) return 0;
    switch (key) {
        case kVkShift:
            if (!HasBodySelection(view)) Anchor = PrevCaret = Caret;
            TakeTypingFormat(view);
            return 1;
        case kVkEnd:
        case kVkHome:
        case kVkLeft:
        case kVkUp:
        case kVkRight:
        case kVkDown:
        case kVkPrior:
        case kVkNext: {
            // With Shift the caret moves away from Anchor and the selection
            // between them grows or shrinks; without it the selection goes.
            ViewHost* host = view->Host();
            const bool shift = host && host->IsKeyDown(KeyState::Shift);
            const bool ctrl = host && host->IsKeyDown(KeyState::Control);
            if (shift) {
                if (!HasBodySelection(view)) Anchor = PrevCaret = Caret;
            } else {
                ClearSelection(view, true);
            }
            if (ctrl && (key == kVkHome || key == kVkEnd))
                Caret = key == kVkHome ? BodyStart(view) : BodyEnd(view);
            else if (key == kVkPrior || key == kVkNext)
                MoveCaretByScreen(view, key == kVkNext);
            else
                MoveCaret(view, key);
            // The moving end of a selection stays in sight as the caret would.
            if (shift) UpdateHighlight(view, false);
            if (HasNonEmptySelection(view)) KeepCaretInSight(view);
            UpdateCaret(view);
            TakeTypingFormat(view);
            return 1;
        }
        case kVkBack:
        case kVkDelete:
        case kVkTab:
        case kVkReturn:
            break;
        default:
            return 0;
    }
    if (IsProtected(view) && view->ProtectType() == kReadOnly) return 1;
    FollowUndoCaret(view);
    if (HasNonEmptySelection(view)) {
        DeleteBodySelection(view);
        if (key == kVkBack || key == kVkDelete) {
            UpdateCaret(view);
            TakeTypingFormat(view);
            return 1;
        }
    } else {
        ClearSelection(view, false);
    }
    EditKey(view, key);
    UpdateCaret(view);
    TakeTypingFormat(view);
    return 1;
}

void CTextTool::SyncFrameCaret(CTableView* view, CTextObj* frame) {
    if (!frame) return;
    EnterFrame(view, frame);
    frame->Anchor = TextPos::None();
    if (frame->RowCount() == 0) {
        frame->Caret = TextPos{0, 0, 0};
        return;
    }
    const int index = Caret.Frame == frame->GetTextFlowIndex() && NamesRun(*frame, Caret.Pos())
                          ? frame->ByteIndex(Caret.Pos())
                          : 0;
    frame->Caret = frame->PosFromByteIndex(std::max(index, 0));
    frame->CaretRow = frame->GetRow(frame->Caret.Row);
}

void CTextTool::MoveCaret(CTableView* view, int key) {
    for (int guard = 0; guard <= BodyFrameCount(view); ++guard) {
        CTextObj* frame = CaretFrame(view);
        if (!frame) return;
        SyncFrameCaret(view, frame);
        if (frame->RowCount() > 0) frame->SetCaretByte(frame->ByteIndex(frame->Caret));
        const int flow = frame->GetTextFlowIndex();
        EditEdge edge = EditEdge::Done;
        switch (key) {
            case kVkEnd:
                frame->CaretRowEnd(view);
                break;
            case kVkHome:
                frame->CaretRowStart(view);
                break;
            case kVkLeft:
                edge = frame->CaretLeft(view);
                break;
            case kVkRight:
                edge = frame->CaretRight(view);
                break;
            case kVkUp:
                edge = frame->CaretUp(view);
                break;
            case kVkDown:
                edge = frame->CaretDown(view);
                break;
        }
        frame->Anchor = TextPos::None();
        if (edge == EditEdge::Previous || edge == EditEdge::Next) {
            const int step = edge == EditEdge::Previous ? -1 : 1;
            CTextObj* other = nullptr;
            int f = flow + step;
            for (; f >= 0 && f < BodyFrameCount(view); f += step) {
                other = BodyFrame(view, f);
                if (other && other->RowCount() > 0) break;
                other = nullptr;
            }
            if (!other) return;  // the caret stays at the very start or end
            EnterFrame(view, other);
            if (key == kVkUp || key == kVkDown) {
                const int x =
                    frame->PointFromPos(frame->Caret).x - frame->GetLeft() + other->GetLeft();
                other->PlaceCaretAtX(key == kVkUp ? other->RowCount() - 1 : 0, x);
            } else if (edge == EditEdge::Previous) {
                other->SetCaretByte(other->TotalBytes());
            } else {
                other->SetCaretByte(0);
            }
            other->Anchor = TextPos::None();
            SetCaretFromFrame(other);
            return;
        }
        SetCaretFromFrame(frame);
        return;
    }
}

void CTextTool::KeepCaretInSight(CTableView* view) {
    CTextObj* frame = BodyFrame(view, Caret.Frame);
    if (!frame) return;
    const int page = frame->GetPageIndex();
    if (page != view->CurrentPageIndex()) view->SetCurrentPage(page);
    view->EnsureVisible(CaretDeskRect(view));
}

void CTextTool::MoveCaretByScreen(CTableView* view, bool down) {
    ViewHost* host = view->Host();
    const int screen = std::max(host ? host->ClientSize().cy : 0, 1);
    const int startY = CaretDeskRect(view).top;
    for (int guard = 0; guard < 100000; ++guard) {
        const BodyPos before = Caret;
        MoveCaret(view, down ? kVkDown : kVkUp);
        if (Caret == before) break;
        if (std::abs(CaretDeskRect(view).top - startY) >= screen) break;
    }
}

BodyPos CTextTool::BodyStart(CTableView* view) const {
    for (int f = 0; f < BodyFrameCount(view); ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame || frame->RowCount() == 0) continue;
        const CTextRow* row = frame->GetRow(0);
        const CSentence* run = row ? row->GetRun(0) : nullptr;
        // Never before the paragraph mark that opens the text.
        const int offset =
            run && run->StartsWithParagraphMark() ? std::min(2, run->TextLength()) : 0;
        return BodyPos(f, 0, 0, offset);
    }
    return BodyPos(0, 0, 0, 0);
}

BodyPos CTextTool::BodyEnd(CTableView* view) const {
    for (int f = BodyFrameCount(view) - 1; f >= 0; --f) {
        CTextObj* frame = BodyFrame(view, f);
        if (frame && frame->RowCount() > 0) return BodyPos(f, EndOf(*frame));
    }
    return BodyPos(0, 0, 0, 0);
}

void CTextTool::SelectAll(CTableView* view) {
    if (!view) return;
    ClearSelection(view, true);
    const BodyPos start = BodyStart(view), end = BodyEnd(view);
    Caret = end;
    if (!(start < end)) {
        UpdateCaret(view);
        return;
    }
    Anchor = start;
    PrevCaret = Caret;
    UpdateHighlight(view, true);
    view->HideCaret();
    TakeTypingFormat(view);
}

void CTextTool::EditKey(CTableView* view, int key) {
    for (int guard = 0; guard <= BodyFrameCount(view); ++guard) {
        CTextObj* frame = CaretFrame(view);
        if (!frame) return;
        SyncFrameCaret(view, frame);
        const int flow = frame->GetTextFlowIndex();
        const bool empty = frame->RowCount() == 0;
        const int before = AbsolutePosition(view, Caret);
        const int totalBefore = TotalBodyBytes(view);
        frame->DefaultFormat = TypingFormat;
        const EditEdge edge = frame->OnKeyDown(view, key);
        frame->Anchor = TextPos::None();
        if (edge == EditEdge::Previous && key == kVkBack) {
            CTextObj* prev = nullptr;
            for (int f = flow - 1; f >= 0 && !prev; --f) {
                prev = BodyFrame(view, f);
                if (prev && prev->RowCount() == 0) prev = nullptr;
            }
            if (!prev) return;
            Caret = BodyPos(prev->GetTextFlowIndex(), EndOf(*prev));
            continue;  // and again in the previous frame
        }
        if (edge == EditEdge::Next && key == kVkDelete) {
            CTextObj* next = BodyFrame(view, flow + 1);
            if (!next || next->RowCount() == 0) return;
            // The raw start: a paragraph mark there is deleted (joining).
            Caret = BodyPos(flow + 1, 0, 0, 0);
            EnterFrame(view, next);
            next->Caret = TextPos{0, 0, 0};
            next->CaretRow = next->GetRow(0);
            next->Anchor = TextPos::None();
            const int totalNext = TotalBodyBytes(view);
            const int at = AbsolutePosition(view, Caret);
            const EditEdge again = next->OnKeyDown(view, key);
            next->Anchor = TextPos::None();
            if (again == EditEdge::Done) {
                const int delta = TotalBodyBytes(view) - totalNext;
                Caret = FromAbsolute(view, at + 2 + delta);
                if (delta < 0) Caret = FromAbsolute(view, at);
            }
            return;
        }
        if (edge != EditEdge::Done) return;
        // Body frames keep no caret across a new layout: the caret follows
        // from the absolute position and what the key did.
        const int delta = TotalBodyBytes(view) - totalBefore;
        int after = before;
        switch (key) {
            case kVkBack:
                after = before - 2;
                break;
            case kVkDelete:
                after = before + 2 + delta;
                break;
            case kVkReturn:
            case kVkTab:
                after = before + delta;
                break;
        }
        if (empty) after = AbsolutePosition(view, BodyPos(flow, frame->Caret));
        Caret = FromAbsolute(view, std::max(after, 0));
        return;
    }
}

int CTextTool::TypeText(CTableView* view, const GbkString& cells) {
    if (!view || cells.empty()) return 0;
    FollowUndoCaret(view);
    if (HasNonEmptySelection(view))
        DeleteBodySelection(view);
    else
        ClearSelection(view, false);
    CTextObj* frame = CaretFrame(view);
    if (!frame) return 0;
    SyncFrameCaret(view, frame);
    // Typing changes nothing before the caret frame: the bytes there are
    // counted from the frames' last layouts and handed to the undo record.
    const int prefix = BytesBefore(view, frame->GetTextFlowIndex());
    const int before =
        frame->RowCount() == 0 ? prefix : prefix + std::max(frame->ByteIndex(frame->Caret), 0);
    frame->DefaultFormat = TypingFormat;
    // The frame takes the cells whenever its caret names a run (or it has no
    // rows yet); it lays out from itself on, so that the frames before it
    // keep their bytes and the caret is found from this frame on.
    const bool takes = cells.size() >= 2 && (frame->RowCount() == 0 || frame->CaretRun());
    const int local = frame->RowCount() ? std::max(frame->ByteIndex(frame->Caret), 0) : 0;
    const int flow = frame->GetTextFlowIndex();
    {
        BodyPrefixHint hint(frame, prefix);
        frame->TypeText(view, cells);
    }
    frame->Anchor = TextPos::None();
    if (takes && before >= 0) {
        const int target = local + static_cast<int>(cells.size() & ~std::size_t{1});
        const BodyPos found = FromFrameOffset(view, flow, target);
        Caret = found.IsNone()
                    ? FromAbsolute(view, before + static_cast<int>(cells.size() & ~std::size_t{1}))
                    : found;
    } else {
        SetCaretFromFrame(frame);
    }
    UpdateCaret(view);
    TakeTypingFormat(view);
    return 1;
}

CharFormat CTextTool::CommandFormat(CTableView* view) const {
    if (!HasNonEmptySelection(view)) return TypingFormat;
    const BodyPos start = NormalisedSelection(view).first;
    CTextObj* frame = BodyFrame(view, start.Frame);
    const CTextRow* row = frame ? frame->GetRow(start.Row) : nullptr;
    const CSentence* run = row ? row->GetRun(start.Run) : nullptr;
    return run ? run->Format : TypingFormat;
}

void CTextTool::Paste(CTableView* view) {
    Clipboard* clipboard = ClipboardOf(view);
    if (!view || !clipboard || IsProtected(view)) return;
    FollowUndoCaret(view);
    ClipboardText text = ReadClipboardText(*clipboard, PrompterOf(view), MessageCaptionOf(view));
    if (!text.rows && !text.plain) return;
    if (HasNonEmptySelection(view))
        DeleteBodySelection(view);
    else
        ClearSelection(view, false);
    CTextObj* frame = CaretFrame(view);
    if (!frame) return;
    SyncFrameCaret(view, frame);
    const int at = frame->RowCount() ? std::max(frame->ByteIndex(frame->Caret), 0) : 0;
    const int flow = frame->GetTextFlowIndex();
    const int absolute = BytesBefore(view, flow) + at;
    int inserted = 0;
    if (text.rows) {
        if (GetMarkRevisions(view->Frame().Document())) MarkRowsInserted(view, *text.rows);
        inserted = frame->InsertRows(view, at, std::move(*text.rows));
    } else {
        const CTextRow* row = frame->GetRow(frame->Caret.Row);
        inserted = frame->InsertPlainText(view, at, *text.plain,
                                          row ? row->Para : frame->DefaultPara, TypingFormat);
    }
    if (CWorkForm* form = view->WorkForm(); form && inserted > 0)
        view->RecordUndo(std::make_unique<CUndoBodyText>(
            view, *form, absolute, std::vector<std::unique_ptr<CTextRow>>{}, inserted, absolute));
    Relayout(view, flow);
    // Nothing before the frame moved: the caret is found from it on.
    const BodyPos found = FromFrameOffset(view, flow, at + inserted);
    Caret = found.IsNone() ? FromAbsolute(view, absolute + inserted) : found;
    UpdateCaret(view);
    TakeTypingFormat(view);
}

BodySelection CTextTool::ToBodySelection(CTableView* view) const {
    BodySelection sel;
    if (HasNonEmptySelection(view)) {
        auto [start, end] = OrderedSelection();
        CTextObj* frame = BodyFrame(view, start.Frame);
        sel.frame = start.Frame;
        sel.anchor = frame ? std::max(frame->ByteIndex(start.Pos()), 0) : 0;
        // A selection that runs into later frames ends, for the walk, at the
        // end of its first frame.
        sel.caret = frame ? (end.Frame == start.Frame ? std::max(frame->ByteIndex(end.Pos()), 0)
                                                      : frame->TotalBytes())
                          : 0;
        return sel;
    }
    CTextObj* frame = CaretFrame(view);
    sel.frame = frame ? frame->GetTextFlowIndex() : 0;
    sel.caret = frame && frame->RowCount() ? std::max(frame->ByteIndex(Caret.Pos()), 0) : 0;
    return sel;
}

void CTextTool::ShowBodySelection(CTableView* view, const BodySelection& sel) {
    CTextObj* frame = BodyFrame(view, sel.frame);
    if (!frame) return;
    ClearSelection(view, true);
    Caret = frame->RowCount() ? BodyPos(sel.frame, frame->PosFromByteIndex(sel.caret))
                              : BodyPos(sel.frame, 0, 0, 0);
    if (sel.anchor >= 0 && frame->RowCount()) {
        Anchor = BodyPos(sel.frame, frame->PosFromByteIndex(sel.anchor));
        PrevCaret = Caret;
        const int page = frame->GetPageIndex();
        if (page != view->CurrentPageIndex()) view->SetCurrentPage(page);
        const Point at = frame->PointFromPos(Anchor.Pos());
        const Point desk = view->PageToDesk(page, at);
        view->EnsureVisible(Rect{desk.x, desk.y, desk.x + 2, desk.y + 2});
        UpdateHighlight(view, true);
        view->HideCaret();
    } else {
        UpdateCaret(view);
    }
    if (ViewHost* host = view->Host()) host->InvalidateAll();
}

// --- range operations ---------------------------------------------------------------

void CTextTool::ApplyCharAttribute(CTableView* view, int id, const TextAttrValue& value) {
    if (!view) return;
    if (!HasNonEmptySelection(view)) {
        CSentence probe;
        probe.Format = TypingFormat;
        probe.SetAttribute(view, id, value);
        TypingFormat = probe.Format;
        if (CTextObj* frame = CaretFrame(view)) frame->DefaultFormat = TypingFormat;
        return;
    }
    FollowUndoCaret(view);
    auto [start, end] = NormalisedSelection(view);
    const int from = AbsolutePosition(view, start), to = AbsolutePosition(view, end);
    if (CWorkForm* form = view->WorkForm(); form && from >= 0 && to > from)
        RecordBodyFormatUndo(view, *form, from, to);
    for (int f = start.Frame; f <= end.Frame; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame || frame->RowCount() == 0) continue;
        const int a = f == start.Frame ? std::max(frame->ByteIndex(start.Pos()), 0) : 0;
        const int b =
            f == end.Frame ? std::max(frame->ByteIndex(end.Pos()), 0) : frame->TotalBytes();
        if (a < b) frame->ApplyAttribute(view, a, b, id, value);
    }
    // The positions of the ends survive as absolute positions.
    const int anchor = AbsolutePosition(view, Anchor), caret = AbsolutePosition(view, Caret);
    Relayout(view, start.Frame);
    Anchor = FromAbsolute(view, anchor);
    Caret = FromAbsolute(view, caret);
    PrevCaret = Caret;
    UpdateHighlight(view, true);
}

void CTextTool::ApplyParaField(CTableView* view, int id, int value) {
    if (!view) return;
    BodyPos start = Caret, end = Caret;
    if (HasNonEmptySelection(view)) std::tie(start, end) = NormalisedSelection(view);
    CTextObj* first = BodyFrame(view, start.Frame);
    if (!first) return;
    if (first->RowCount() == 0) {
        CTextRow probe;
        probe.Para = first->DefaultPara;
        switch (id) {
            case kAttrAlignment:
                probe.SetAlignment(view, value);
                break;
            case kAttrVerAlignment:
                probe.SetVerAlignment(view, value);
                break;
            case kAttrLineSpace:
                probe.SetLineSpace(view, value);
                break;
            case kAttrFirstLineIndent:
                probe.SetFirstLineIndent(view, value);
                break;
            default:
                return;
        }
        first->DefaultPara = probe.Para;
        return;
    }
    // Widen to whole paragraphs: back across frames to the row that starts
    // the paragraph, on to the row before the next paragraph.
    int sf = start.Frame, sr = start.Row;
    while (true) {
        CTextObj* frame = BodyFrame(view, sf);
        if (frame && frame->StartsParagraph(sr)) break;
        if (sr > 0) {
            --sr;
            continue;
        }
        CTextObj* prev = nullptr;
        int pf = sf - 1;
        for (; pf >= 0; --pf) {
            prev = BodyFrame(view, pf);
            if (prev && prev->RowCount() > 0) break;
            prev = nullptr;
        }
        if (!prev) break;
        sf = pf;
        sr = prev->RowCount() - 1;
    }
    int ef = end.Frame, er = end.Row;
    while (true) {
        CTextObj* frame = BodyFrame(view, ef);
        if (!frame) break;
        if (er + 1 < frame->RowCount()) {
            if (frame->StartsParagraph(er + 1)) break;
            ++er;
            continue;
        }
        CTextObj* next = BodyFrame(view, ef + 1);
        if (!next || next->RowCount() == 0 || next->StartsParagraph(0)) break;
        ++ef;
        er = 0;
    }
    const int from = AbsolutePosition(view, BodyPos(sf, sr, 0, 0));
    CTextObj* last = BodyFrame(view, ef);
    const CTextRow* lastRow = last ? last->GetRow(er) : nullptr;
    int to = from;
    if (lastRow && lastRow->RunCount() > 0) {
        const int run = lastRow->RunCount() - 1;
        to = AbsolutePosition(view, BodyPos(ef, er, run, lastRow->GetRun(run)->TextLength()));
    }
    if (CWorkForm* form = view->WorkForm(); form && from >= 0 && to >= from)
        RecordBodyFormatUndo(view, *form, from, to);
    for (int f = sf; f <= ef; ++f) {
        CTextObj* frame = BodyFrame(view, f);
        if (!frame) continue;
        const int r0 = f == sf ? sr : 0;
        const int r1 = f == ef ? er : frame->RowCount() - 1;
        MarkRowsChanged(*frame);
        for (int r = r0; r <= r1; ++r) {
            CTextRow* row = frame->GetRow(r);
            if (!row) continue;
            switch (id) {
                case kAttrAlignment:
                    row->SetAlignment(view, value);
                    break;
                case kAttrVerAlignment:
                    row->SetVerAlignment(view, value);
                    break;
                case kAttrLineSpace:
                    row->SetLineSpace(view, value);
                    break;
                case kAttrFirstLineIndent:
                    row->SetFirstLineIndent(view, value);
                    break;
                default:
                    break;
            }
        }
    }
    const int anchor = AbsolutePosition(view, Anchor), caret = AbsolutePosition(view, Caret);
    Relayout(view, sf);
    if (anchor >= 0) Anchor = FromAbsolute(view, anchor);
    Caret = FromAbsolute(view, caret);
    PrevCaret = Caret;
    UpdateCaret(view);
}

}  // namespace corvane
