#include "text/body_flow.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "document/object_view.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "text/break_rules.h"
#include "text/line_layout.h"
#include "text/measuring.h"

namespace corvane {

namespace {

CWorkForm* WorkFormOf(const CTextObj& frame) {
    const CTablePage* page = frame.GetPageRef();
    return page ? page->Owner : nullptr;
}

int RowContentHeight(const CTextRow& row) {
    int c = 0;
    for (const auto& run : row.Runs) c = std::max(c, RunContentHeight(*run));
    return c;
}

void Adopt(CTextRow& row, CBasicObj* owner) {
    row.SetParent(owner);
    for (auto& run : row.Runs) run->SetParent(&row);
}

}  // namespace

CTextObj* NextBodyFrame(const CTextObj& frame, bool create) {
    if (frame.GetTextFlowIndex() < 0) return nullptr;
    CWorkForm* form = WorkFormOf(frame);
    if (!form) return nullptr;
    const int next = frame.GetTextFlowIndex() + 1;
    // Frames are numbered in page order: the next one is mostly the frame
    // after this one on its page, or the first frame of the following page.
    CBasicObj* found = nullptr;
    const int pageIndex = frame.GetPageIndex();
    for (int p = pageIndex; !found && p >= 0 && p <= pageIndex + 1 && p < form->PageCount(); ++p)
        for (const auto& f : form->Pages[static_cast<std::size_t>(p)]->BodyTexts)
            if (f->GetTextFlowIndex() == next) {
                found = f.get();
                break;
            }
    // The last frame of the last page has no next one (numbered in order).
    const bool last = pageIndex == form->PageCount() - 1 &&
                      !form->Pages.back()->BodyTexts.empty() &&
                      form->Pages.back()->BodyTexts.back().get() == &frame;
    if (!found && !last) found = form->GetBodyText(next);
    if (!found && create) {
        CTablePage* page = form->AddPage(std::make_unique<CTablePage>());
        // After the last frame of the last page the new frames number on
        // from it; elsewhere the worksheet's highest number decides.
        if (!form->LayoutColumns(*page, last ? next : -1)) return nullptr;
        // A page added after the last one numbers its frames on from the
        // worksheet's last frame; the worksheet is renumbered only when that
        // does not give the frame wanted.
        if (page->BodyTexts.empty() || page->BodyTexts.front()->GetTextFlowIndex() != next)
            form->RenumberBodyTexts();
        for (const auto& f : page->BodyTexts)
            if (f->GetTextFlowIndex() == next) found = f.get();
        if (!found) found = form->GetBodyText(next);
    }
    return dynamic_cast<CTextObj*>(found);
}

void CTextObj::PushRowsToNext(CTableView* view, int fromRow) {
    auto& rows = Content.Rows;
    if (fromRow < 0 || fromRow >= static_cast<int>(rows.size())) return;
    CTextObj* next = NextBodyFrame(*this, true);
    if (!next) return;  // no worksheet to flow into: the rows stay here
    std::vector<std::unique_ptr<CTextRow>> moving;
    for (std::size_t i = static_cast<std::size_t>(fromRow); i < rows.size(); ++i)
        moving.push_back(std::move(rows[i]));
    rows.resize(static_cast<std::size_t>(fromRow));
    // The runs stay with their rows: only the rows change owner.
    for (auto& row : moving) row->SetParent(next);
    next->Content.Rows.insert(next->Content.Rows.begin(), std::make_move_iterator(moving.begin()),
                              std::make_move_iterator(moving.end()));
    next->Empty = 0;
    (void)view;
}

void CTextObj::PullRowsFromNext(CTableView* view, int space) {
    CTextObj* next = NextBodyFrame(*this, false);
    while (next) {
        auto& theirs = next->Content.Rows;
        while (!theirs.empty()) {
            CTextRow& first = *theirs.front();
            // A row that arrives below other rows gets its line space here.
            const std::int64_t need = std::int64_t{RowContentHeight(first)} +
                                      (Content.Rows.empty() ? 0 : first.Para.LineSpace);
            if (need > space) break;
            space -= static_cast<int>(need);
            std::unique_ptr<CTextRow> row = std::move(theirs.front());
            theirs.erase(theirs.begin());
            Adopt(*row, this);
            Content.Rows.push_back(std::move(row));
        }
        if (!theirs.empty()) break;
        next->Empty = 1;
        next = NextBodyFrame(*next, false);
    }
    if (view) Invalidate(view, false);
}

namespace {

bool IsWordCell(const CSentence& run, int i) {
    const unsigned char c = CellByte(run.Text, i);
    if (run.Text.data()[2 * i + 1] != 0) return false;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSpaceCell(const CSentence& run, int i) {
    return CellByte(run.Text, i) == ' ' && run.Text.data()[2 * i + 1] == 0;
}

// The cells at the front of a row that go over together, and their width
// in 0.01 mm: a Latin word whole (over runs of other formats too), or one
// cell. 0 when the row begins with an inline object or a paragraph mark.
struct Unit {
    int cells = 0;
    std::int64_t width = 0;
    bool space = false;
};

Unit FirstUnit(const CTextRow& row) {
    Unit unit;
    bool word = false;
    for (const auto& runPtr : row.Runs) {
        const CSentence& run = *runPtr;
        if (run.Format->FollowObj) return unit;
        const int n = CellCount(run);
        if (n == 0) continue;
        const MeasuringContext ctx = MeasureRun(run);
        for (int i = 0; i < n; ++i) {
            if (unit.cells == 0) {
                if (CellByte(run.Text, i) == kParagraphMark) return unit;
                word = IsWordCell(run, i);
                unit.space = IsSpaceCell(run, i);
            } else if (!word || !IsWordCell(run, i)) {
                return unit;
            }
            unit.width += CellWidth(ctx, run, i);
            ++unit.cells;
            if (!word) return unit;
        }
    }
    return unit;
}

// What the cells of a row take from its indent on, in 0.01 mm, as the
// pour counts them.
std::int64_t UsedWidth(const CTextRow& row) {
    std::int64_t used = std::int64_t{row.Runs.front()->GetLeft()} * 10;
    for (const auto& r : row.Runs) used += RunNaturalWidth100(*r);
    return used;
}

bool HoldsText(const CTextRow& row) {
    for (const auto& run : row.Runs)
        if (run->HoldsText() || run->Format->FollowObj) return true;
    return false;
}

// Moves the first `count` cells of `from` to the end of `to`.
void MoveHead(CTextRow& from, CTextRow& to, int count) {
    while (count > 0 && !from.Runs.empty()) {
        CSentence& run = *from.Runs.front();
        const int take = std::min(count, CellCount(run));
        CSentence piece;
        piece.Format = run.Format;
        piece.Text = GbkString(run.Text.bytes().substr(0, static_cast<std::size_t>(2 * take)));
        CSentence& tail = *to.Runs.back();
        if (EqualRunFormats(tail, piece)) {
            tail.Text += piece.Text;
        } else {
            auto fresh = std::make_unique<CSentence>();
            fresh->Format = run.Format;
            fresh->SingleByteHint = run.SingleByteHint;
            fresh->Text = piece.Text;
            const int left = tail.GetRight();
            fresh->SetRectRaw(left, tail.GetTop(), left, tail.GetBottom());
            fresh->SetParent(&to);
            to.Runs.push_back(std::move(fresh));
        }
        run.Text.bytes().erase(0, static_cast<std::size_t>(2 * take));
        run.PositionCache.clear();
        if (run.Text.empty()) from.Runs.erase(from.Runs.begin());
        count -= take;
    }
}

// Whether the break rules could move anything between `row` and `next` as
// they stand: a word across them, or a prohibited character at the boundary.
bool BreakRulesMayMove(const CTextRow& row, const CTextRow& next) {
    if (row.Runs.empty() || next.Runs.empty()) return false;
    const CSentence& last = *row.Runs.back();
    const CSentence& first = *next.Runs.front();
    if (last.Format->FollowObj || first.Format->FollowObj) return false;
    if (last.Text.size() < 2 || first.Text.size() < 2) return false;
    const int n = CellCount(last);
    const unsigned char a0 = CellByte(last.Text, n - 1);
    const unsigned char a1 = static_cast<unsigned char>(last.Text.data()[2 * n - 1]);
    const unsigned char b0 = CellByte(first.Text, 0);
    const unsigned char b1 = static_cast<unsigned char>(first.Text.data()[1]);
    return (IsWordCell(last, n - 1) && IsWordCell(first, 0)) || IsLineStartProhibited(b0, b1) ||
           IsLineEndProhibited(a0, a1);
}

std::size_t TextBytes(const CTextRow& row) {
    std::size_t n = 0;
    for (const auto& run : row.Runs) n += run->Text.size();
    return n;
}

std::unique_ptr<CTextRow> CopyRow(const CTextRow& row) {
    std::unique_ptr<CBasicObj> copy = row.Clone();
    return std::unique_ptr<CTextRow>(static_cast<CTextRow*>(copy.release()));
}

}  // namespace

CTextObj* PullBackIntoFrame(CTextObj& frame, CTableView* view, int flag, std::size_t* removed) {
    if (removed) *removed = 0;
    CTextObj* next = NextBodyFrame(frame, false);
    if (!next) return nullptr;
    const std::size_t nextRows = next->Content.Rows.size();
    auto& rows = frame.Content.Rows;
    const TextObjFormat& of = frame.Content.ObjFormat;
    const std::int64_t bottom = std::int64_t{frame.GetSize().cy} - of.TopMargin;
    bool changed = false;
    // Whole rows while they fit. Rows laid out here again can take less room
    // than they took in the frame they came from (a wider frame, rows that
    // join the last one), so this goes on while a round brings text over.
    for (int round = 0; round < 1000; ++round) {
        const int used = rows.empty() ? of.TopMargin : rows.back()->GetBottom();
        const std::int64_t space = bottom - used;
        if (space <= 0) break;
        const int before = static_cast<int>(rows.size());
        // Laying out from row `before` leaves the rows above its last one.
        const std::size_t from = static_cast<std::size_t>(std::max(before - 1, 0));
        std::size_t bytesBefore = 0;
        for (std::size_t i = from; i < rows.size(); ++i) bytesBefore += TextBytes(*rows[i]);
        frame.PullRowsFromNext(view, static_cast<int>(std::min<std::int64_t>(space, 1 << 30)));
        if (static_cast<int>(rows.size()) <= before) break;
        changed = true;
        frame.Reflow(view, before, flag | kReflowNoPull);
        std::size_t bytesAfter = 0;
        for (std::size_t i = from; i < rows.size(); ++i) bytesAfter += TextBytes(*rows[i]);
        if (bytesAfter <= bytesBefore) break;
    }

    // Then the next frame's first row gives what fits at the end of this
    // frame's last row, word by word, and the break rules hold between the
    // two as between rows of one frame (rows laid out again above may end
    // where the text ran out rather than where a row was full). Worked out on
    // copies: most often the rules take back what would come over, and then
    // nothing changes.
    CTextObj* source = NextBodyFrame(frame, false);
    bool movedCells = false;
    if (source && !rows.empty() && !rows.back()->Wrapped && !source->Content.Rows.empty()) {
        CTextRow& last = *rows.back();
        CTextRow& first = *source->Content.Rows.front();
        const std::int64_t width = std::int64_t{LayoutTextWidth(frame)} * 10;
        const Unit unit = first.Runs.empty() ? Unit{} : FirstUnit(first);
        const bool pulls = unit.cells > 0 && (unit.space || UsedWidth(last) + unit.width <= width);
        if (!StartsParagraph(first) && !last.Runs.empty() && HoldsText(last) &&
            (pulls || BreakRulesMayMove(last, first))) {
            auto& theirs = source->Content.Rows;
            std::unique_ptr<CTextRow> a = CopyRow(last), b = CopyRow(first);
            std::size_t consumed = 0;  // the next frame's rows taken whole
            std::int64_t used = UsedWidth(*a);
            for (Unit u = unit; u.cells > 0; u = FirstUnit(*b)) {
                // A space that does not fit hangs at the row end, as in the pour.
                if (!u.space && used + u.width > width) break;
                MoveHead(*b, *a, u.cells);
                used += u.width;
                if (!b->Runs.empty()) continue;
                // A row taken whole: the paragraph goes on in the row after it.
                ++consumed;
                if (consumed >= theirs.size() || StartsParagraph(*theirs[consumed])) break;
                b = CopyRow(*theirs[consumed]);
            }
            if (!b->Runs.empty() && consumed < theirs.size() && !StartsParagraph(*b))
                corvane::ApplyBreakRules(*a, *b);
            if (TextBytes(*a) != TextBytes(last)) {
                a->SetRectRaw(last.GetRect());
                a->SetParent(&frame);
                a->RelinkRuns();
                rows.back() = std::move(a);
                // An emptied copy stands for a row already counted as taken.
                if (consumed < theirs.size() && !b->Runs.empty()) {
                    b->SetRectRaw(theirs[consumed]->GetRect());
                    b->SetParent(source);
                    b->RelinkRuns();
                    theirs[consumed] = std::move(b);
                }
                theirs.erase(theirs.begin(),
                             theirs.begin() + static_cast<std::ptrdiff_t>(consumed));
                movedCells = true;
            }
        }
    }
    if (movedCells) frame.ArrangeRows(view, flag, static_cast<int>(rows.size()));
    if (removed && source == next && source->Content.Rows.size() <= nextRows)
        *removed = nextRows - source->Content.Rows.size();
    return (changed || movedCells) ? source : nullptr;
}

}  // namespace corvane
