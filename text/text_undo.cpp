/*
 * Makes text edits reversible in two ways. A free text object is cloned whole before the edit, and
 * its rows and formats are later put back from the clone. Body text, which runs on through several
 * frames, is recorded by absolute byte positions counted over the frames in order. TextEditUndo
 * brackets a content edit: it is built before the text changes, and for body text Commit must
 * follow once the new text stands. Each Apply also records the opposite change through the
 * manager, so the same code serves undo and redo, and it returns false when its target no longer
 * fits.
 */
#include "text/text_undo.h"

#include <algorithm>

#include "document/object_view.h"
#include "document/table_page.h"
#include "document/work_form.h"
#include "text/break_rules.h"
#include "text/line_layout.h"
#include "text/text_model.h"

namespace corvane {

UndoManager* UndoManagerOf(CTableView* view) {
    ObjectView* v = ObjectViewOf(view);
    return v ? v->ViewUndoManager() : nullptr;
}

// ---------------------------------------------------------- snapshots

namespace {
// Ownership moves to the typed pointer only after the cast has succeeded; a clone of another type
// is still owned by `c` and is freed on return.
std::unique_ptr<CTextObj> CloneText(const CTextObj& obj) {
    std::unique_ptr<CBasicObj> c = obj.Clone();
    auto* t = dynamic_cast<CTextObj*>(c.get());
    if (!t) return nullptr;
    c.release();
    return std::unique_ptr<CTextObj>(t);
}
// The object must still name the parent it had when recorded, and an ordinary parent must still
// list it as a child. Without a parent there is no list to search, so the first test decides.
bool StillThere(const CBasicObj* object, const CBasicObj* parent) {
    if (!object) return false;
    if (object->GetParent() != parent) return false;
    if (!parent) return true;
    // Body frames and page objects are children of their parent.
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetChild(i) == object) return true;
    if (const auto* page = dynamic_cast<const CTablePage*>(parent)) {
        (void)page;
        return true;  // frames of a page are not its children
    }
    return false;
}
}  // namespace

CUndoTextObj::CUndoTextObj(CTableView* view, CTextObj& object)
    : view_(view),
      object_(&object),
      parent_(object.GetParent()),
      caret_(object.Caret),
      anchor_(object.Anchor),
      copy_(CloneText(object)) {}

bool CUndoTextObj::Apply(UndoManager& manager) {
    // Nothing has been recorded or changed at this point, so a missing copy or a displaced object
    // fails without touching the text. The manager then empties both lists.
    if (!copy_ || !StillThere(object_, parent_)) return false;
    // Captures the present content, caret and anchor before the first overwrite below. The
    // manager's current mode sends it to the redo list during an undo and to the undo list during
    // a redo.
    manager.Record(std::make_unique<CUndoTextObj>(view_, *object_));
    object_->Content = copy_->Content.Clone(object_);
    object_->DefaultFormat = copy_->DefaultFormat;
    object_->DefaultPara = copy_->DefaultPara;
    // The old anchor may name rows that were just replaced, so no selection stands while the new
    // rows are laid out. The saved caret and anchor belong to the restored rows and are set after
    // Reflow.
    object_->Anchor = TextPos::None();
    object_->Reflow(view_, 0, 0);
    object_->Caret = caret_;
    object_->Anchor = anchor_;
    // The rows are fresh clones, so the caret's row has to be fetched again by index.
    object_->CaretRow = object_->GetRow(caret_.Row);
    object_->Invalidate(view_, false);
    object_->UpdateCaret(view_);
    return true;
}

void RecordTextSnapshot(CTableView* view, CTextObj& obj) {
    if (obj.GetTextFlowIndex() >= 0) return;
    UndoManager* m = UndoManagerOf(view);
    if (!m) return;
    try {
        m->Record(std::make_unique<CUndoTextObj>(view, obj));
    } catch (const std::bad_alloc&) {
        // The edit goes on without an undo record.
    }
}

// ------------------------------------------------------ body positions

CWorkForm* BodyWorkForm(const CTextObj& frame) {
    const CTablePage* page = frame.GetPageRef();
    return page ? page->Owner : nullptr;
}

std::vector<CTextObj*> BodyTextFrames(const CWorkForm& form) {
    std::vector<CTextObj*> out;
    for (int i = 0; i < form.BodyTextCount(); ++i)
        if (auto* t = dynamic_cast<CTextObj*>(form.GetBodyText(i))) out.push_back(t);
    return out;
}

namespace {
// (Per thread: set for the length of one call by BodyPrefixHint, keyed by its frame.)
thread_local const CTextObj* g_hintFrame = nullptr;
thread_local int g_hintBytes = 0;
}  // namespace

// The previous hint is saved and the destructor puts it back, so hints can nest as long as they
// end in the reverse order of their making. A negative byte count switches the shortcut off.
BodyPrefixHint::BodyPrefixHint(const CTextObj* frame, int bytes)
    : savedFrame_(g_hintFrame), savedBytes_(g_hintBytes) {
    g_hintFrame = frame;
    g_hintBytes = bytes;
}

BodyPrefixHint::~BodyPrefixHint() {
    g_hintFrame = savedFrame_;
    g_hintBytes = savedBytes_;
}

// With frames of 10 and 20 bytes, byte 6 of the second is 10 + 6 = 16. A matching hint answers
// without looking at the list at all. A negative byte counts as the start of the frame.
int AbsoluteBodyByte(const std::vector<CTextObj*>& frames, const CTextObj& frame, int byte) {
    if (g_hintFrame == &frame && g_hintBytes >= 0) return g_hintBytes + std::max(byte, 0);
    int s = 0;
    for (CTextObj* f : frames) {
        if (f == &frame) return s + std::max(byte, 0);
        s += f->TotalBytes();
    }
    return -1;
}

// With frames of 10 and 20 bytes, position 10 gives the first frame at 10, and 11 gives the second
// at 1. Positions past the end give the last frame's end, and negative ones the first frame's
// start.
std::pair<CTextObj*, int> BodyFrameAt(const std::vector<CTextObj*>& frames, int absolute) {
    if (frames.empty()) return {nullptr, 0};
    int s = 0;
    for (CTextObj* f : frames) {
        const int n = f->TotalBytes();
        if (absolute <= s + n) return {f, std::max(absolute - s, 0)};
        s += n;
    }
    return {frames.back(), frames.back()->TotalBytes()};
}

namespace {
// The first frame whose text ends after `absolute` (for insertions into an
// empty stretch, the frame holding the position).
void RelayoutFrom(CTableView* view, CTextObj& f, int row) {
    // A negative row, as in TextPos::None, lays the frame out from its first row.
    f.Reflow(view, std::max(row, 0), 0);
    f.Invalidate(view, false);
}

// Cuts [from, to) out of the body text as rows, frame by frame.
// *held receives the bytes of paragraph marks the cut left at `from` to hold
// an emptied first paragraph.
std::vector<std::unique_ptr<CTextRow>> CutBody(CTableView* view,
                                               const std::vector<CTextObj*>& frames, int from,
                                               int to, int* held) {
    std::vector<std::unique_ptr<CTextRow>> out;
    int s = 0;
    for (CTextObj* f : frames) {
        const int n = f->TotalBytes();
        // Clips the absolute range to this frame and makes it local: with frames of 10 and 20
        // bytes, [6, 14) becomes [6, 10) in the first and [0, 4) in the second. A frame outside
        // the range gets a >= b.
        const int a = std::max(from, s) - s, b = std::min(to, s + n) - s;
        if (a < b) {
            auto rows = f->SelectedCells(a, b);
            for (auto& r : rows) {
                // A piece continuing a paragraph joins the previous piece.
                if (!out.empty() && !r->Runs.empty() &&
                    !r->Runs.front()->StartsWithParagraphMark()) {
                    for (auto& run : r->Runs) out.back()->Runs.push_back(std::move(run));
                    out.back()->RelinkRuns();
                } else {
                    out.push_back(std::move(r));
                }
            }
        }
        s += n;
    }
    // Delete from the last frame back so that earlier positions stay valid.
    s = 0;
    // The cuts are all worked out before the first deletion, because deleting changes the
    // TotalBytes values they are computed from.
    std::vector<std::pair<CTextObj*, std::pair<int, int>>> cuts;
    for (CTextObj* f : frames) {
        const int n = f->TotalBytes();
        const int a = std::max(from, s) - s, b = std::min(to, s + n) - s;
        if (a < b) cuts.push_back({f, {a, b}});
        s += n;
    }
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        // Compares the real length after the cut with the expected one. If 4 of 10 bytes are cut
        // and 8 remain instead of 6, a 2-byte mark was left and *held grows by 2.
        const int before = it->first->TotalBytes();
        it->first->DeleteRange(view, it->second.first, it->second.second);
        // A paragraph mark that holds an emptied first paragraph.
        if (held)
            *held += it->first->TotalBytes() - (before - (it->second.second - it->second.first));
    }
    return out;
}
}  // namespace

// --------------------------------------------------------- body formats

void SetCharFormatRange(CTextObj& obj, int from, int to, const CharFormat& format) {
    if (obj.Content.Rows.empty()) return;
    const int total = obj.TotalBytes();
    // Cells are two bytes wide, so an odd index is rounded down to the start of its cell: 5
    // becomes 4.
    from = std::clamp(from, 0, total) & ~1;
    to = std::clamp(to, 0, total) & ~1;
    if (from >= to) return;
    int s = 0, first = -1, last = -1;
    for (int r = 0; r < obj.RowCount(); ++r) {
        CTextRow& row = *obj.Content.Rows[static_cast<std::size_t>(r)];
        std::vector<std::unique_ptr<CSentence>> runs;
        bool touched = false;
        for (auto& run : row.Runs) {
            const int len = run->TextLength();
            // The range is clipped to this run before `s` moves on. For a 10-byte run and the
            // range [4, 8), the run is replaced by the pieces [0, 4), [4, 8) and [8, 10), and only
            // the middle one gets the new format.
            const int a = std::max(from, s) - s, b = std::min(to, s + len) - s;
            s += len;
            if (a >= b) {
                runs.push_back(std::move(run));
                continue;
            }
            touched = true;
            if (a > 0) runs.push_back(RunPiece(*run, 0, a));
            auto mid = RunPiece(*run, a, b);
            // Assigning the format replaces all its fields, so the inline object is taken out
            // first and put back afterwards; otherwise the cells would lose it.
            std::unique_ptr<CBasicObj> follow = std::move(mid->Format.Edit().FollowObj);
            mid->Format = format;
            mid->Format.Edit().FollowObj = std::move(follow);
            mid->PositionCache.clear();
            runs.push_back(std::move(mid));
            if (b < len) runs.push_back(RunPiece(*run, b, len));
        }
        row.Runs = std::move(runs);
        row.RelinkRuns();
        if (touched) {
            if (first < 0) first = r;
            last = r;
        }
    }
    // Only rows from the first to the last one touched can have new equal neighbours, so merging
    // is limited to them.
    if (first >= 0) obj.MergeRuns(first, last);
}

CUndoBodyFormat::CUndoBodyFormat(CTableView* view, CWorkForm& form, int from, int to)
    : view_(view), form_(&form), from_(std::min(from, to)), to_(std::max(from, to)) {
    const auto frames = BodyTextFrames(form);
    int s = 0;
    for (CTextObj* f : frames) {
        for (int r = 0; r < f->RowCount(); ++r) {
            const CTextRow& row = *f->GetRow(r);
            const int rowStart = s;
            int rowLen = 0;
            for (const auto& run : row.Runs) rowLen += run->TextLength();
            // Whole paragraphs: every row that meets [from, to], and its paragraph.
            const bool meets = rowStart <= to_ && rowStart + rowLen >= from_;
            if (meets) rows_.push_back(CUndoRowAttribData{rowStart, row.Para});
            for (const auto& run : row.Runs) {
                const int len = run->TextLength();
                const int a = std::max(from_, s), b = std::min(to_, s + len);
                if (a < b) {
                    CUndoSenAttribData d{a, b, run->Format};
                    // The record keeps formatting only. When it is applied, SetCharFormatRange
                    // retains the inline object the cells then carry.
                    d.Format.FollowObj.reset();
                    runs_.push_back(std::move(d));
                }
                s += len;
            }
        }
    }
}

bool CUndoBodyFormat::Apply(UndoManager& manager) {
    auto frames = BodyTextFrames(*form_);
    if (frames.empty()) return false;
    // The new record reads the current formats of the same range in its constructor, so it has to
    // be made before the loops below change them.
    manager.Record(std::make_unique<CUndoBodyFormat>(view_, *form_, from_, to_));
    std::vector<CTextObj*> changed;
    for (const CUndoSenAttribData& d : runs_) {
        int s = 0;
        for (CTextObj* f : frames) {
            const int n = f->TotalBytes();
            const int a = std::max(d.Start, s) - s, b = std::min(d.End, s + n) - s;
            if (a < b) {
                SetCharFormatRange(*f, a, b, d.Format);
                if (std::find(changed.begin(), changed.end(), f) == changed.end())
                    changed.push_back(f);
            }
            s += n;
        }
    }
    for (const CUndoRowAttribData& d : rows_) {
        int s = 0;
        bool done = false;
        for (CTextObj* f : frames) {
            for (int r = 0; r < f->RowCount() && !done; ++r) {
                const int len = f->RowBytes(r);
                // Matches the row that starts at the position or contains it. The equality test is
                // needed for a row without bytes, which contains no position.
                if (s == d.Position || (d.Position > s && d.Position < s + len)) {
                    f->Content.Rows[static_cast<std::size_t>(r)]->Para = d.Format;
                    MarkRowsChanged(*f);
                    if (std::find(changed.begin(), changed.end(), f) == changed.end())
                        changed.push_back(f);
                    done = true;
                }
                s += len;
            }
            if (done) break;
        }
    }
    // Layout waits until all formats are in place, so each changed frame is laid out once, however
    // many runs and rows were restored in it.
    for (CTextObj* f : changed) RelayoutFrom(view_, *f, 0);
    return true;
}

void RecordBodyFormatUndo(CTableView* view, CWorkForm& form, int from, int to) {
    UndoManager* m = UndoManagerOf(view);
    if (!m || from < 0 || to < 0) return;
    try {
        m->Record(std::make_unique<CUndoBodyFormat>(view, form, from, to));
    } catch (const std::bad_alloc&) {
    }
}

// --------------------------------------------------------- body content

CUndoBodyText::CUndoBodyText(CTableView* view, CWorkForm& form, int start,
                             std::vector<std::unique_ptr<CTextRow>> removed, int inserted,
                             int caret)
    : view_(view),
      form_(&form),
      start_(start),
      removed_(std::move(removed)),
      inserted_(inserted),
      caret_(caret) {}

bool CUndoBodyText::Apply(UndoManager& manager) {
    auto frames = BodyTextFrames(*form_);
    if (frames.empty()) return false;
    int total = 0;
    for (CTextObj* f : frames) total += f->TotalBytes();
    // The inserted bytes must still lie within the body text. The check comes before the cut, so a
    // record that does not fit changes nothing.
    if (start_ < 0 || start_ + inserted_ > total) return false;
    int held = 0;
    std::vector<std::unique_ptr<CTextRow>> taken =
        CutBody(view_, frames, start_, start_ + inserted_, &held);
    // For the opposite record the roles swap. If an edit at 10 replaced 4 bytes by 6, undo cuts
    // [10, 16) and records those rows as removed, 4 bytes as inserted and 16 as the caret.
    int removedBytes = 0;
    for (const auto& r : removed_)
        for (const auto& run : r->Runs) removedBytes += run->TextLength();
    auto [frame, local] = BodyFrameAt(frames, start_);
    const int caretNow = caret_;
    // Applied in turn, the opposite record leaves the caret after the text
    // it puts back, where this edit had left it.
    manager.Record(std::make_unique<CUndoBodyText>(view_, *form_, start_, std::move(taken),
                                                   removedBytes, start_ + inserted_));
    if (!removed_.empty() && frame) {
        std::vector<std::unique_ptr<CTextRow>> rows;
        for (const auto& r : removed_)
            rows.push_back(std::unique_ptr<CTextRow>(static_cast<CTextRow*>(r->Clone().release())));
        // Clones go in, so this record keeps its own rows. They are inserted behind any holding
        // mark, which therefore still stands at `local` when it is deleted next.
        frame->InsertRows(view_, local + held, std::move(rows));
        // The text put back fills the paragraph again: the holding mark goes.
        if (held > 0) frame->DeleteRange(view_, local, local + held);
    } else if (held > 0 && frame) {
        frame->DeleteRange(view_, local, local + held);
    }
    if (frame) {
        const int row = frame->PosFromByteIndex(local).Row;
        RelayoutFrom(view_, *frame, row);
    }
    // The caret where it stood before the edit (the frame that now holds it).
    frames = BodyTextFrames(*form_);
    // The frame list was built again after layout, and the caret's absolute position is resolved
    // against it, so the caret may land in another frame than the edit.
    auto [cf, cb] = BodyFrameAt(frames, caretNow);
    if (cf) {
        cf->Anchor = TextPos::None();
        cf->SetCaretByte(cb);
        cf->UpdateCaret(view_);
    }
    manager.BodyCaretRestored(caretNow);
    return true;
}

TextEditUndo::TextEditUndo(CTableView* view, CTextObj& obj, int from, int to)
    : view_(view), obj_(&obj) {
    UndoManager* m = UndoManagerOf(view);
    if (!m) return;
    // The snapshot is complete at this point and active_ stays false, so a later Commit does
    // nothing for a free text object.
    if (obj.GetTextFlowIndex() < 0) {
        RecordTextSnapshot(view, obj);
        return;
    }
    form_ = BodyWorkForm(obj);
    if (!form_) return;
    try {
        const auto frames = BodyTextFrames(*form_);
        if (from > to) std::swap(from, to);
        // One walk over the frames before this one serves both positions.
        start_ = AbsoluteBodyByte(frames, obj, from);
        if (start_ < 0) return;
        // start_ less `from` is the number of bytes before this frame. If the frame begins at 10,
        // with `from` 4 and the caret at byte 8, start_ is 14 and the caret is 14 - 4 + 8 = 18.
        caret_ = start_ - std::max(from, 0) + std::max(obj.ByteIndex(obj.Caret), 0);
        removed_ = obj.SelectedCells(from, to);
        // Read before the edit, since by the time of Commit the edit may have set the flag.
        wasModified_ = m->DocumentModified();
        active_ = true;
    } catch (const std::bad_alloc&) {
        active_ = false;
    }
}

void TextEditUndo::Commit(int insertedBytes) {
    if (!active_) return;
    // Cleared first, so a second Commit records nothing; removed_ is moved away below.
    active_ = false;
    UndoManager* m = UndoManagerOf(view_);
    if (!m || !form_) return;
    int removed = 0;
    for (const auto& r : removed_)
        for (const auto& run : r->Runs) removed += run->TextLength();
    // An edit that changed no bytes leaves no record, and so does not empty the redo list.
    if (removed == 0 && insertedBytes == 0) return;
    m->RecordWithModified(std::make_unique<CUndoBodyText>(
                              view_, *form_, start_, std::move(removed_), insertedBytes, caret_),
                          wasModified_);
}

}  // namespace corvane
