#include "text/break_rules.h"

#include <algorithm>
#include <bitset>

#include "text/measuring.h"

namespace corvane {

namespace {

using CellKey = unsigned;

CellKey Key(unsigned char b0, unsigned char b1) {
    return (CellKey(b0) << 8) | b1;
}

// A set of cells, looked up by the cell's two bytes: the rules ask at every
// row end.
struct CellTable {
    std::bitset<65536> cells;
    bool Holds(CellKey key) const { return cells.test(key); }
    int Count() const { return static_cast<int>(cells.count()); }
};

CellTable MakeTable(const char* singles, const char* doubles) {
    CellTable table;
    for (const char* p = singles; *p; ++p) table.cells.set(Key(static_cast<unsigned char>(*p), 0));
    const GbkString wide = Gbk(doubles);
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2)
        table.cells.set(Key(static_cast<unsigned char>(wide.data()[i]),
                            static_cast<unsigned char>(wide.data()[i + 1])));
    return table;
}

const CellTable& LineStartTable() {
    static const CellTable table =
        MakeTable("!,.:;?%)]}", "、。’”〕〉》」』〗】！，．：；？）］｝");
    return table;
}

const CellTable& LineEndTable() {
    static const CellTable table = MakeTable("([{", "‘“〔〈《「『〖【（［｛");
    return table;
}

bool IsWordCell(unsigned char b0, unsigned char b1) {
    if (b1 != 0) return false;
    return (b0 >= 'A' && b0 <= 'Z') || (b0 >= 'a' && b0 <= 'z') || (b0 >= '0' && b0 <= '9');
}

bool IsSpace(unsigned char b0, unsigned char b1) {
    return b0 == ' ' && b1 == 0;
}

bool LeadingMark(const CSentence& run) {
    return run.Text.size() >= 2 && CellByte(run.Text, 0) == kParagraphMark;
}

CSentence* LastRun(CTextRow& row) {
    return row.Runs.empty() ? nullptr : row.Runs.back().get();
}

bool HoldsTextCells(const GbkString& text) {
    const int n = static_cast<int>(text.size() / 2);
    return n > (n > 0 && CellByte(text, 0) == kParagraphMark ? 1 : 0);
}

// EqualRunFormats for a run of format `x` holding `xText`.
bool EqualFormats(const CharFormat& x, const GbkString& xText, const CSentence& b) {
    const CharFormat& y = b.Format;
    if (x.FollowObj || y.FollowObj) return false;
    if (x.Emend.get() != y.Emend.get()) return false;
    // The numbers first: the names are compared only when all of them agree.
    if (!(x.FontNum == y.FontNum && x.Weight == y.Weight && x.FontColor == y.FontColor &&
          x.Italic == y.Italic && x.CharMargin == y.CharMargin && x.UnderLine == y.UnderLine &&
          x.DeleteLine == y.DeleteLine && x.WidthScale == y.WidthScale && x.SenType == y.SenType &&
          x.SenGroundColor == y.SenGroundColor && x.CharEffect == y.CharEffect))
        return false;
    // Latin text next to double-byte text is the common difference.
    if (HoldsTextCells(xText) && HoldsTextCells(b.Text) && IsLatinText(xText) != IsLatinRun(b))
        return false;
    return x.FontName == y.FontName && x.SenMacro == y.SenMacro;
}

std::unique_ptr<CSentence> NewRunLike(const CSentence& like, CBasicObj* parent) {
    auto run = std::make_unique<CSentence>();
    run->Format = like.Format;
    run->Format.DropInlineObject();
    run->SingleByteHint = like.SingleByteHint;
    run->SetParent(parent);
    return run;
}

// Moves the last `count` cells of `row`'s last run to the front of `next`.
void MoveTail(CTextRow& row, CTextRow& next, int count) {
    CSentence* last = LastRun(row);
    if (!last || count <= 0) return;
    const int cells = CellCount(*last);
    if (count >= cells) {
        std::unique_ptr<CSentence> run = std::move(row.Runs.back());
        row.Runs.pop_back();
        run->SetParent(&next);
        next.Runs.insert(next.Runs.begin(), std::move(run));
    } else {
        const std::size_t cut = static_cast<std::size_t>(2 * (cells - count));
        GbkString tail(last->Text.bytes().substr(cut));
        last->Text.bytes().resize(cut);
        CSentence* first = next.Runs.empty() ? nullptr : next.Runs.front().get();
        // The tail joins the next row's first run when a run of the last
        // one's format holding it would equal that run.
        if (first && !LeadingMark(*first) && !last->Format->FollowObj &&
            EqualFormats(last->Format, tail, *first)) {
            first->Text.bytes().insert(0, tail.bytes());
        } else {
            auto run = NewRunLike(*last, &next);
            run->Text = std::move(tail);
            next.Runs.insert(next.Runs.begin(), std::move(run));
        }
    }
}

bool LastCell(CTextRow& row, unsigned char& b0, unsigned char& b1) {
    CSentence* last = LastRun(row);
    if (!last || last->Format->FollowObj || last->Text.size() < 2) return false;
    const std::size_t i = last->Text.size() - 2;
    b0 = static_cast<unsigned char>(last->Text.data()[i]);
    b1 = static_cast<unsigned char>(last->Text.data()[i + 1]);
    return b0 != kParagraphMark || b1 != 0;
}

bool FirstCell(const CTextRow& row, unsigned char& b0, unsigned char& b1) {
    if (row.Runs.empty()) return false;
    const CSentence& first = *row.Runs.front();
    if (first.Format->FollowObj || first.Text.size() < 2) return false;
    b0 = static_cast<unsigned char>(first.Text.data()[0]);
    b1 = static_cast<unsigned char>(first.Text.data()[1]);
    return true;
}

// Counts the cells before the last `skip` cells of `row` that satisfy
// `pred`, walking back over its runs. The count stops at a paragraph mark and
// at a run that carries an inline object: neither ever moves with a word.
template <class Pred>
int CountBack(const CTextRow& row, int skip, Pred pred) {
    int count = 0;
    for (auto it = row.Runs.rbegin(); it != row.Runs.rend(); ++it) {
        const CSentence& run = **it;
        if (run.Format->FollowObj) return count;
        for (int i = CellCount(run) - 1; i >= 0; --i) {
            if (skip > 0) {
                --skip;
                continue;
            }
            const unsigned char b0 = CellByte(run.Text, i);
            const unsigned char b1 = static_cast<unsigned char>(run.Text.data()[2 * i + 1]);
            if (b0 == kParagraphMark && b1 == 0) return count;
            if (!pred(b0, b1)) return count;
            ++count;
        }
    }
    return count;
}

// The cells of a row besides a leading paragraph mark.
int TextCells(const CTextRow& row) {
    int n = 0;
    for (const auto& run : row.Runs) n += CellCount(*run);
    if (!row.Runs.empty() && LeadingMark(*row.Runs.front())) --n;
    return n;
}

// Moves the last `count` cells of `row` to the front of `next`, over as
// many runs as they take.
void MoveCells(CTextRow& row, CTextRow& next, int count) {
    while (count > 0 && !row.Runs.empty()) {
        const int cells = CellCount(*row.Runs.back());
        const int take = std::min(count, cells);
        if (take == 0) {
            // An empty run at the end goes with the cells.
            MoveTail(row, next, 1);
            continue;
        }
        MoveTail(row, next, take);
        count -= take;
    }
}

// The cells the line-start rule moves as one: a Latin word with the spaces
// after it, or one other cell with the spaces after it. A space never
// begins a row that continues a paragraph, and a word is not split.
int LastUnit(const CTextRow& row, int* spaces) {
    *spaces = CountBack(row, 0, IsSpace);
    const int word = CountBack(row, *spaces, IsWordCell);
    if (word > 0) return *spaces + word;
    const int other = CountBack(row, *spaces, [](unsigned char, unsigned char) { return true; });
    return *spaces + (other > 0 ? 1 : 0);
}

}  // namespace

bool IsLineStartProhibited(unsigned char b0, unsigned char b1) {
    return LineStartTable().Holds(Key(b0, b1));
}
bool IsLineEndProhibited(unsigned char b0, unsigned char b1) {
    return LineEndTable().Holds(Key(b0, b1));
}
int LineStartProhibitedCount() {
    return LineStartTable().Count();
}
int LineEndProhibitedCount() {
    return LineEndTable().Count();
}

bool StartsParagraph(const CTextRow& row) {
    return row.Runs.empty() || LeadingMark(*row.Runs.front());
}

void RemoveEmptyRuns(CTextRow& row) {
    for (std::size_t i = 0; i < row.Runs.size();) {
        CSentence& run = *row.Runs[i];
        if (run.Text.empty() && !run.Format->FollowObj) {
            if (i > 0) {
                CSentence& before = *row.Runs[i - 1];
                const Rect b = before.GetRect();
                const Rect r = run.GetRect();
                if (b.right == r.left) before.SetRectRaw(b.left, b.top, r.right, b.bottom);
            }
            row.Runs.erase(row.Runs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool EqualRunFormats(const CSentence& a, const CSentence& b) {
    return EqualFormats(a.Format, a.Text, b);
}

bool ApplyBreakRules(CTextRow& row, CTextRow& next) {
    RemoveEmptyRuns(row);
    if (row.Runs.empty() || next.Runs.empty()) return false;
    if (row.Runs.back()->Format->FollowObj || next.Runs.front()->Format->FollowObj) return false;

    bool moved = false;
    unsigned char a0, a1, b0, b1;

    // Latin words stay whole unless the word fills the row by itself. A word
    // may reach back over runs of other formats.
    if (LastCell(row, a0, a1) && FirstCell(next, b0, b1) && IsWordCell(a0, a1) &&
        IsWordCell(b0, b1)) {
        const int word = CountBack(row, 0, IsWordCell);
        if (word > 0 && word < TextCells(row)) {
            MoveCells(row, next, word);
            moved = true;
        }
    }

    // Line start: while the next row would begin with a prohibited
    // character, the row's last word or cell goes along, with the spaces
    // after it. When that would empty the row (a word that fills it), the
    // last cell alone goes, unless it is the row's only one.
    for (int guard = 0; guard < 100000; ++guard) {
        if (!FirstCell(next, b0, b1) || !IsLineStartProhibited(b0, b1)) break;
        if (!LastCell(row, a0, a1)) break;
        int spaces = 0;
        int unit = LastUnit(row, &spaces);
        const int cells = TextCells(row);
        if (unit >= cells) unit = spaces == 0 && cells > 1 ? 1 : 0;
        if (unit <= 0) break;
        MoveCells(row, next, unit);
        moved = true;
        RemoveEmptyRuns(row);
        if (row.Runs.empty()) break;
    }

    // Line end: once.
    if (!StartsParagraph(next) && TextCells(row) > 1 && LastCell(row, a0, a1) &&
        IsLineEndProhibited(a0, a1)) {
        MoveTail(row, next, 1);
        moved = true;
    }
    if (moved) RemoveEmptyRuns(row);
    return moved;
}

}  // namespace corvane
