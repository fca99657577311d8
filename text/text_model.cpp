// The text object model: positions and byte indexes, paragraphs and the
// selection, the character and paragraph format operations, and inserting
// cells. Every change that moves cells between runs or rows keeps Caret,
// Anchor and PrevCaret on the same characters by going through byte indexes.
#include "text/text_model.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/object_view.h"
#include "text/break_rules.h"
#include "text/line_layout.h"
#include "text/text_obj.h"

namespace corvane {

// ----------------------------------------------------------------- helpers

GbkString ParagraphMarkCell() {
    // The two bytes are listed one by one because a string built from a C literal would stop at
    // the zero byte and lose half the cell.
    return GbkString(std::string{kMarkCellByte, '\0'});
}

GbkString CellsFromPlainText(const GbkString& text) {
    std::string out;
    // Twice the input is enough for single-byte characters (1 byte becomes 2) and double-byte ones
    // (2 stay 2); a tab turns 1 byte into 8, so text full of tabs may still grow the buffer.
    out.reserve(text.size() * 2);
    AppendCellsFromPlainText(text, 0, SIZE_MAX, out);
    return GbkString(std::move(out));
}

// Converts whole characters from `from` on until `out`, counting what it already held, has
// `atLeast` bytes or the text ends. The result is the offset to pass in as the next `from`; it
// lies after a complete character, so a double-byte one is not cut. A tab can carry `out` a few
// bytes past the goal.
std::size_t AppendCellsFromPlainText(const GbkString& text, std::size_t from, std::size_t atLeast,
                                     std::string& out) {
    const std::string& in = text.bytes();
    std::size_t i = from;
    for (; i < in.size() && out.size() < atLeast; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80) {
            if (i + 1 >= in.size()) {  // a lone lead byte at the end
                // Moving to the end matters to callers that loop until the returned offset reaches
                // the text's size: stopping on the lead byte would make them ask for it again for
                // ever.
                i = in.size();
                break;
            }
            out += in[i];
            out += in[i + 1];
            // Together with the loop's own step this passes over both bytes, so a second byte
            // below 0x80 is not read as a character of its own.
            ++i;
        } else if (c == '\t') {
            for (int k = 0; k < 4; ++k) out.append({' ', '\0'});
        } else if (c == '\r' || (c >= 0x20 && c <= 0x7F)) {
            out += static_cast<char>(c);
            out += '\0';
        } else if (c == '\n') {
            // After a CR the LF adds nothing, since the CR has already given its cell. The look
            // back is into the whole input, not into `out`, so it also holds when a call resumes
            // between the CR and its LF.
            if (i > 0 && in[i - 1] != '\r') out.append({kMarkCellByte, '\0'});
        }
        // other control bytes are dropped
    }
    return std::min(i, in.size());
}

bool IsWideCell(const GbkString& cells, std::size_t byte) {
    return byte < cells.size() && static_cast<unsigned char>(cells.bytes()[byte]) >= 0x80;
}

namespace {

// Going cell by cell keeps the second byte of a double-byte cell from being compared as if it
// began one.
bool HoldsObjectCell(const std::string& cells) {
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2)
        if (cells[i] == kObjectCellByte && cells[i + 1] == '\0') return true;
    return false;
}

// A run without text that carries an inline object still counts as content, so regrouping rows
// must not drop it.
bool IsEmptyRun(const CSentence& run) {
    return run.Text.empty() && !run.Format->FollowObj;
}

void MarkModified(CTableView* view) {
    if (ObjectView* v = ObjectViewOf(view)) v->SetDocumentModified();
}

// A probe of the identifier: whether SetAttribute would set anything.
bool IsCharAttribute(int id, const TextAttrValue& value) {
    CharFormat probe;
    return SetCharField(probe, id, value);
}

// A run of a temporary row sequence, with what a row it starts carries.
struct Piece {
    std::unique_ptr<CSentence> run;
    bool startsRow = false;
    // Read only when the piece opens a row; a piece that joins an open row leaves that row's
    // format alone.
    ParaFormat para;
};

}  // namespace

// Copies the cells from `from` up to `to` into a new run with the source's format, leaving the
// source's text as it is. Offsets are clamped to the text and rounded down to whole cells: 3 and 7
// in a run of 10 bytes give bytes 2 to 6.
std::unique_ptr<CSentence> RunPiece(const CSentence& source, int from, int to) {
    auto piece = std::make_unique<CSentence>();
    piece->Format = source.Format;
    piece->SingleByteHint = source.SingleByteHint;
    from = std::clamp(from, 0, source.TextLength()) & ~1;
    to = std::clamp(to, from, source.TextLength()) & ~1;
    piece->SetText(GbkString(source.Text.bytes().substr(static_cast<std::size_t>(from),
                                                        static_cast<std::size_t>(to - from))));
    // When a run with an inline object is cut, the object goes with the piece that holds its
    // object cell and gets that piece as parent. The other pieces give up the reference, so that
    // they don't claim the same object.
    if (piece->Format->FollowObj) {
        if (HoldsObjectCell(piece->Text.bytes()))
            piece->Format->FollowObj->SetParent(piece.get());
        else
            piece->Format.Edit().FollowObj.reset();
    }
    // The piece takes the rectangle of the whole source run, not of its share; exact places have
    // to come from a later layout.
    const Rect r = source.GetRect();
    piece->SetRectRaw(r.left, r.top, r.right, r.bottom);
    return piece;
}

// The caret, anchor and previous caret as byte indexes, and back.
namespace {
// Each is the number of cell bytes before the position, or -1 for none. Such an index outlives
// splitting, merging and rewrapping, where row and run numbers do not.
struct SavedCarets {
    int caret, anchor, prev;
};
}  // namespace

// ------------------------------------------------------------------ access

CTextRow* CTextObj::GetRow(int i) const {
    if (i < 0 || i >= RowCount()) return nullptr;
    return Content.Rows[static_cast<std::size_t>(i)].get();
}

void CTextObj::ClearRows() {
    MarkRowsChanged(*this);
    Content.Rows.clear();
    Caret = TextPos{0, 0, 0};
    Anchor = TextPos::None();
    PrevCaret = TextPos::None();
    // CaretRow is a bare pointer into the rows just destroyed, so it has to be dropped with them.
    CaretRow = nullptr;
}

int CTextObj::TextWidth() const {
    const Rect r = GetRect();
    // The floor keeps the width positive when the margins eat up the object: 100 wide with margins
    // of 60 and 60 would give -20, and gives 2.
    return std::max(
        2, r.right - r.left - Content.ObjFormat.LeftMargin - Content.ObjFormat.RightMargin);
}

bool CTextObj::StartsParagraph(int row) const {
    const CTextRow* r = GetRow(row);
    if (!r) return false;
    // A row without runs counts as a paragraph of its own, so the walks in ParagraphRange stop at
    // it.
    return r->Runs.empty() || r->Runs.front()->StartsWithParagraphMark();
}

// Walks up to the nearest row that starts a paragraph, or row 0 if none does, and down to the row
// before the next start. With marks opening rows 2 and 4 only, a position in row 3 gives rows 2 to
// 3, ending after the last cell of row 3.
std::pair<TextPos, TextPos> CTextObj::ParagraphRange(const TextPos& pos) const {
    if (pos.IsNone() || !GetRow(pos.Row)) return {TextPos::None(), TextPos::None()};
    int first = pos.Row;
    while (first > 0 && !StartsParagraph(first)) --first;
    int last = pos.Row;
    while (last + 1 < RowCount() && !StartsParagraph(last + 1)) ++last;
    const CTextRow* end = GetRow(last);
    TextPos to{last, 0, 0};
    if (!end->Runs.empty()) to = {last, end->RunCount() - 1, end->Runs.back()->TextLength()};
    return {TextPos{first, 0, 0}, to};
}

bool CTextObj::HasSelection() const {
    return !Anchor.IsNone() && Anchor != Caret;
}

// Unordered, the pair is Anchor then Caret, which tells the direction of the selection. Without a
// selection both ends are the start of the text, so callers that must tell the cases apart ask
// HasSelection first.
std::pair<TextPos, TextPos> CTextObj::GetSelection(bool ordered) const {
    if (Content.Rows.empty() || !HasSelection()) return {TextPos{0, 0, 0}, TextPos{0, 0, 0}};
    if (ordered && Caret < Anchor) return {Caret, Anchor};
    return {Anchor, Caret};
}

GbkString CTextObj::RowText(int row) const {
    const CTextRow* r = GetRow(row);
    if (!r) return GbkString();
    std::string cells;
    for (const auto& s : r->Runs) cells += s->Text.bytes();
    return GbkString(std::move(cells));
}

int CTextObj::RowBytes(int row) const {
    const CTextRow* r = GetRow(row);
    if (!r) return 0;
    int n = 0;
    for (const auto& s : r->Runs) n += s->TextLength();
    return n;
}

int CTextObj::TotalBytes() const {
    int n = 0;
    for (int r = 0; r < RowCount(); ++r) n += RowBytes(r);
    return n;
}

// Adds up the rows above, the runs before it in the row and the offset, which is cut to the run's
// length. With row 0 of 10 bytes and row 1 of runs of 6 and 4, (1, 1, 2) is 10 + 6 + 2 = 18. A
// position that doesn't exist answers -1, which callers must check before using it as an index.
int CTextObj::ByteIndex(const TextPos& pos) const {
    if (pos.IsNone() || pos.Run < 0 || pos.Offset < 0) return -1;
    const CTextRow* row = GetRow(pos.Row);
    if (!row) return -1;
    const CSentence* run = row->GetRun(pos.Run);
    // A row without runs has only the position (row, 0, 0).
    if (!run && !(row->Runs.empty() && pos.Run == 0)) return -1;
    int index = 0;
    for (int r = 0; r < pos.Row; ++r) index += RowBytes(r);
    for (int k = 0; k < pos.Run; ++k) index += row->Runs[static_cast<std::size_t>(k)]->TextLength();
    return index + (run ? std::min(pos.Offset, run->TextLength()) : 0);
}

// The inverse of ByteIndex, except at borders: the end of one run and the start of the next share
// an index, and the earlier run wins. If row 0 has 10 bytes, index 10 is (0, 0, 10), so a position
// (1, 0, 0) comes back as the end of row 0.
TextPos CTextObj::PosFromByteIndex(int index) const {
    if (index < 0 || Content.Rows.empty()) return TextPos::None();
    // An odd index would point into the middle of a cell.
    index &= ~1;
    int start = 0;
    TextPos last{0, 0, 0};
    for (int r = 0; r < RowCount(); ++r) {
        const CTextRow& row = *Content.Rows[static_cast<std::size_t>(r)];
        for (int k = 0; k < row.RunCount(); ++k) {
            const int len = row.Runs[static_cast<std::size_t>(k)]->TextLength();
            if (index <= start + len) return TextPos{r, k, index - start};
            start += len;
            last = TextPos{r, k, len};
        }
    }
    return last;  // beyond the end: the end
}

CSentence* CTextObj::CaretRun() const {
    const CTextRow* row = GetRow(Caret.Row);
    return row ? row->GetRun(Caret.Run) : nullptr;
}

namespace {
SavedCarets Save(const CTextObj& o) {
    return {o.ByteIndex(o.Caret), o.ByteIndex(o.Anchor), o.ByteIndex(o.PrevCaret)};
}
void Restore(CTextObj& o, const SavedCarets& s) {
    if (o.Content.Rows.empty()) {
        o.Caret = TextPos{0, 0, 0};
        o.Anchor = o.PrevCaret = TextPos::None();
        o.CaretRow = nullptr;
        return;
    }
    // A caret that had no valid position lands at the start, whereas Anchor and PrevCaret may stay
    // None.
    o.Caret = o.PosFromByteIndex(std::max(s.caret, 0));
    o.Anchor = s.anchor < 0 ? TextPos::None() : o.PosFromByteIndex(s.anchor);
    o.PrevCaret = s.prev < 0 ? TextPos::None() : o.PosFromByteIndex(s.prev);
    // The row object may have been replaced since the save, so the pointer is looked up again.
    o.CaretRow = o.GetRow(o.Caret.Row);
}
// Lays the object out from `fromRow` and keeps the carets on their characters.
void Relayout(CTextObj& o, CTableView* view, int fromRow) {
    // The indexes must be taken before the layout moves cells between rows. If rows are handed on
    // to another frame, an index past what remains falls to the end of this object.
    const SavedCarets s = Save(o);
    o.Reflow(view, std::max(fromRow, 0), 0);
    Restore(o, s);
}
}  // namespace

// ---------------------------------------------------------- run merging

void CTextObj::MergeRuns(int firstRow, int lastRow) {
    MarkRowsChanged(*this);
    const SavedCarets saved = Save(*this);
    // Clamping also lets callers pass an empty range, such as a last row one below the first,
    // which merges nothing.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        CTextRow& row = *Content.Rows[static_cast<std::size_t>(r)];
        auto& runs = row.Runs;
        for (std::size_t i = 0; i + 1 < runs.size();) {
            CSentence& a = *runs[i];
            CSentence& b = *runs[i + 1];
            // A paragraph mark only ever begins a row.
            if (!b.StartsWithParagraphMark() && EqualRunFormats(a, b)) {
                const Rect ra = a.GetRect();
                const Rect rb = b.GetRect();
                // `i` stays put after a merge, so the grown run is compared with its next
                // neighbour and a chain of equal runs ends up as one.
                a.SetText(GbkString(a.Text.bytes() + b.Text.bytes()));
                a.SetRectRaw(ra.left, ra.top, std::max(ra.right, rb.right), ra.bottom);
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i + 1));
            } else {
                ++i;
            }
        }
        row.RelinkRuns();
    }
    Restore(*this, saved);
}

// ------------------------------------------------------ character format

const CharFormat& CTextObj::FormatSource() const {
    // While the object is edited and the caret's format is valid, DefaultFormat serves as the
    // typing format and answers for the caret; otherwise the first run speaks for the whole
    // object.
    if (Content.Rows.empty()) return DefaultFormat;
    if (IsActive() && CaretRun() && CaretFormatValid()) return DefaultFormat;
    const CSentence* first = Content.Rows.front()->GetRun(0);
    return first ? first->Format : DefaultFormat;
}

GbkString CTextObj::GetFontName(bool* isLatin) const {
    const CharFormat& f = FormatSource();
    if (isLatin) {
        // Comparing addresses tells which source FormatSource chose, so the run asked matches the
        // format returned. The first row is touched only when the format came from it, so there is
        // one.
        const CSentence* run = &f == &DefaultFormat ? CaretRun() : Content.Rows.front()->GetRun(0);
        *isLatin = run ? run->IsLatin() : false;
    }
    return f.FontName;
}

int CTextObj::GetFontHeight() const {
    const CharFormat& f = FormatSource();
    const int h = FontSizeHeight(f.FontNum);
    // Integer arithmetic rounds down: a height of 42 becomes 31.
    return f.SenType != 0 ? h * 75 / 100 : h;
}

void CTextObj::SetSelectionMacro(CTableView* view, const GbkString& text) {
    if (!IsActive() || !HasSelection()) return;
    // Going straight to ApplyAttribute leaves DefaultFormat alone, so text typed later does not
    // take over the macro.
    ApplyAttribute(view, ByteIndex(Anchor), ByteIndex(Caret), kAttrSenMacro, text);
}

void CTextObj::SetAttribute(CTableView* view, int id, const TextAttrValue& value) {
    // An identifier or value that SetCharField refuses is turned away before anything changes.
    if (!IsCharAttribute(id, value)) return;
    if (!IsActive()) {
        SetAttributeAll(view, id, value);
        return;
    }
    // The typing format follows, so that the getters show the new value.
    SetCharField(DefaultFormat, id, value);
    // Without a selection the work ends with the typing format: no run changes, nothing is laid
    // out and the document is not marked modified.
    if (!Content.Rows.empty() && HasSelection())
        ApplyAttribute(view, ByteIndex(Anchor), ByteIndex(Caret), id, value);
}

void CTextObj::SetAttributeAll(CTableView* view, int id, const TextAttrValue& value) {
    if (!IsCharAttribute(id, value)) return;
    SetCharField(DefaultFormat, id, value);
    if (Content.Rows.empty()) return;
    for (auto& row : Content.Rows)
        for (auto& run : row->Runs) run->SetAttribute(view, id, value);
    // Runs that differed only in this attribute are now equal and can be joined. Then everything
    // is laid out from the first row, since each run may have changed its size.
    MergeRuns(0, RowCount() - 1);
    Relayout(*this, view, 0);
    Invalidate(view, false);
    MarkModified(view);
}

// Takes byte indexes in either order; a negative one, as ByteIndex gives for an invalid position,
// makes the call do nothing. Runs wholly inside the range are changed in place, those partly
// inside are cut with RunPiece, and the rows touched are then merged and laid out.
void CTextObj::ApplyAttribute(CTableView* view, int from, int to, int id,
                              const TextAttrValue& value) {
    if (Content.Rows.empty() || !IsCharAttribute(id, value) || from < 0 || to < 0) return;
    const int total = TotalBytes();
    from = std::min(from, total) & ~1;
    to = std::min(to, total) & ~1;
    if (from > to) std::swap(from, to);
    if (from == to) return;
    MarkRowsChanged(*this);
    // Taken while the runs are still whole; once they are split, the run numbers in Caret and
    // Anchor no longer fit.
    const SavedCarets saved = Save(*this);
    int firstRow = -1, lastRow = -1;
    int rowStart = 0;
    for (int r = 0; r < RowCount(); ++r) {
        CTextRow& row = *Content.Rows[static_cast<std::size_t>(r)];
        const int rowLen = RowBytes(r);
        if (rowStart >= to) break;
        if (rowStart + rowLen <= from) {
            rowStart += rowLen;
            continue;
        }
        std::vector<std::unique_ptr<CSentence>> runs;
        int s = rowStart;
        for (auto& run : row.Runs) {
            const int len = run->TextLength();
            // `a` and `b` are the covered part as offsets within this run. For a run of 10 bytes
            // starting at 20 and a range of 24 to 28 they are 4 and 8, which gives pieces 0-4, 4-8
            // and 8-10 with the middle one changed.
            const int a = std::max(from, s) - s;
            const int b = std::min(to, s + len) - s;
            if (a >= b) {
                // Runs outside the range, and runs without text, pass through unchanged.
                runs.push_back(std::move(run));
            } else if (a == 0 && b == len) {
                run->SetAttribute(view, id, value);
                runs.push_back(std::move(run));
            } else {
                if (a > 0) runs.push_back(RunPiece(*run, 0, a));
                auto middle = RunPiece(*run, a, b);
                middle->SetAttribute(view, id, value);
                runs.push_back(std::move(middle));
                if (b < len) runs.push_back(RunPiece(*run, b, len));
            }
            s += len;
        }
        row.Runs = std::move(runs);
        row.RelinkRuns();
        if (firstRow < 0) firstRow = r;
        lastRow = r;
        rowStart += rowLen;
    }
    if (firstRow < 0) return;
    MergeRuns(firstRow, lastRow);
    // MergeRuns saved and restored carets that still named the runs from before the split, so its
    // result can be off. The indexes taken at the start put them right, and this has to come
    // before Relayout, which saves them anew.
    Restore(*this, saved);
    Relayout(*this, view, firstRow);
    Invalidate(view, false);
    MarkModified(view);
}

// ------------------------------------------------------ paragraph format

const ParaFormat& CTextObj::ParaSource() const {
    if (Content.Rows.empty()) return DefaultPara;
    // Each row carries its own copy of the paragraph format, so the caret's row can answer for its
    // paragraph.
    if (IsActive())
        if (const CTextRow* row = GetRow(Caret.Row)) return row->Para;
    return Content.Rows.front()->Para;
}

void CTextObj::SetParaField(CTableView* view, int id, int value) {
    auto set = [id, value](ParaFormat& p) {
        switch (id) {
            case kAttrAlignment:
                p.Alignment = value;
                break;
            case kAttrVerAlignment:
                p.VerAlignment = value;
                break;
            case kAttrLineSpace:
                p.LineSpace = value;
                break;
            case kAttrFirstLineIndent:
                p.FirstLineIndent = value;
                break;
            default:
                break;
        }
    };
    if (Content.Rows.empty()) {
        set(DefaultPara);
        return;
    }
    int first = 0, last = RowCount() - 1;
    if (IsActive() && GetRow(Caret.Row)) {
        // Without a selection both ends are the caret, so its whole paragraph is changed. With
        // one, the range grows to whole paragraphs at both ends, because all rows of a paragraph
        // must carry the same format.
        const auto [a, b] = HasSelection() ? GetSelection(true) : std::pair{Caret, Caret};
        first = ParagraphRange(a).first.Row;
        last = ParagraphRange(b).second.Row;
        if (first < 0) first = Caret.Row;
        if (last < 0) last = Caret.Row;
    }
    for (int r = first; r <= last; ++r) set(Content.Rows[static_cast<std::size_t>(r)]->Para);
    // Line space and first-line indent change where rows break; alignment
    // only moves runs inside their rows.
    if (id == kAttrLineSpace || id == kAttrFirstLineIndent) {
        Relayout(*this, view, first);
    } else {
        // ArrangeRows is enclosed by the same save and restore that Relayout puts around a full
        // layout.
        const SavedCarets s = Save(*this);
        ArrangeRows(view, 0, first);
        Restore(*this, s);
    }
    Invalidate(view, false);
    UpdateCaret(view);
    MarkModified(view);
}

void CTextObj::SetMargins(CTableView* view, int left, int top, int right) {
    Content.ObjFormat.LeftMargin = left;
    Content.ObjFormat.TopMargin = top;
    Content.ObjFormat.RightMargin = right;
    // The side margins decide TextWidth and with it where rows break, so the layout starts at the
    // first row.
    Relayout(*this, view, 0);
    Invalidate(view, false);
}

Rect CTextObj::GetMargins() const {
    // The bottom field is filled with 0; there is no bottom margin behind it.
    return Rect{Content.ObjFormat.LeftMargin, Content.ObjFormat.TopMargin,
                Content.ObjFormat.RightMargin, 0};
}

// ----------------------------------------------------------------- cells

int CTextObj::InsertCells(int at, const GbkString& cellText, const ParaFormat& para,
                          const CharFormat& format) {
    // Cuts the cells into runs, splits the row at `at`, puts the runs between its halves and
    // regroups everything into rows. It does no layout, so rows may be too long until the caller
    // runs Reflow. The result is the number of bytes inserted, which is smaller by one for input
    // of odd length.
    std::string cells = cellText.bytes();
    // The loops below read cells in pairs of bytes, and a half cell would take them past the end.
    if (cells.size() % 2 != 0) cells.pop_back();
    if (cells.empty()) return 0;
    MarkRowsChanged(*this);
    const int inserted = static_cast<int>(cells.size());

    // The new cells as runs: every paragraph mark starts a row; a change
    // between single-byte and double-byte cells starts a run.
    // Each run takes its cells in one piece, so that it holds no more room
    // than its cells need (the document keeps these runs).
    // The runs share one copy of the format (with the text's last run when
    // that has the same); an inline object is never copied into text.
    RunFormat shared;
    shared = format;
    if (shared->FollowObj) shared.Edit().FollowObj.reset();
    if (!Content.Rows.empty() && !Content.Rows.back()->Runs.empty())
        shared.ShareIfSame(Content.Rows.back()->Runs.back()->Format);
    std::vector<Piece> fresh;
    std::size_t runFrom = 0;  // the first cell of the open run
    bool holdsText = false;   // the open run holds a cell besides a leading mark
    bool lastWide = false;    // ... and its last cell is a double-byte one
    auto close = [&](std::size_t to) {
        if (!fresh.empty()) fresh.back().run->Text = GbkString(cells.substr(runFrom, to - runFrom));
    };
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        const bool mark = cells[i] == kMarkCellByte && cells[i + 1] == '\0';
        const bool wide = static_cast<unsigned char>(cells[i]) >= 0x80;
        // A mark opens a run, and the first cell after it joins whatever its width. Mark, A, B,
        // two double-byte cells, mark gives three runs: mark A B, the two double-byte cells, and
        // the second mark.
        const bool joins = !fresh.empty() && !mark && (!holdsText || lastWide == wide);
        if (!joins) {
            close(i);
            runFrom = i;
            holdsText = false;
            Piece p;
            p.run = std::make_unique<CSentence>();
            p.run->Format = shared;
            p.startsRow = mark;
            p.para = para;
            fresh.push_back(std::move(p));
        }
        if (!(mark && i == runFrom)) {
            holdsText = true;
            lastWide = wide;
        }
    }
    close(cells.size());

    // Must come before the row is taken apart, because ByteIndex counts through the rows.
    const SavedCarets saved = Save(*this);
    std::vector<Piece> seq;
    int rowIndex = 0;
    Rect rowRect;
    ParaFormat rowPara = para;
    if (!Content.Rows.empty()) {
        at = std::clamp(at, 0, TotalBytes());
        // On a border between rows this picks the end of the upper row, so the text is added there
        // and not put before the lower row's mark.
        const TextPos pos = PosFromByteIndex(at);
        rowIndex = pos.Row;
        CTextRow& row = *Content.Rows[static_cast<std::size_t>(rowIndex)];
        rowRect = row.GetRect();
        rowPara = row.Para;
        std::vector<Piece> tail;
        for (int k = 0; k < row.RunCount(); ++k) {
            CSentence& run = *row.Runs[static_cast<std::size_t>(k)];
            auto add = [&](std::vector<Piece>& to, std::unique_ptr<CSentence> r) {
                Piece p;
                p.startsRow = r->StartsWithParagraphMark();
                p.para = row.Para;
                p.run = std::move(r);
                to.push_back(std::move(p));
            };
            if (k < pos.Run) {
                add(seq, std::move(row.Runs[static_cast<std::size_t>(k)]));
            } else if (k > pos.Run) {
                add(tail, std::move(row.Runs[static_cast<std::size_t>(k)]));
            } else {
                // At either end of the run one of the halves would be empty and is not made.
                if (pos.Offset > 0) add(seq, RunPiece(run, 0, pos.Offset));
                if (pos.Offset < run.TextLength())
                    add(tail, RunPiece(run, pos.Offset, run.TextLength()));
            }
        }
        for (auto& p : fresh) seq.push_back(std::move(p));
        for (auto& p : tail) seq.push_back(std::move(p));
        // Its runs have been moved out or copied by now. CaretRow may still point to this row
        // until Restore looks it up again.
        Content.Rows.erase(Content.Rows.begin() + rowIndex);
    } else {
        at = 0;
        for (auto& p : fresh) seq.push_back(std::move(p));
    }

    // Regroup into rows: a new row at every run that begins with a mark.
    std::vector<std::unique_ptr<CTextRow>> rows;
    for (auto& p : seq) {
        if (IsEmptyRun(*p.run)) continue;
        if (rows.empty() || p.startsRow) {
            auto row = std::make_unique<CTextRow>();
            // What stays before the point keeps the old row's format, while a row opened by a mark
            // brings its own. Inserting mark X between AB and CD gives a row AB as it was and a
            // row mark X CD with the format of `para`.
            row->Para = rows.empty() && !p.startsRow ? rowPara : p.para;
            // The first row stands in the old row's place until the layout; the others start
            // without one.
            if (rows.empty())
                row->SetRectRaw(rowRect.left, rowRect.top, rowRect.right, rowRect.bottom);
            row->SetParent(this);
            rows.push_back(std::move(row));
        }
        rows.back()->Runs.push_back(std::move(p.run));
    }
    const int count = static_cast<int>(rows.size());
    for (auto& r : rows) r->RelinkRuns();
    Content.Rows.insert(Content.Rows.begin() + rowIndex, std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));

    // Carets beyond the point move with the text after it.
    SavedCarets moved = saved;
    // Example: for 4 bytes inserted at 10, a caret at 12 moves to 16, while one exactly at 10
    // stays in front of the new text. A None, stored as -1, is never beyond the point and stays
    // None.
    for (int* i : {&moved.caret, &moved.anchor, &moved.prev})
        if (*i > at) *i += inserted;
    MergeRuns(rowIndex, rowIndex + count - 1);
    // Overrides the carets MergeRuns restored, which were worked out from positions in the old
    // rows.
    Restore(*this, moved);
    return inserted;
}

// Takes cells, not plain text, and puts them at the caret in the typing format. A selection is
// given up but its text is not deleted, so a caller that wants it replaced has to remove it first.
int CTextObj::InsertText(CTableView* view, const GbkString& cells) {
    int at = 0;
    ParaFormat para = DefaultPara;
    if (!Content.Rows.empty()) {
        at = ByteIndex(Caret);
        // A caret without a valid position means appending at the end.
        if (at < 0) at = TotalBytes();
        if (const CTextRow* row = GetRow(PosFromByteIndex(at).Row)) para = row->Para;
    }
    const int n = InsertCells(at, cells, para, DefaultFormat);
    // With nothing inserted, the selection, the layout and the modified flag are left as they
    // were.
    if (n == 0) return 0;
    Anchor = TextPos::None();
    // InsertCells leaves a caret at the insertion point before the new text, so it is moved behind
    // it here.
    Caret = PosFromByteIndex(at + n);
    CaretRow = GetRow(Caret.Row);
    // Looked up after the insertion, because rows have been regrouped; rows above this one hold
    // the same cells as before.
    const int fromRow = PosFromByteIndex(at).Row;
    Relayout(*this, view, fromRow);
    Invalidate(view, false);
    UpdateCaret(view);
    MarkModified(view);
    return n;
}

void CTextObj::SetText(CTableView* view, const GbkString& text) {
    // Emptying the rows first also resets the carets, so that InsertCells builds its rows from the
    // new cells alone.
    ClearRows();
    InsertCells(0, CellsFromPlainText(text), DefaultPara, DefaultFormat);
    // PosFromByteIndex answers None for an object without rows, as after an empty text, but the
    // caret needs a real position.
    Caret = Content.Rows.empty() ? TextPos{0, 0, 0} : PosFromByteIndex(0);
    CaretRow = GetRow(Caret.Row);
    Relayout(*this, view, 0);
    Invalidate(view, false);
    UpdateCaret(view);
    MarkModified(view);
}

}  // namespace corvane
