#include "text/body_flow.h"

#include <algorithm>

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
    row.FirstRun = row.Runs.empty() ? nullptr : row.Runs.front().get();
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
            const int need =
                RowContentHeight(first) + (Content.Rows.empty() ? 0 : first.Para.LineSpace);
            if (need > space) break;
            space -= need;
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

CTextObj* PullBackIntoFrame(CTextObj& frame, CTableView* view, int flag, std::size_t* removed) {
    if (removed) *removed = 0;
    CTextObj* next = NextBodyFrame(frame, false);
    if (!next) return nullptr;
    const std::size_t nextRows = next->Content.Rows.size();
    auto& rows = frame.Content.Rows;
    const TextObjFormat& of = frame.Content.ObjFormat;
    const int H = frame.GetSize().cy;
    const int used = rows.empty() ? of.TopMargin : rows.back()->GetBottom();
    const int before = static_cast<int>(rows.size());
    bool changed = false;
    if (H - of.TopMargin - used > 0) {
        frame.PullRowsFromNext(view, H - of.TopMargin - used);
        if (static_cast<int>(rows.size()) > before) {
            changed = true;
            frame.Reflow(view, before, flag | kReflowNoPull);
        }
    }

    // Characters of the next frame's first row while they fit at the end of
    // this frame's last row.
    CTextObj* source = NextBodyFrame(frame, false);
    bool movedCells = false;
    while (source && !rows.empty() && !rows.back()->Wrapped && !source->Content.Rows.empty()) {
        CTextRow& last = *rows.back();
        CTextRow& first = *source->Content.Rows.front();
        if (StartsParagraph(first) || last.Runs.empty()) break;
        CSentence& run = *first.Runs.front();
        if (run.Format.FollowObj || run.Text.size() < 2) break;
        const int width = CellWidth(MeasureRun(run), run, 0);
        int natural = last.Runs.front()->GetLeft() * 10;
        for (const auto& r : last.Runs) natural += RunNaturalWidth100(*r);
        if (natural + width > LayoutTextWidth(frame) * 10) break;
        CSentence probe;
        probe.Format = run.Format;
        probe.Text = GbkString(run.Text.bytes().substr(0, 2));
        CSentence& tail = *last.Runs.back();
        if (EqualRunFormats(tail, probe)) {
            tail.Text += probe.Text;
        } else {
            auto fresh = std::make_unique<CSentence>();
            fresh->Format = run.Format;
            fresh->Text = probe.Text;
            const int left = tail.GetRight();
            fresh->SetRectRaw(left, tail.GetTop(), left, tail.GetBottom());
            fresh->SetParent(&last);
            last.Runs.push_back(std::move(fresh));
        }
        run.Text.bytes().erase(0, 2);
        RemoveEmptyRuns(first);
        if (first.Runs.empty()) source->Content.Rows.erase(source->Content.Rows.begin());
        movedCells = true;
    }
    if (movedCells) frame.ArrangeRows(view, flag, static_cast<int>(rows.size()));
    if (removed && source == next && source->Content.Rows.size() <= nextRows)
        *removed = nextRows - source->Content.Rows.size();
    return (changed || movedCells) ? source : nullptr;
}

}  // namespace corvane
