// Editing of a text object: caret and selection, typing, the editing keys,
// inserting and deleting, mouse selection with drag-and-drop, and the
// clipboard. Positions are kept as byte indexes across every change, so
// that carets stay on their characters when rows are rebuilt.
#include "text/text_edit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "document/object_view.h"
#include "text/emend.h"
#include "text/keyboard_input.h"
#include "text/line_layout.h"
#include "text/text_clipboard.h"
#include "text/text_model.h"
#include "text/text_undo.h"

namespace corvane {

namespace {

ObjectView* OV(CTableView* view) {
    return ObjectViewOf(view);
}

void MarkModified(CTableView* view) {
    if (ObjectView* v = OV(view)) v->SetDocumentModified();
}

// Without a view or a host window the key counts as up, so the editing code then behaves as if no
// modifier were held.
bool KeyDown(CTableView* view, KeyState key) {
    ObjectView* v = OV(view);
    return v && v->Host() && v->Host()->IsKeyDown(key);
}

// A missing view answers "not protected", so the checks built on this let the edit through when
// there is no document to ask.
int Protect(CTableView* view) {
    ObjectView* v = OV(view);
    return v ? v->ProtectType() : kNotProtected;
}

void SetCursorShape(CTableView* view, CursorShape shape) {
    if (ObjectView* v = OV(view); v && v->Host()) v->Host()->SetCursor(shape);
}

// Cuts the cells [from, to) (marked as deleted while revisions are marked)
// and answers the bytes that stand at `from` afterwards: the text kept
// marked, or the paragraph mark that holds an emptied first paragraph.
int CutCells(CTextObj& o, CTableView* view, int from, int to, bool marks) {
    if (marks) return DeleteRangeMarked(view, o, from, to);
    const int total = o.TotalBytes();
    // A cell is two bytes, so both ends are rounded down to a cell start. They are also put in
    // order and held within the text.
    const int a = std::clamp(std::min(from, to), 0, total) & ~1;
    const int b = std::clamp(std::max(from, to), 0, total) & ~1;
    o.DeleteRange(view, a, b);
    // Compares what remains with what should remain. If 6 of 12 bytes are cut and 8 are left, the
    // answer is 2: DeleteRange put in a paragraph mark. Callers add the answer to `from` to find
    // where the caret or new text goes.
    return o.TotalBytes() - (total - (b - a));
}

// The carets as byte indexes into the whole text, which still mean something after rows are split,
// joined or laid out anew. A negative value stands for no position.
struct Saved {
    int caret, anchor, prev;
};
// Has to run before the rows change, because ByteIndex works the number out from the present rows.
Saved SaveCarets(const CTextObj& o) {
    return {o.ByteIndex(o.Caret), o.ByteIndex(o.Anchor), o.ByteIndex(o.PrevCaret)};
}

// Lays out from `fromRow` keeping the carets on their characters.
void Relayout(CTextObj& o, CTableView* view, int fromRow) {
    const Saved s = SaveCarets(o);
    o.Reflow(view, std::max(fromRow, 0), 0);
    // Without rows there is nothing to point at: the caret goes to the zero position, and the row
    // pointer is cleared so that it does not refer to a row that is gone.
    if (o.Content.Rows.empty()) {
        o.Caret = TextPos{0, 0, 0};
        o.Anchor = o.PrevCaret = TextPos::None();
        o.CaretRow = nullptr;
        return;
    }
    // The caret passes through SetCaretByte, which also keeps it behind a paragraph mark and
    // renews CaretRow; the other two are plain positions and stay "none" if they were none.
    o.SetCaretByte(std::max(s.caret, 0));
    o.Anchor = s.anchor < 0 ? TextPos::None() : o.PosFromByteIndex(s.anchor);
    o.PrevCaret = s.prev < 0 ? TextPos::None() : o.PosFromByteIndex(s.prev);
}

// The first caret position of the object: after a leading paragraph mark.
int FirstCaretByte(const CTextObj& o) {
    // A paragraph mark is a cell of its own, two bytes, and the caret may not stand before it;
    // without a mark the text starts at 0.
    const CTextRow* row = o.GetRow(0);
    const CSentence* run = row ? row->GetRun(0) : nullptr;
    return run && run->StartsWithParagraphMark() ? 2 : 0;
}

void CopyCaretFormat(CTextObj& o) {
    // Typing continues in the format of the run at the caret. The inline object is taken out,
    // otherwise the typed text would carry the object along.
    if (const CSentence* run = o.CaretRun()) {
        o.DefaultFormat = run->Format;
        o.DefaultFormat.FollowObj.reset();
    }
}

bool Justified(const CTextObj& o, int rowIndex) {
    return RowIsJustified(o, rowIndex);
}

// Row bands for hit-testing: the row whose band holds y, else the nearest.
int RowAtY(const CTextObj& o, int y) {
    const int n = o.RowCount();
    if (n == 0) return -1;
    for (int r = 0; r < n; ++r) {
        const Rect rr = o.GetRow(r)->GetRect();
        // Testing the bottom edges alone is enough: a point above the first row gives row 0, a gap
        // between rows belongs to the row below it, and a point under the last row gives the last
        // one.
        if (y < rr.bottom) return r;
    }
    return n - 1;
}

std::unique_ptr<CTextRow> NewRow(const ParaFormat& para) {
    auto row = std::make_unique<CTextRow>();
    row->Para = para;
    return row;
}

// The ordered byte range of the selection; both ends `caret` without one.
std::pair<int, int> SelectionBytes(const CTextObj& o, int caret) {
    // GetSelection(true) gives the ends in text order, so the first number is not above the second
    // even for a selection made backwards.
    if (!o.HasSelection()) return {caret, caret};
    const auto [a, b] = o.GetSelection(true);
    return {o.ByteIndex(a), o.ByteIndex(b)};
}

int RowsBytes(const std::vector<std::unique_ptr<CTextRow>>& rows) {
    int n = 0;
    for (const auto& r : rows)
        for (const auto& run : r->Runs) n += run->TextLength();
    return n;
}

// Plain text as temporary rows (one per paragraph mark), runs split where
// Latin and wide cells meet.
std::vector<std::unique_ptr<CTextRow>> RowsFromPlainText(const GbkString& text,
                                                         const ParaFormat& para,
                                                         const CharFormat& format) {
    const std::string cells = CellsFromPlainText(text).bytes();
    std::vector<std::unique_ptr<CTextRow>> rows;
    // The runs are given one shared format, and the inline object is dropped from it so that
    // pasted or typed text does not repeat the object.
    RunFormat shared;  // one copy for every run
    shared = format;
    shared.DropInlineObject();
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
        // Both bytes are compared, because the mark's byte value could also be one half of a
        // double-byte cell.
        const bool mark = cells[i] == kMarkCellByte && cells[i + 1] == '\0';
        const bool wide = static_cast<unsigned char>(cells[i]) >= 0x80;
        // The first cell opens a row even without a mark, so text that does not begin with a line
        // break becomes the continuation of the paragraph it is inserted into.
        if (rows.empty() || mark) rows.push_back(NewRow(para));
        CTextRow& row = *rows.back();
        CSentence* cur = row.Runs.empty() ? nullptr : row.Runs.back().get();
        // The last cell of the current run decides. "ab" followed by one double-byte character
        // gives a run of 4 bytes and a second run of 2 bytes. A mark has already opened a new row,
        // so it starts a new run there.
        const bool joins =
            cur && (!cur->HoldsText() || IsWideCell(cur->Text, cur->Text.size() - 2) == wide);
        if (!joins) {
            auto run = std::make_unique<CSentence>();
            run->Format = shared;
            row.Runs.push_back(std::move(run));
            cur = row.Runs.back().get();
        }
        cur->Text.bytes().append(cells, i, 2);
    }
    // The links between runs are set once at the end, when the run list of the row no longer
    // changes.
    for (auto& r : rows) r->RelinkRuns();
    return rows;
}

}  // namespace

// ------------------------------------------------------------- helpers

int XFromOffset(const CTextObj& obj, int rowIndex, int runIndex, int offset) {
    const CTextRow* row = obj.GetRow(rowIndex);
    const CSentence* run = row ? row->GetRun(runIndex) : nullptr;
    if (!run) return 0;
    const std::vector<int> adv =
        CellAdvances(*run, Justified(obj, rowIndex), runIndex == row->RunCount() - 1);
    // The hundredths are summed first and rounded once: three cells of 125 give 375 and so 38
    // units, where rounding cell by cell would give 39. An offset past the end stops at the last
    // cell.
    int x100 = 0;
    const int cells = std::min<int>(offset / 2, static_cast<int>(adv.size()));
    for (int i = 0; i < cells; ++i) x100 += adv[static_cast<std::size_t>(i)];
    return (x100 + 5) / 10;
}

int OffsetFromX(const CTextObj& obj, int rowIndex, int runIndex, int x) {
    const CTextRow* row = obj.GetRow(rowIndex);
    const CSentence* run = row ? row->GetRun(runIndex) : nullptr;
    if (!run) return 0;
    const std::vector<int> adv =
        CellAdvances(*run, Justified(obj, rowIndex), runIndex == row->RunCount() - 1);
    // The reverse of XFromOffset: x is brought to the unit of the advances, ten to one, so no
    // precision is lost in the comparisons.
    const int x100 = x * 10;
    // A leading mark is stepped over before the search, so a click at the far left lands behind
    // it.
    int cell = run->StartsWithParagraphMark() ? 1 : 0;
    int pos = 0;
    for (int i = 0; i < cell && i < static_cast<int>(adv.size()); ++i)
        pos += adv[static_cast<std::size_t>(i)];
    const int count = std::min<int>(run->TextLength() / 2, static_cast<int>(adv.size()));
    for (; cell < count; ++cell) {
        const int w = adv[static_cast<std::size_t>(cell)];
        // The middle of a cell decides. With cells 200 wide, x = 9 (90) stays at offset 0, while x
        // = 10 (100) is exactly the middle and goes on to offset 2.
        if (pos + w / 2 > x100) break;
        pos += w;
    }
    return std::min(cell * 2, run->TextLength());
}

// Sorts cells for selecting a word by double click. Letters and digits are different classes, so
// "abc12" falls into two words; a double-byte cell is Other.
CellClass ClassOfCell(unsigned char c, unsigned char second) {
    if (second != 0 || c >= 0x80) return CellClass::Other;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CellClass::Letter;
    if (c >= '0' && c <= '9') return CellClass::Digit;
    if (c == ' ') return CellClass::Space;
    return CellClass::Other;
}

// ----------------------------------------------------------- positions

bool CTextObj::IsEditing() const {
    // A body text frame takes part in editing even when it is not the active object, so the checks
    // at the start of the editing methods let it through.
    return IsActive() || IsBodyTextFrame(*this);
}

void CTextObj::SetCaretByte(int byteIndex) {
    if (Content.Rows.empty()) {
        Caret = TextPos{0, 0, 0};
        CaretRow = nullptr;
        return;
    }
    const int total = TotalBytes();
    // Odd or out-of-range indexes are accepted: 7 becomes 6, a negative one 0, and one past the
    // end the end of the text.
    byteIndex = std::clamp(byteIndex, 0, total) & ~1;
    // Keeps the caret out of the place before the very first paragraph mark: with a mark at the
    // start, index 0 becomes 2.
    if (byteIndex < FirstCaretByte(*this)) byteIndex = FirstCaretByte(*this);
    Caret = PosFromByteIndex(byteIndex);
    // Never before the paragraph mark of a row that starts a paragraph.
    if (const CTextRow* row = GetRow(Caret.Row))
        if (Caret.Run == 0 && Caret.Offset == 0)
            if (const CSentence* run = row->GetRun(0); run && run->StartsWithParagraphMark())
                Caret.Offset = 2;
    // CaretRow is a plain pointer to a row, so it is looked up again with each placement; rows may
    // have been rebuilt since the last one. Code that sets Caret directly has to renew it as well.
    CaretRow = GetRow(Caret.Row);
}

TextPos CTextObj::PosFromPoint(CTableView*, Point point) const {
    // The point is in the coordinates of the object's own rectangle. Rows are measured from the
    // object's corner and runs from the row's left edge, so an offset is taken off at each level.
    if (Content.Rows.empty()) return TextPos{0, 0, 0};
    const Rect me = GetRect().Normalized();
    const int x = point.x - me.left, y = point.y - me.top;
    const int r = RowAtY(*this, y);
    const CTextRow& row = *GetRow(r);
    if (row.Runs.empty()) return TextPos{r, 0, 0};
    const int xr = x - row.GetRect().left;
    int k = 0;
    for (; k < row.RunCount(); ++k) {
        const CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
        // The first run that ends to the right of the point wins; a point left of the row
        // therefore falls into run 0, and OffsetFromX then gives its first place.
        if (xr < run.GetRect().right) break;
    }
    // To the right of the last run the position is the end of that run, so a click in the empty
    // space beside a line goes to the line's end.
    if (k >= row.RunCount()) {
        k = row.RunCount() - 1;
        return TextPos{r, k, row.Runs[static_cast<std::size_t>(k)]->TextLength()};
    }
    const CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
    int off = OffsetFromX(*this, r, k, xr - run.GetRect().left);
    if (k == 0 && off == 0 && run.StartsWithParagraphMark()) off = std::min(2, run.TextLength());
    return TextPos{r, k, off};
}

Point CTextObj::PointFromPos(const TextPos& pos) const {
    // Gives the top of the row at the position's x, not the top of the character. Without such a
    // row, as in an empty object, it is the corner inside the left and top margins, where the
    // first character would go.
    const Rect me = GetRect().Normalized();
    const CTextRow* row = GetRow(pos.Row);
    if (!row)
        return Point{me.left + Content.ObjFormat.LeftMargin, me.top + Content.ObjFormat.TopMargin};
    const CSentence* run = row->GetRun(pos.Run);
    const Rect rr = row->GetRect();
    if (!run) return Point{me.left + rr.left, me.top + rr.top};
    return Point{
        me.left + rr.left + run->GetRect().left + XFromOffset(*this, pos.Row, pos.Run, pos.Offset),
        me.top + rr.top};
}

void CTextObj::UpdateCaret(CTableView* view) {
    ObjectView* v = OV(view);
    if (!v || !v->Host()) return;
    if (!IsEditing()) {
        // Height 0 and "not shown" take the caret away when the object is not being edited.
        v->Host()->SetCaret(Point{}, 0, false);
        return;
    }
    const Point p = PointFromPos(Caret);
    const CTextRow* row = GetRow(Caret.Row);
    int height = row ? row->GetRect().Height() : kInitialRowHeight;
    const Point o = AncestorOffset();
    const Point origin = v->PageOrigin(OwnerPageIndex());
    // The position is relative to the object's parent, so the offsets of the ancestors are added
    // in units before conversion, and the page's origin is added afterwards, already in pixels.
    const Point device{origin.x + v->ToDevice(p.x + o.x), origin.y + v->ToDevice(p.y + o.y)};
    // While something is selected the caret is placed but hidden; the highlighted range stands in
    // for it.
    v->Host()->SetCaret(device, v->ToDevice(height), !HasSelection());
}

void CTextObj::ClearSelection(CTableView* view, bool redraw) {
    // The range has to be invalidated while Anchor is still set, since GetSelection reads it;
    // after the reset the old highlight could no longer be found.
    if (redraw && HasSelection()) {
        const auto [a, b] = GetSelection(true);
        InvalidateRange(view, a, b);
    }
    Anchor = TextPos::None();
}

void CTextObj::InvalidateRange(CTableView* view, const TextPos& start, const TextPos& end) {
    // The two positions may come in either order. Rows are repainted whole and at the full width
    // of the object, from the top of the upper row to the bottom of the lower one; if either row
    // is missing, the whole object is repainted.
    const CTextRow* a = GetRow(std::min(start.Row, end.Row));
    const CTextRow* b = GetRow(std::max(start.Row, end.Row));
    if (!a || !b) {
        Invalidate(view, false);
        return;
    }
    const Rect me = GetRect().Normalized();
    InvalidateRect(
        view, Rect{me.left, me.top + a->GetRect().top, me.right, me.top + b->GetRect().bottom});
}

// ------------------------------------------------------ cells and rows

std::vector<std::unique_ptr<CTextRow>> CTextObj::SelectedCells(int from, int to) const {
    // Copies the cells between two byte indexes and leaves the object as it is. The ends may come
    // in either order; an empty object, a negative index or an empty range gives no rows.
    std::vector<std::unique_ptr<CTextRow>> out;
    if (Content.Rows.empty() || from < 0 || to < 0) return out;
    const int total = TotalBytes();
    from = std::min(from, total) & ~1;
    to = std::min(to, total) & ~1;
    if (from > to) std::swap(from, to);
    if (from == to) return out;
    int s = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const CTextRow& row = *GetRow(r);
        std::unique_ptr<CTextRow> piece;
        for (const auto& run : row.Runs) {
            const int len = run->TextLength();
            // The part of the run inside the range, counted from the run's start. For a run at 10
            // with 8 bytes and the range 14 to 30, a is 4 and b is 8, so its second half is
            // copied.
            const int a = std::max(from, s) - s, b = std::min(to, s + len) - s;
            s += len;
            if (a >= b) continue;
            auto part = RunPiece(*run, a, b);
            // A piece that begins with a mark starts a paragraph; other rows
            // of the source continue the paragraph of the piece before.
            if (!piece) {
                // This way a paragraph that wraps over three rows is copied as one row, and a
                // paste does not depend on where the lines happened to break.
                if (!out.empty() && !part->StartsWithParagraphMark()) {
                    out.back()->Runs.push_back(std::move(part));
                    continue;
                }
                piece = NewRow(row.Para);
            }
            piece->Runs.push_back(std::move(part));
        }
        if (piece) out.push_back(std::move(piece));
        // Later rows lie beyond the range, so the walk can stop here.
        if (s >= to) break;
    }
    for (auto& r : out) r->RelinkRuns();
    return out;
}

int CTextObj::InsertRows(CTableView*, int at, std::vector<std::unique_ptr<CTextRow>> rows) {
    // The answer is the number of bytes put in, which callers use to place the caret and to commit
    // the undo. Rows without text bytes change nothing, and the test comes before the object is
    // touched.
    const int inserted = RowsBytes(rows);
    if (inserted == 0) return 0;
    MarkRowsChanged(*this);
    // The carets are taken as byte indexes before the row is taken apart; the positions themselves
    // would be stale afterwards.
    const Saved saved = SaveCarets(*this);

    // A run waiting to be placed, with whether it opens a row and the paragraph format it would
    // bring along. The flag is read before the run is moved, because a moved-from pointer could
    // not answer.
    struct Piece {
        std::unique_ptr<CSentence> run;
        bool startsRow;
        ParaFormat para;
    };
    // What stands before the position in the split row goes to `seq`, what stands after it to
    // `tail`; the new runs go between them. The other rows of the object are not taken apart.
    std::vector<Piece> seq, tail;
    int rowIndex = 0;
    Rect rowRect;
    ParaFormat rowPara = rows.front()->Para;
    if (!Content.Rows.empty()) {
        at = std::clamp(at, 0, TotalBytes()) & ~1;
        const TextPos pos = PosFromByteIndex(at);
        rowIndex = pos.Row;
        CTextRow& row = *Content.Rows[static_cast<std::size_t>(rowIndex)];
        // Rectangle and paragraph format are copied now, since the row itself is erased before the
        // new rows are built.
        rowRect = row.GetRect();
        rowPara = row.Para;
        for (int k = 0; k < row.RunCount(); ++k) {
            auto& run = row.Runs[static_cast<std::size_t>(k)];
            auto add = [&](std::vector<Piece>& to, std::unique_ptr<CSentence> r) {
                const bool starts = r->StartsWithParagraphMark();
                to.push_back(Piece{std::move(r), starts, row.Para});
            };
            if (k < pos.Run) {
                add(seq, std::move(run));
            } else if (k > pos.Run) {
                add(tail, std::move(run));
            } else {
                // Splits the run at the position: offset 4 of 10 bytes gives 0 to 4 and 4 to 10.
                // At either end of the run one of the two pieces is left out instead of being made
                // empty.
                if (pos.Offset > 0) add(seq, RunPiece(*run, 0, pos.Offset));
                if (pos.Offset < run->TextLength())
                    add(tail, RunPiece(*run, pos.Offset, run->TextLength()));
            }
        }
        Content.Rows.erase(Content.Rows.begin() + rowIndex);
    } else {
        at = 0;
    }
    std::vector<std::unique_ptr<CTextRow>> built;
    auto place = [&](Piece& p) {
        // Runs without text are dropped unless they hold an inline object, which has to survive
        // although it has no characters.
        if (p.run->Text.empty() && !p.run->Format->FollowObj) return;
        if (built.empty() || p.startsRow) {
            // A run opens a new row if it begins with a paragraph mark; others join the row being
            // built. The first row, when it has no mark, keeps the format of the row that was
            // split, so inserting into the middle of a paragraph does not change its format.
            auto row = NewRow(built.empty() && !p.startsRow ? rowPara : p.para);
            // The first rebuilt row takes over the old rectangle and so has a place until the
            // caller lays the text out. This method itself does no layout.
            if (built.empty())
                row->SetRectRaw(rowRect.left, rowRect.top, rowRect.right, rowRect.bottom);
            row->SetParent(this);
            built.push_back(std::move(row));
        }
        built.back()->Runs.push_back(std::move(p.run));
    };
    for (auto& p : seq) place(p);
    // The first inserted row joins the part before the position and the last
    // one is followed by the part after it; a row in between that begins a
    // paragraph goes in whole.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CTextRow& r = *rows[i];
        // The first row is excluded because it may join the text before the position, and the last
        // because the tail is appended to it. Moving the rows between them whole avoids taking a
        // large paste apart run by run.
        const bool whole = i > 0 && i + 1 < rows.size() && !built.empty() && !r.Runs.empty() &&
                           r.Runs.front()->StartsWithParagraphMark();
        if (whole) {
            r.Runs.erase(std::remove_if(r.Runs.begin(), r.Runs.end(),
                                        [](const auto& run) {
                                            return run->Text.empty() && !run->Format->FollowObj;
                                        }),
                         r.Runs.end());
            r.SetParent(this);
            // From here the entry in `rows` is empty and the row belongs to `built`; the loop goes
            // on at once so that it is not used again.
            built.push_back(std::move(rows[i]));
            continue;
        }
        for (auto& run : r.Runs) {
            const bool starts = run->StartsWithParagraphMark();
            Piece p{std::move(run), starts, r.Para};
            place(p);
        }
    }
    for (auto& p : tail) place(p);
    const int count = static_cast<int>(built.size());
    // Runs were moved between rows, so their links are renewed before MergeRuns works on them.
    for (auto& r : built) r->RelinkRuns();
    Content.Rows.insert(Content.Rows.begin() + rowIndex, std::make_move_iterator(built.begin()),
                        std::make_move_iterator(built.end()));
    Empty = 0;
    // Merging is limited to the rows just built. They are where the cut and the new text may have
    // left neighbouring runs that can be joined.
    MergeRuns(rowIndex, rowIndex + count - 1);
    // Indexes beyond the insertion move with their text; one exactly at it stays in front of the
    // new text. Inserting 6 bytes at 10 leaves a caret at 10 and moves one at 14 to 20. Callers
    // that want the caret behind the insertion set it themselves.
    Saved moved = saved;
    for (int* i : {&moved.caret, &moved.anchor, &moved.prev})
        if (*i > at) *i += inserted;
    SetCaretByte(std::max(moved.caret, 0));
    Anchor = moved.anchor < 0 ? TextPos::None() : PosFromByteIndex(moved.anchor);
    PrevCaret = moved.prev < 0 ? TextPos::None() : PosFromByteIndex(moved.prev);
    return inserted;
}

int CTextObj::InsertPlainText(CTableView* view, int at, const GbkString& text,
                              const ParaFormat& para, const CharFormat& format) {
    if (text.empty()) return 0;
    std::vector<std::unique_ptr<CTextRow>> rows = RowsFromPlainText(text, para, format);
    if (rows.empty()) return 0;
    // A lone paragraph break, as the Return key sends it, is not recorded as an insertion, while
    // longer text is while revisions are marked.
    if (MarksRevisionsIn(view, *this) && text.bytes() != "\r") MarkRowsInserted(view, rows);
    if (rows.empty()) return 0;
    return InsertRows(view, at, std::move(rows));
}

// Removes the cells between two byte indexes for good, without a revision mark. It rebuilds the
// run lists but does no layout, and it ends with the caret at the start of the range and no
// selection.
void CTextObj::DeleteRange(CTableView*, int from, int to) {
    if (Content.Rows.empty() || from < 0 || to < 0) return;
    const int total = TotalBytes();
    from = std::min(from, total) & ~1;
    to = std::min(to, total) & ~1;
    if (from > to) std::swap(from, to);
    if (from == to) return;
    MarkRowsChanged(*this);
    // The first row begins the object's first paragraph without a mark (a
    // body text frame after the first may begin inside a paragraph of the
    // frame before: there the earlier frame holds that paragraph's caret).
    const CTextRow& first = *Content.Rows.front();
    const bool firstOpensParagraph = GetTextFlowIndex() <= 0 && !first.Runs.empty() &&
                                     !first.Runs.front()->StartsWithParagraphMark();
    // The format is copied before the loop, because the run it comes from may be cut away there
    // and the mark put in below needs it.
    CharFormat firstFormat;
    if (!first.Runs.empty()) firstFormat = first.Runs.front()->Format;
    firstFormat.FollowObj.reset();
    int s = 0;
    for (auto& rowPtr : Content.Rows) {
        CTextRow& row = *rowPtr;
        std::vector<std::unique_ptr<CSentence>> runs;
        for (auto& run : row.Runs) {
            const int len = run->TextLength();
            const int a = std::max(from, s) - s, b = std::min(to, s + len) - s;
            s += len;
            // The run lies outside the range, or has no cells, and is moved over unchanged.
            if (a >= b) {
                runs.push_back(std::move(run));
                continue;
            }
            // What is left of a cut run: with 10 bytes and a cut from 4 to 6 the pieces are 0 to 4
            // and 6 to 10; a run wholly inside the range leaves nothing.
            if (a > 0) runs.push_back(RunPiece(*run, 0, a));
            if (b < len) runs.push_back(RunPiece(*run, b, len));
        }
        row.Runs = std::move(runs);
        row.RelinkRuns();
    }
    // Cutting the whole text of the first paragraph leaves that paragraph
    // empty rather than letting the next one move up into its place. An
    // empty paragraph is a lone paragraph mark (a run without cells does not
    // survive a layout), so the first row then holds one, in the format of
    // the text it held; the caret stands after it. Only a range holding the
    // next paragraph's mark joins the two.
    if (firstOpensParagraph && Content.Rows.front()->Runs.empty()) {
        // Looks past rows that the cut emptied. If the first text after it starts with a mark,
        // that paragraph was not joined. With "abc" and then a paragraph "de", cutting 0 to 6 puts
        // in a mark, while cutting 0 to 8 takes the second mark too and "de" moves up.
        auto next = std::find_if(Content.Rows.begin() + 1, Content.Rows.end(),
                                 [](const auto& r) { return !r->Runs.empty(); });
        if (next != Content.Rows.end() && (*next)->Runs.front()->StartsWithParagraphMark()) {
            auto mark = std::make_unique<CSentence>();
            mark->Format = std::move(firstFormat);
            mark->SetText(ParagraphMarkCell());
            CTextRow& row = *Content.Rows.front();
            row.Runs.push_back(std::move(mark));
            row.RelinkRuns();
        }
    }
    // Empty rows go only now, because the check above needs the emptied first row still in its
    // place.
    std::erase_if(Content.Rows, [](const auto& r) { return r->Runs.empty(); });
    // With no rows left, the position, the row pointer and the selection are all reset, and the
    // object is an empty one again.
    if (Content.Rows.empty()) {
        Caret = TextPos{0, 0, 0};
        CaretRow = nullptr;
        Anchor = PrevCaret = TextPos::None();
        return;
    }
    // A cut can leave two runs of equal format side by side, so joining runs over the whole text
    // comes before the caret is placed on one of them.
    MergeRuns(0, RowCount() - 1);
    SetCaretByte(from);
    Anchor = TextPos::None();
}

// --------------------------------------------------------------- typing

void CTextObj::TypeText(CTableView* view, const GbkString& cells) {
    // Takes cells, not plain text: two bytes each, so fewer than two bytes are nothing to type.
    if (!IsEditing() || cells.size() < 2) return;
    // In a filled object the caret has to stand on an existing run; without one there is no place
    // to insert.
    if (!Content.Rows.empty() && !CaretRun()) return;
    const bool marks = MarksRevisionsIn(view, *this);
    if (marks) {
        // The default format gets a fresh history with one insertion by the current author, so the
        // typed cells carry it.
        auto history = std::make_unique<CEmendInfo>();
        ObjectView* v = OV(view);
        AddRevision(*history, v && v->Document() ? CurrentEmender(*v->Document()) : GbkString(),
                    kEmendInsertion, EmendNow());
        DefaultFormat.Emend = std::move(history);
    } else {
        // The default format is copied from the run at the caret and may have brought that run's
        // history with it; without this, new text would look like a marked revision.
        DefaultFormat.Emend.reset();
    }
    const int n = static_cast<int>(cells.size()) & ~1;
    if (Content.Rows.empty()) {
        // The undo object is made before the change, with the byte range about to be replaced;
        // Commit then tells it how many bytes stand there afterwards. The other edits in this file
        // follow the same order.
        TextEditUndo undo(view, *this, 0, 0);
        undo.Commit(InsertText(view, cells));
        return;
    }
    auto [from, to] = SelectionBytes(*this, ByteIndex(Caret));
    // Overwriting is treated like a selection of as many bytes as are typed: two cells at byte 10
    // replace 10 to 14, cut short at the end of the text.
    if (!HasSelection() && OverwriteMode(view)) to = std::min(from + n, TotalBytes());
    TextEditUndo undo(view, *this, from, to);
    Anchor = TextPos::None();
    if (to > from && !marks) {
        // The typed cells go in before the range is cut, so that typing over
        // the whole text of the first paragraph leaves it holding them.
        const int row = PosFromByteIndex(from).Row;
        const CTextRow* r = GetRow(row);
        // The cells go in with the paragraph format of the row they land in.
        const int inserted = InsertCells(from, cells, r ? r->Para : DefaultPara, DefaultFormat);
        // The old range has moved back by what was inserted: typing 4 bytes over 10 to 16 means
        // deleting 14 to 20.
        DeleteRange(view, from + inserted, to + inserted);
        SetCaretByte(from + inserted);
        Relayout(*this, view, row);
        Invalidate(view, false);
        UpdateCaret(view);
        MarkModified(view);
        undo.Commit(inserted);
        return;
    }
    int kept = 0;
    if (to > from) {
        // With revisions marked, the selected text can stay as a marked deletion; the typing then
        // goes behind the bytes that were kept, and both counts go into the undo.
        kept = DeleteRangeMarked(view, *this, from, to);
        SetCaretByte(from + kept);
    }
    const int inserted = InsertText(view, cells);
    undo.Commit(kept + inserted);
}

// ------------------------------------------------------------------ keys

EditEdge CTextObj::OnKeyDown(CTableView* view, int key) {
    // The answer tells the caller what became of the key: Done when it was handled here, Previous
    // or Next when the caret stands at the edge of a body text frame and has to leave it, Ignored
    // otherwise.
    if (!IsEditing()) return EditEdge::Ignored;
    if (!Content.Rows.empty() && !CaretRun()) return EditEdge::Ignored;
    const bool body = IsBodyTextFrame(*this);
    const bool marks = MarksRevisionsIn(view, *this);
    const bool shift = KeyDown(view, KeyState::Shift);
    EditEdge result = EditEdge::Done;
    auto deleteSelectionAndLayout = [&] {
        const auto [a, b] = GetSelection(true);
        // The positions become byte indexes before the cut, since rows and runs may be different
        // ones after it.
        const int from = ByteIndex(a), to = ByteIndex(b);
        TextEditUndo undo(view, *this, from, to);
        const int kept = CutCells(*this, view, from, to, marks);
        Anchor = TextPos::None();
        Relayout(*this, view, std::max(Caret.Row, 0));
        // Marked text stays in place and the caret goes before it. Otherwise `kept` is 0, or the 2
        // bytes of a mark that holds an emptied paragraph, and the caret goes behind that.
        SetCaretByte(marks ? from : from + kept);
        undo.Commit(kept);
        Invalidate(view, false);
        MarkModified(view);
    };
    // Deletes one cell for Backspace and Delete. `caretAfter` matters while revisions are marked,
    // when the cell remains and the caret has to end on the proper side of it.
    auto deleteCells = [&](int from, int to, int caretAfter) {
        TextEditUndo undo(view, *this, from, to);
        const int kept = CutCells(*this, view, from, to, marks);
        const int row = PosFromByteIndex(from).Row;
        Relayout(*this, view, row);
        SetCaretByte(marks ? caretAfter : from + kept);
        undo.Commit(kept);
        Invalidate(view, false);
        MarkModified(view);
    };
    switch (key) {
        case kVkBack: {
            if (Content.Rows.empty()) return EditEdge::Ignored;
            if (HasSelection()) {
                deleteSelectionAndLayout();
                break;
            }
            const int i = ByteIndex(Caret);
            // At the first caret place nothing in this object can be deleted backwards; in a body
            // text frame the caller is told to go on in the frame before.
            if (i <= FirstCaretByte(*this)) {
                if (body) return EditEdge::Previous;
                return EditEdge::Ignored;
            }
            // The cell before the caret goes. When it is merely marked, the caret still steps back
            // over it, so pressing the key again reaches the next cell.
            deleteCells(i - 2, i, i - 2);
            break;
        }
        case kVkTab:
            // Tab enters four spaces through the normal typing path, so it replaces a selection
            // and obeys overwriting like other typing.
            TypeText(view, CellsFromPlainText(GbkString::FromBytes("    ")));
            break;
        case kVkReturn: {
            // In an empty object the paragraph mark becomes the first cell, and the caret goes
            // behind it, at byte 2.
            if (Content.Rows.empty()) {
                TextEditUndo undo(view, *this, 0, 0);
                const int n = InsertCells(0, ParagraphMarkCell(), DefaultPara, DefaultFormat);
                SetCaretByte(2);
                Relayout(*this, view, 0);
                undo.Commit(n);
                Invalidate(view, false);
                MarkModified(view);
                break;
            }
            const auto [from, to] = SelectionBytes(*this, ByteIndex(Caret));
            TextEditUndo undo(view, *this, from, to);
            int kept = 0;
            if (to > from) {
                kept = CutCells(*this, view, from, to, marks);
                Anchor = TextPos::None();
                // The layout comes before the caret is read, because the row found through it
                // supplies the format for the new paragraph.
                Relayout(*this, view, 0);
            }
            SetCaretByte(from + kept);
            const int i = ByteIndex(Caret);
            const CTextRow* row = GetRow(Caret.Row);
            // The new paragraph inherits the paragraph format of the caret's row and the character
            // format of its run, without an inline object.
            const ParaFormat para = row ? row->Para : DefaultPara;
            CharFormat format = CaretRun() ? CaretRun()->Format : DefaultFormat;
            format.FollowObj.reset();
            const int n = InsertPlainText(view, i, GbkString::FromBytes("\r"), para, format);
            Anchor = TextPos::None();
            Relayout(*this, view, 0);
            // Set again from the byte index: the insertion leaves a caret at its own position in
            // front of the new mark, and Return has to end behind it.
            SetCaretByte(i + n);
            undo.Commit(kept + n);
            Invalidate(view, false);
            MarkModified(view);
            break;
        }
        case kVkShift:
            // Fixes the start of a selection as soon as Shift goes down. It returns at once, since
            // neither the caret nor its format has changed.
            if (!HasSelection()) Anchor = Caret;
            return EditEdge::Done;
        case kVkEnd:
        case kVkHome: {
            // Shift keeps Anchor (a selection from where the caret stood);
            // Ctrl goes to the start or end of the whole text.
            if (!shift) ClearSelection(view, true);
            if (shift && Anchor.IsNone()) Anchor = Caret;
            const bool ctrl = KeyDown(view, KeyState::Control);
            if (key == kVkEnd)
                ctrl ? CaretToTextEnd(view) : CaretRowEnd(view);
            else
                ctrl ? CaretToTextStart(view) : CaretRowStart(view);
            break;
        }
        case kVkLeft:
        case kVkRight:
        case kVkUp:
        case kVkDown:
            if (!shift) ClearSelection(view, true);
            if (shift && Anchor.IsNone()) Anchor = Caret;
            // The move's answer is passed on, so Previous or Next reaches the caller when the
            // caret cannot go further inside this frame.
            result = key == kVkLeft    ? CaretLeft(view)
                     : key == kVkRight ? CaretRight(view)
                     : key == kVkUp    ? CaretUp(view)
                                       : CaretDown(view);
            break;
        case kVkPrior:
        case kVkNext: {
            // A screen up or down: row by row until the caret has moved the
            // height of the window (or reached the first or last row).
            if (Content.Rows.empty()) return EditEdge::Ignored;
            if (!shift) ClearSelection(view, true);
            if (shift && Anchor.IsNone()) Anchor = Caret;
            ObjectView* v = OV(view);
            // Without a host window the height is 0, and the loop below ends after a single row.
            const int screen = v && v->Host() ? v->ToUnits(v->Host()->ClientSize().cy) : 0;
            const int startY = PointFromPos(Caret).y;
            while (true) {
                const int row = Caret.Row;
                (void)(key == kVkPrior ? CaretUp(view) : CaretDown(view));
                // The row test ends the loop at the first or last row, where the move changes
                // nothing; without it the distance might not be reached and the loop would not
                // end.
                if (Caret.Row == row || std::abs(PointFromPos(Caret).y - startY) >= screen) break;
            }
            break;
        }
        case kVkDelete: {
            if (Content.Rows.empty()) return EditEdge::Ignored;
            if (HasSelection()) {
                deleteSelectionAndLayout();
                break;
            }
            const int i = ByteIndex(Caret);
            if (i >= TotalBytes()) {
                if (body) return EditEdge::Next;
                return EditEdge::Ignored;
            }
            // A cell that is really removed lets the text close up, so the caret stays at i; a
            // cell that is merely marked is stepped over, to i + 2.
            deleteCells(i, i + 2, i + 2);
            break;
        }
        default:
            return EditEdge::Ignored;
    }
    // Reached by the cases that end in break: the next typing takes the format at the new place,
    // and the host's caret is moved there.
    CopyCaretFormat(*this);
    UpdateCaret(view);
    return result;
}

// ---------------------------------------------------------- caret moves

namespace {
// After a move: repaint what the selection gained or lost.
void AfterMove(CTextObj& o, CTableView* view, const TextPos& old) {
    // With a selection open, only the rows between the old and the new caret change their
    // highlight, so that range is enough to repaint.
    if (!o.Anchor.IsNone()) o.InvalidateRange(view, old, o.Caret);
    o.PrevCaret = old;
    o.UpdateCaret(view);
}
}  // namespace

// One step is one cell, two bytes, whether the character is Latin or double-byte. At the first
// caret place a body text frame answers Previous, so that the caller can carry the caret on.
EditEdge CTextObj::CaretLeft(CTableView* view) {
    if (Content.Rows.empty() || !CaretRun()) return EditEdge::Ignored;
    const int i = ByteIndex(Caret);
    if (i <= FirstCaretByte(*this))
        return IsBodyTextFrame(*this) ? EditEdge::Previous : EditEdge::Ignored;
    const TextPos old = Caret;
    SetCaretByte(i - 2);
    AfterMove(*this, view, old);
    return EditEdge::Done;
}

// The counterpart of CaretLeft; the end of the text gives Next in a body text frame and Ignored
// elsewhere.
EditEdge CTextObj::CaretRight(CTableView* view) {
    if (Content.Rows.empty() || !CaretRun()) return EditEdge::Ignored;
    const int i = ByteIndex(Caret);
    if (i >= TotalBytes()) return IsBodyTextFrame(*this) ? EditEdge::Next : EditEdge::Ignored;
    const TextPos old = Caret;
    SetCaretByte(i + 2);
    AfterMove(*this, view, old);
    return EditEdge::Done;
}

void CTextObj::PlaceCaretAtX(int row, int x) {
    const CTextRow* r = GetRow(row);
    if (!r) return;
    const Rect me = GetRect().Normalized();
    const Rect rr = r->GetRect();
    // Aims at the middle of the row's height, so the hit test finds this row and not its
    // neighbour. The view is not used by PosFromPoint, hence the null.
    Caret = PosFromPoint(nullptr, Point{x, me.top + (rr.top + rr.bottom) / 2});
    // The second pass through the byte index keeps the caret behind a paragraph mark and renews
    // CaretRow.
    SetCaretByte(ByteIndex(Caret));
}

EditEdge CTextObj::CaretUp(CTableView* view) {
    if (Content.Rows.empty() || !CaretRun()) return EditEdge::Ignored;
    if (Caret.Row == 0) return IsBodyTextFrame(*this) ? EditEdge::Previous : EditEdge::Ignored;
    const TextPos old = Caret;
    // x is read from the caret's present place at each step; no column is remembered from earlier
    // moves. PlaceCaretAtX expects the same coordinates that PointFromPos gives.
    PlaceCaretAtX(Caret.Row - 1, PointFromPos(Caret).x);
    AfterMove(*this, view, old);
    return EditEdge::Done;
}

EditEdge CTextObj::CaretDown(CTableView* view) {
    if (Content.Rows.empty() || !CaretRun()) return EditEdge::Ignored;
    // Covers the last row; the caret's row and x are used just as in CaretUp, one row further on.
    if (Caret.Row >= RowCount() - 1)
        return IsBodyTextFrame(*this) ? EditEdge::Next : EditEdge::Ignored;
    const TextPos old = Caret;
    PlaceCaretAtX(Caret.Row + 1, PointFromPos(Caret).x);
    AfterMove(*this, view, old);
    return EditEdge::Done;
}

void CTextObj::CaretToTextStart(CTableView* view) {
    const TextPos old = Caret;
    // Byte 0 becomes the first caret place, so the caret ends behind a leading paragraph mark.
    SetCaretByte(0);
    AfterMove(*this, view, old);
}

void CTextObj::CaretToTextEnd(CTableView* view) {
    const TextPos old = Caret;
    SetCaretByte(TotalBytes());
    AfterMove(*this, view, old);
}

void CTextObj::CaretRowStart(CTableView* view) {
    const CTextRow* row = GetRow(Caret.Row);
    if (!row || row->Runs.empty()) return;
    const TextPos old = Caret;
    // Set as a position within the row, not through a byte index: where a paragraph wraps, the end
    // of one row and the start of the next have the same index. CaretRow therefore has to be
    // renewed here by hand.
    Caret = TextPos{Caret.Row, 0, row->Runs.front()->StartsWithParagraphMark() ? 2 : 0};
    CaretRow = GetRow(Caret.Row);
    AfterMove(*this, view, old);
}

void CTextObj::CaretRowEnd(CTableView* view) {
    const CTextRow* row = GetRow(Caret.Row);
    if (!row || row->Runs.empty()) return;
    const TextPos old = Caret;
    // As in CaretRowStart the row is named directly, since the index of a wrapped row's end
    // belongs to the next row's start as well.
    Caret = TextPos{Caret.Row, row->RunCount() - 1, row->Runs.back()->TextLength()};
    CaretRow = GetRow(Caret.Row);
    AfterMove(*this, view, old);
}

// ----------------------------------------------------------------- mouse

void CTextObj::OnLButtonDown(CTableView* view, unsigned, Point point) {
    if (!IsEditing()) return;
    Selecting = 0;
    if (Content.Rows.empty()) {
        Caret = TextPos{0, 0, 0};
        Anchor = TextPos::None();
        UpdateCaret(view);
        return;
    }
    const TextPos pos = PosFromPoint(view, point);
    // A press strictly inside the selection may be the start of a drag, so the selection is kept
    // and the decision waits for the button's release. In a protected document the press simply
    // places the caret.
    if (HasSelection() && Protect(view) == kNotProtected) {
        const auto [a, b] = GetSelection(true);
        const int i = ByteIndex(pos);
        if (i > ByteIndex(a) && i < ByteIndex(b)) {
            MouseDownInSelection = 1;
            SetCursorShape(view, CursorShape::DragText);
            return;
        }
    }
    ClearSelection(view, true);
    // The new place goes through the byte index, so a click before a paragraph mark ends behind
    // it. The format is then copied, and typing continues in the style of the clicked text.
    PrevCaret = Caret;
    Caret = pos;
    SetCaretByte(ByteIndex(pos));
    CopyCaretFormat(*this);
    UpdateCaret(view);
}

void CTextObj::OnMouseMove(CTableView* view, unsigned flags, Point point) {
    if (!IsEditing() || !(flags & kMkLButton) || Content.Rows.empty()) return;
    ObjectView* v = OV(view);
    const TextPos pos = PosFromPoint(view, point);
    // While dragging, the text and the selection stay as they are; the cursor shape and a caret at
    // the drop place are the only feedback.
    if (MouseDownInSelection) {
        const auto [a, b] = GetSelection(true);
        const int i = ByteIndex(pos);
        // The edges count as inside, because dropping the text right beside itself would not move
        // it; OnLButtonUp uses the same limits.
        const bool inside = i >= ByteIndex(a) && i <= ByteIndex(b);
        if (!inside) {
            SetCursorShape(view,
                           (flags & kMkControl) ? CursorShape::CopyText : CursorShape::DragText);
            if (v && v->Host()) {
                const Point p = PointFromPos(pos);
                const CTextRow* row = GetRow(pos.Row);
                const Point o = AncestorOffset();
                const Point origin = v->PageOrigin(OwnerPageIndex());
                // Placed directly and not through UpdateCaret, which works from Caret and hides it
                // while there is a selection; here the drop place has to show.
                v->Host()->SetCaret(
                    Point{origin.x + v->ToDevice(p.x + o.x), origin.y + v->ToDevice(p.y + o.y)},
                    v->ToDevice(row ? row->GetRect().Height() : kInitialRowHeight), true);
            }
        } else if (v && v->Host()) {
            v->Host()->SetCaret(Point{}, 0, false);
        }
        return;
    }
    // After a double click the selected word is held until the button comes up, so a small
    // movement of the hand does not spoil it.
    if (WordSelected) return;
    // The first move with the button down fixes the anchor where the press put the caret; later
    // moves shift just the other end.
    if (!Selecting) {
        Anchor = Caret;
        Selecting = 1;
    }
    const TextPos old = Caret;
    SetCaretByte(ByteIndex(pos));
    if (old != Caret) InvalidateRange(view, old, Caret);
    UpdateCaret(view);
}

void CTextObj::OnLButtonUp(CTableView* view, unsigned flags, Point point) {
    // The mouse flags are cleared before the early returns, so that an interrupted drag cannot
    // leak into the next click. `dragging` keeps the old value for the rest of the method.
    WordSelected = 0;
    Selecting = 0;
    const bool dragging = MouseDownInSelection != 0;
    MouseDownInSelection = 0;
    if (!IsEditing()) return;
    if (dragging && HasSelection()) {
        SetCursorShape(view, CursorShape::IBeam);
        const TextPos pos = PosFromPoint(view, point);
        const auto [sa, sb] = GetSelection(true);
        // The three indexes are taken before the text changes, as the positions do not outlast the
        // edit.
        const int a = ByteIndex(sa), b = ByteIndex(sb), d = ByteIndex(pos);
        if (d >= a && d <= b) {
            // A click inside the selection without a drag: the caret goes there.
            ClearSelection(view, true);
            SetCaretByte(d);
            UpdateCaret(view);
            return;
        }
        if (Protect(view) != kNotProtected) return;
        // Ctrl copies; Ctrl together with Shift moves, as does a drag without keys.
        const bool copy = (flags & kMkControl) && !(flags & kMkShift);
        // A move changes the stretch from the nearer end to the further one: selection 10 to 16
        // dropped at 30 touches 10 to 30. A copy replaces nothing, so its undo range is empty and
        // stands at the drop place.
        const int lo = std::min(a, d), hi = std::max(b, d);
        TextEditUndo undo(view, *this, copy ? d : lo, copy ? d : hi);
        std::vector<std::unique_ptr<CTextRow>> rows = SelectedCells(a, b);
        const int n = b - a;
        int start = d;
        if (copy) {
            InsertRows(view, d, std::move(rows));
        } else if (d > b) {
            // With the drop place behind the selection the insertion comes first, and a and b stay
            // valid for the cut. For 10 to 16 dropped at 30 the text then begins at 30 - 6 = 24,
            // plus 2 if the cut left a paragraph mark.
            InsertRows(view, d, std::move(rows));
            start = d - n + CutCells(*this, view, a, b, false);
        } else {
            DeleteRange(view, a, b);  // d < a: the first paragraph keeps what lies before d
            InsertRows(view, d, std::move(rows));
        }
        Relayout(*this, view, 0);
        // The dropped text ends up selected, so it can be moved or formatted again at once. The
        // positions are made after the layout, which rebuilds rows.
        Anchor = PosFromByteIndex(start);
        Caret = PosFromByteIndex(start + n);
        CaretRow = GetRow(Caret.Row);
        undo.Commit(copy ? n : hi - lo);
        Invalidate(view, false);
        UpdateCaret(view);
        MarkModified(view);
        return;
    }
    if (!HasSelection()) Anchor = TextPos::None();
    UpdateCaret(view);
}

void CTextObj::OnLButtonDblClk(CTableView* view, unsigned, Point point) {
    if (!IsEditing() || Content.Rows.empty()) return;
    const TextPos pos = PosFromPoint(view, point);
    const CTextRow* row = GetRow(pos.Row);
    const CSentence* run = row ? row->GetRun(pos.Run) : nullptr;
    // Runs without text and runs that carry a SenMacro are left out, so a double click on them
    // selects nothing here.
    if (!run || !run->HoldsText() || !run->Format->SenMacro.empty()) return;
    // This is the byte index of the clicked run's first cell; the offsets found below count from
    // there.
    const int rowStart = ByteIndex(TextPos{pos.Row, pos.Run, 0});
    const int lead = run->StartsWithParagraphMark() ? 2 : 0;
    int from = lead, to = run->TextLength();
    // The search for a word's ends runs in Latin runs. In a wide run the whole run is selected,
    // apart from a leading mark.
    if (run->IsLatin()) {
        const std::string& t = run->Text.bytes();
        auto cls = [&](int off) {
            return ClassOfCell(static_cast<unsigned char>(t[off]),
                               static_cast<unsigned char>(t[off + 1]));
        };
        const int at =
            pos.Offset < run->TextLength() ? std::max(pos.Offset, lead) : run->TextLength() - 2;
        // The cell under the click sets the class, and the range grows both ways while the class
        // stays the same. In "ab 12" a click on "b" starts at 2 to 4 and ends with 0 to 4, stopped
        // by the space.
        const CellClass c = cls(at);
        from = at;
        to = at + 2;
        while (to < run->TextLength() && cls(to) == c) to += 2;
        while (from - 2 >= lead && cls(from - 2) == c) from -= 2;
    }
    ClearSelection(view, true);
    Anchor = PosFromByteIndex(rowStart + from);
    if (Anchor.Offset == run->TextLength() && Anchor.Run != pos.Run)
        Anchor = TextPos{pos.Row, pos.Run, from};
    Anchor = TextPos{pos.Row, pos.Run, from};
    Caret = TextPos{pos.Row, pos.Run, to};
    CaretRow = GetRow(Caret.Row);
    // Set together with Selecting: the following mouse moves leave the word alone, and OnLButtonUp
    // clears both.
    WordSelected = 1;
    Selecting = 1;
    InvalidateRange(view, Anchor, Caret);
    UpdateCaret(view);
}

// ------------------------------------------------------------- clipboard

void CTextObj::Copy(CTableView* view) {
    Clipboard* clipboard = ClipboardOf(view);
    if (!clipboard) return;
    // An object that is merely selected and not being edited is copied with its whole text; while
    // editing, a selection is required.
    int from = 0, to = TotalBytes();
    if (IsEditing()) {
        if (!HasSelection()) return;
        const auto [a, b] = GetSelection(true);
        from = ByteIndex(a);
        to = ByteIndex(b);
    }
    std::vector<std::unique_ptr<CTextRow>> rows = SelectedCells(from, to);
    if (rows.empty()) return;
    PutTextOnClipboard(*clipboard, rows);
}

void CTextObj::Cut(CTableView* view) {
    if (!IsEditing() || !HasSelection()) return;
    // The copy comes first, because the cells are gone or marked after the cut.
    Copy(view);
    const auto [a, b] = GetSelection(true);
    const int from = ByteIndex(a), to = ByteIndex(b);
    const bool marks = MarksRevisionsIn(view, *this);
    TextEditUndo undo(view, *this, from, to);
    const int kept = CutCells(*this, view, from, to, marks);
    Anchor = TextPos::None();
    Relayout(*this, view, 0);
    // Marked text stays and the caret goes before it; otherwise the caret follows the bytes that
    // were kept, as for the Delete key on a selection.
    SetCaretByte(marks ? from : from + kept);
    undo.Commit(kept);
    Invalidate(view, false);
    UpdateCaret(view);
    MarkModified(view);
}

void CTextObj::Paste(CTableView* view) {
    if (!IsEditing()) return;
    if (!Content.Rows.empty() && !CaretRun()) return;
    Clipboard* clipboard = ClipboardOf(view);
    if (!clipboard) return;
    // The clipboard is read before the object is touched, so an unreadable one leaves the text and
    // the selection as they were.
    ClipboardText clip = ReadClipboardText(*clipboard, PrompterOf(view), MessageCaptionOf(view));
    if (!clip.rows && !clip.plain) return;
    const bool marks = MarksRevisionsIn(view, *this);
    const auto [from, to] = SelectionBytes(*this, Content.Rows.empty() ? 0 : ByteIndex(Caret));
    TextEditUndo undo(view, *this, from, to);
    int kept = 0;
    if (to > from) {
        kept = CutCells(*this, view, from, to, marks);
        Anchor = TextPos::None();
    }
    // The new text goes behind what the cut left: the text kept as a marked deletion, or the mark
    // of an emptied first paragraph.
    const int at = from + kept;
    int n = 0;
    // Formatted rows bring their own formats. Plain text takes the paragraph format of the caret's
    // row and the default character format, as typing does.
    if (clip.rows) {
        std::vector<std::unique_ptr<CTextRow>> rows = std::move(*clip.rows);
        if (marks) MarkRowsInserted(view, rows);
        n = InsertRows(view, at, std::move(rows));
    } else {
        const CTextRow* row = GetRow(Caret.Row);
        n = InsertPlainText(view, at, *clip.plain, row ? row->Para : DefaultPara, DefaultFormat);
    }
    Anchor = TextPos::None();
    Relayout(*this, view, 0);
    // Insertion alone would leave a caret at `at` in front of the new text; this puts it behind,
    // ready for further typing.
    SetCaretByte(at + n);
    undo.Commit(kept + n);
    Invalidate(view, false);
    UpdateCaret(view);
    MarkModified(view);
}

void CTextObj::ShowContextMenu(CTableView*, Point) {
    // The text context menu belongs to the view (its menu file and modes).
}

// ------------------------------------------------------ format commands

bool CharFormatAllowed(CTableView* view, bool editing) {
    // A read-only document allows no formatting. In one for form filling it is allowed just inside
    // an object that is being edited, not on an object as a whole.
    const int p = Protect(view);
    if (p == kReadOnly) return false;
    if (p == kFormFill && !editing) return false;
    return true;
}

int ToggledWeight(int current) {
    // A weight other than 400 counts as bold, so 600 goes back to 400 in the same way as 700.
    return current == 400 ? 700 : 400;
}
int ToggledFlag(int current) {
    return current ? 0 : 1;
}
int ToggledEffect(int current, int effect) {
    // Choosing the effect that is already set turns it off; choosing a different one replaces it,
    // since a run has one effect at a time.
    return current == effect ? 0 : effect;
}

const CharFormat& CommandFormat(const CTextObj& obj) {
    // Picks the format that a toggle command looks at. While editing it is that of the first
    // selected cell, or the default format without a selection; otherwise the first run speaks for
    // the object. The reference points into the object, so it should not be kept across a change.
    if (obj.IsEditing() && !obj.Content.Rows.empty()) {
        if (obj.HasSelection()) {
            // One cell is added below because the start of a selection may lie on the border of
            // two runs; the position behind the first selected cell is sure to belong to it.
            const auto [a, b] = obj.GetSelection(true);
            // The run holding the first selected cell.
            const TextPos p = obj.PosFromByteIndex(obj.ByteIndex(a) + 2);
            if (const CTextRow* row = obj.GetRow(p.Row))
                if (const CSentence* run = row->GetRun(p.Run)) return run->Format;
        }
        return obj.DefaultFormat;
    }
    if (const CTextRow* row = obj.GetRow(0))
        if (const CSentence* run = row->GetRun(0)) return run->Format;
    return obj.DefaultFormat;
}

bool ApplyCharCommand(CTableView* view, CTextObj& obj, int id, const TextAttrValue& value) {
    const bool editing = obj.IsEditing();
    // The answer is false when protection forbids the change, and then neither the text nor the
    // undo list is touched.
    if (!CharFormatAllowed(view, editing)) return false;
    if (editing) {
        if (obj.HasSelection() && !obj.Content.Rows.empty()) {
            const auto [a, b] = obj.GetSelection(true);
            const int from = obj.ByteIndex(a), to = obj.ByteIndex(b);
            // Body text runs on through several frames, so its undo uses byte indexes into the
            // whole body; another object is saved as one snapshot. Either is recorded before the
            // format changes.
            if (IsBodyTextFrame(obj)) {
                if (CWorkForm* form = BodyWorkForm(obj)) {
                    const auto frames = BodyTextFrames(*form);
                    RecordBodyFormatUndo(view, *form, AbsoluteBodyByte(frames, obj, from),
                                         AbsoluteBodyByte(frames, obj, to));
                }
            } else {
                RecordTextSnapshot(view, obj);
            }
            // The default format changes along with the selected cells, so text typed next agrees
            // with what was just chosen.
            SetCharField(obj.DefaultFormat, id, value);
            obj.ApplyAttribute(view, from, to, id, value);
        } else {
            // Without a selection no cell changes and so no undo is recorded; the new value waits
            // for the next typed text.
            SetCharField(obj.DefaultFormat, id, value);
        }
        return true;
    }
    // Outside editing the command applies to the whole text of the object.
    RecordTextSnapshot(view, obj);
    obj.SetAttributeAll(view, id, value);
    return true;
}

bool ToggleBold(CTableView* view, CTextObj& obj) {
    // One sampled run decides for the whole selection, so mixed text becomes uniform: if the first
    // selected cell is bold, all of it goes to 400.
    return ApplyCharCommand(view, obj, kAttrWeight, ToggledWeight(CommandFormat(obj).Weight));
}
bool ToggleItalic(CTableView* view, CTextObj& obj) {
    return ApplyCharCommand(view, obj, kAttrItalic, ToggledFlag(CommandFormat(obj).Italic));
}
bool ToggleUnderLine(CTableView* view, CTextObj& obj) {
    return ApplyCharCommand(view, obj, kAttrUnderLine, ToggledFlag(CommandFormat(obj).UnderLine));
}
bool ToggleCharEffect(CTableView* view, CTextObj& obj, int effect) {
    return ApplyCharCommand(view, obj, kAttrCharEffect,
                            ToggledEffect(CommandFormat(obj).CharEffect, effect));
}

bool SelectAllText(CTableView* view, CTextObj& obj) {
    if (!obj.IsEditing() || obj.Content.Rows.empty()) return false;
    // The anchor is taken after SetCaretByte has moved the caret behind a leading paragraph mark,
    // so that first mark stays outside the selection.
    obj.SetCaretByte(0);
    obj.Anchor = obj.Caret;
    obj.SetCaretByte(obj.TotalBytes());
    obj.PrevCaret = obj.Caret;
    obj.Invalidate(view, false);
    obj.UpdateCaret(view);
    return obj.HasSelection();
}

bool ApplyParaCommand(CTableView* view, CTextObj& obj, int id, int value) {
    if (!CharFormatAllowed(view, obj.IsEditing())) return false;
    // Undo is recorded as in ApplyCharCommand. A paragraph command needs no selection, so the
    // caret then serves as both ends of the range.
    if (IsBodyTextFrame(obj)) {
        if (CWorkForm* form = BodyWorkForm(obj)) {
            const auto frames = BodyTextFrames(*form);
            auto [a, b] =
                obj.HasSelection() ? obj.GetSelection(true) : std::pair{obj.Caret, obj.Caret};
            RecordBodyFormatUndo(view, *form, AbsoluteBodyByte(frames, obj, obj.ByteIndex(a)),
                                 AbsoluteBodyByte(frames, obj, obj.ByteIndex(b)));
        }
    } else {
        RecordTextSnapshot(view, obj);
    }
    switch (id) {
        case kAttrAlignment:
            obj.SetAlignment(view, value);
            break;
        case kAttrVerAlignment:
            obj.SetVerAlignment(view, value);
            break;
        case kAttrLineSpace:
            obj.SetLineSpace(view, value);
            break;
        case kAttrFirstLineIndent:
            obj.SetFirstLineIndent(view, value);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace corvane
