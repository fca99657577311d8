#include "text/line_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/table_page.h"
#include "document/units.h"
#include "text/body_flow.h"
#include "text/break_rules.h"
#include "text/text_classes.h"

// Under AddressSanitizer poured runs are freed rather than reused, so that a
// pointer kept to a run across a layout is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_REUSE_RUNS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_REUSE_RUNS 0
#endif
#endif
#ifndef CORVANE_REUSE_RUNS
#define CORVANE_REUSE_RUNS 1
#endif

namespace corvane {

namespace {
constexpr bool kReuseRuns = CORVANE_REUSE_RUNS != 0;
}  // namespace

namespace {

// Whether no layout is running on this thread (per thread, not per document:
// a layout ends before anything else on its thread reads the format).
thread_local bool g_caretFormatValid = true;

// A file may store any int as a size, a margin or a line space. The layout
// works within +-2^26 units (6.7 km): sums of a few such values, and widths in
// 0.01 mm, stay within an int, and every coordinate it writes is brought back
// into that range.
constexpr std::int64_t kLayoutLimit = std::int64_t{1} << 26;
int Bounded(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -kLayoutLimit, kLayoutLimit));
}

// The object's margins as the layout uses them.
struct LayoutMargins {
    int LeftMargin = 0, TopMargin = 0, RightMargin = 0;
};
LayoutMargins MarginsOf(const CTextObj& obj) {
    const TextObjFormat& of = obj.Content.ObjFormat;
    return LayoutMargins{Bounded(of.LeftMargin), Bounded(of.TopMargin), Bounded(of.RightMargin)};
}
int LayoutWidth(const CTextObj& obj) {
    return Bounded(obj.GetSize().cx);
}
int LayoutHeight(const CTextObj& obj) {
    return Bounded(obj.GetSize().cy);
}

void SetRunRect(CSentence& run, int l, int t, int r, int b) {
    run.SetRectRaw(l, t, r, b);
}

void AdoptRun(CTextRow& row, CSentence& run) {
    run.SetParent(&row);
    if (run.Format->FollowObj) run.Format->FollowObj->SetParent(&run);
}

void RefreshRow(CTextRow& row, CBasicObj* owner) {
    row.SetParent(owner);
    for (auto& run : row.Runs) AdoptRun(row, *run);
}

int RowContentHeight(const CTextRow& row) {
    int c = 0;
    for (const auto& run : row.Runs) c = std::max(c, RunContentHeight(*run));
    return c;
}

bool IsTableCell(const CTextObj& obj) {
    return obj.IsCellText();
}

// Whether the layout checks what it keeps from before against what it
// would find again: kept rows against their fingerprints, widths noted while
// pouring against the measured ones.
bool ReadCheckSetting() {
    const char* v = std::getenv("CORVANE_CHECK_LAYOUT");
    return v && *v && std::strcmp(v, "0") != 0;
}
// (Process-wide: a test and debugging switch, never document state.)
bool g_checkKeptRows = ReadCheckSetting();

[[noreturn]] void KeptRowsChangedUnsaid(const CTextObj& frame) {
    std::fprintf(stderr,
                 "corvane: the rows of body text frame %d changed since its layout, and the "
                 "change did not drop its layout stamp\n",
                 frame.GetTextFlowIndex());
    std::abort();
}

// Every layout of one object is a pass; a run poured in the current pass
// carries its width from the pour, for arranging its row in the same pass.
std::uint32_t g_pass = 0;

void NoteLaidWidth(CSentence& run, std::int64_t width100) {
    // Kept in the range in which run widths are summed.
    run.LaidWidth = static_cast<int>(std::clamp<std::int64_t>(width100, -(1 << 30), 1 << 30));
    run.LaidBytes = static_cast<std::uint32_t>(run.Text.size());
    run.LaidPass = g_pass;
}

// A run's natural width in 0.01 mm: the pour's when the run has not changed
// since in this pass (after the pour a row only loses cells at its end).
int NaturalWidth100(const CSentence& run) {
    if (run.LaidPass != g_pass || run.LaidBytes != run.Text.size()) return RunNaturalWidth100(run);
    if (g_checkKeptRows && run.LaidWidth != RunNaturalWidth100(run)) {
        std::fprintf(stderr, "corvane: a run's width changed since it was poured\n");
        std::abort();
    }
    return run.LaidWidth;
}
int NaturalWidth(const CSentence& run) {
    return (NaturalWidth100(run) + 5) / 10;
}

bool IsSpaceCell(const CSentence& run, int cell) {
    return CellByte(run.Text, cell) == ' ' && run.Text.data()[2 * cell + 1] == 0;
}

bool HasCells(const CSentence& run) {
    return !run.Text.empty() || run.Format->FollowObj;
}

// The line space above a row: none for the first row of a body text frame.
int RowLineSpace(const CTextObj& obj, const CTextRow& row) {
    if (IsBodyTextFrame(obj) && row.GetTop() == MarginsOf(obj).TopMargin) return 0;
    return Bounded(row.Para.LineSpace);
}

// A wrapping object's rectangle in the text object's coordinates.
struct WrapArea {
    Rect rect;
    int mode = 0;
};

std::vector<WrapArea> CollectWrapAreas(const CTextObj& obj) {
    std::vector<WrapArea> areas;
    if (!IsBodyTextFrame(obj) || IsTableCell(obj)) return areas;
    const CTablePage* page = obj.GetPageRef();
    if (!page) return areas;
    const Rect self = obj.GetRect();
    for (const auto& other : page->Objects) {
        if (!other || other.get() == &obj || other->GetWrapMode() == 0) continue;
        const Rect r = other->GetRect().Normalized();
        const Rect d = other->GetWrapDistances();
        // Enlarged and moved into this object's coordinates in 64 bits.
        const Rect big{Bounded(std::int64_t{r.left} - d.left - self.left),
                       Bounded(std::int64_t{r.top} - d.top - self.top),
                       Bounded(std::int64_t{r.right} + d.right - self.left),
                       Bounded(std::int64_t{r.bottom} + d.bottom - self.top)};
        areas.push_back({big, other->GetWrapMode()});
    }
    return areas;
}

bool VerticallyOverlaps(const Rect& a, int top, int bottom) {
    return a.top < bottom && a.bottom > top;
}

// Cuts the free spans [a, b) of a row (object coordinates) around one area.
bool CutSpans(std::vector<std::pair<int, int>>& spans, const WrapArea& w) {
    bool cut = false;
    std::vector<std::pair<int, int>> out;
    const int ol = w.rect.left, orr = w.rect.right;
    for (auto [a, b] : spans) {
        if (w.mode == 4) {  // text only on the left of the object
            if (b > ol) {
                b = std::min(b, ol);
                cut = true;
            }
            if (b > a) out.emplace_back(a, b);
            continue;
        }
        if (w.mode == 5) {  // text only on the right of the object
            if (a < orr) {
                a = std::max(a, orr);
                cut = true;
            }
            if (b > a) out.emplace_back(a, b);
            continue;
        }
        if (orr <= a || ol >= b) {
            out.emplace_back(a, b);
            continue;
        }
        cut = true;
        if (ol <= a && orr >= b) continue;  // wholly inside
        if (ol <= a) {
            out.emplace_back(orr, b);
            continue;
        }
        if (orr >= b) {
            out.emplace_back(a, ol);
            continue;
        }
        // The object stands inside the span.
        if (w.mode == 3) {
            if (ol - a >= b - orr)
                out.emplace_back(a, ol);
            else
                out.emplace_back(orr, b);
        } else {
            out.emplace_back(a, ol);
            out.emplace_back(orr, b);
        }
    }
    spans = std::move(out);
    return cut;
}

// PlaceRow with the previous row's bottom given.
// `known` holds the object's wrap areas when the caller has collected them.
int PlaceRowAt(CTextObj& obj, int prevBottom, CTextRow& row,
               const std::vector<WrapArea>* known = nullptr) {
    const LayoutMargins of = MarginsOf(obj);
    const int H = LayoutHeight(obj);
    const int width = Bounded(row.GetRect().Width()), height = Bounded(row.GetRect().Height());
    prevBottom = Bounded(prevBottom);
    row.SetRectRaw(of.LeftMargin, prevBottom, of.LeftMargin + width,
                   Bounded(std::int64_t{prevBottom} + height));
    row.Wrapped = 0;
    if (row.GetBottom() > H - of.TopMargin) return 0;
    if (!IsBodyTextFrame(obj) || IsTableCell(obj)) return 1;
    std::vector<WrapArea> collected;
    if (!known) collected = CollectWrapAreas(obj);
    const std::vector<WrapArea>& areas = known ? *known : collected;
    if (areas.empty()) return 1;

    const int textLeft = of.LeftMargin, textRight = of.LeftMargin + width;
    const int indent = row.Runs.empty() ? 0 : row.Runs.front()->GetLeft();
    for (int guard = 0; guard < 10000; ++guard) {
        // First pass: rows that cannot stand beside an object go below it.
        for (bool moved = true; moved;) {
            moved = false;
            for (const WrapArea& w : areas) {
                if (w.rect.right <= textLeft || w.rect.left >= textRight) continue;
                if (!VerticallyOverlaps(w.rect, row.GetTop(), row.GetBottom())) continue;
                const bool blocks =
                    w.mode == 2 || (w.rect.left <= textLeft && w.rect.right >= textRight);
                if (blocks) {
                    row.SetRectRaw(textLeft, w.rect.bottom, textRight, w.rect.bottom + height);
                    moved = true;
                }
            }
        }
        if (row.GetBottom() > H - of.TopMargin) return 0;
        // Second pass: the free spans beside the objects become the row's runs.
        std::vector<std::pair<int, int>> spans;
        for (const auto& run : row.Runs)
            spans.emplace_back(Bounded(std::int64_t{textLeft} + run->GetLeft()),
                               Bounded(std::int64_t{textLeft} + run->GetRight()));
        bool wrapped = false;
        for (const WrapArea& w : areas) {
            if (!VerticallyOverlaps(w.rect, row.GetTop(), row.GetBottom())) continue;
            wrapped = CutSpans(spans, w) || wrapped;
        }
        if (!spans.empty()) {
            if (wrapped) {
                row.Wrapped = 1;
                RunFormat format = row.Runs.front()->Format;
                row.Runs.clear();
                for (auto [a, b] : spans) {
                    auto run = std::make_unique<CSentence>();
                    run->Format = format;
                    SetRunRect(*run, a - textLeft, 0, b - textLeft, kInitialRowHeight);
                    row.Runs.push_back(std::move(run));
                }
                RefreshRow(row, row.GetParent());
            }
            return 1;
        }
        // No room anywhere in this band: try one initial row height lower.
        row.SetRectRaw(textLeft, row.GetTop() + kInitialRowHeight, textRight,
                       row.GetBottom() + kInitialRowHeight);
        RunFormat format = row.Runs.empty() ? RunFormat() : row.Runs.front()->Format;
        row.Runs.clear();
        auto run = std::make_unique<CSentence>();
        run->Format = format;
        SetRunRect(*run, indent, 0, width, kInitialRowHeight);
        row.Runs.push_back(std::move(run));
        RefreshRow(row, row.GetParent());
        if (row.GetBottom() > H - of.TopMargin) return 0;
    }
    return 0;
}

// The first-line indent of a paragraph's first row, document units.
int FirstLineIndent(const CTextObj& obj, const ParaFormat& para, int fontHeight) {
    if (IsTableCell(obj) || para.Alignment == 1 || para.Alignment == 2) return 0;
    const int W = LayoutTextWidth(obj);
    const std::int64_t n = para.FirstLineIndent;
    std::int64_t m = n > 0 ? n * (fontHeight / 10) : (n < 0 ? -n : 0);
    if (W - fontHeight / 10 < m) m = W - fontHeight / 10;
    return Bounded(std::max<std::int64_t>(m, 0));
}

// --- layout stamps ------------------------------------------------------------
// A body text frame remembers a fingerprint of the rows its last layout left
// (their cells, formats and rectangles, and the frame's measures). When rows
// arrive from the previous frame and the frame's own rows still match it, the
// own rows are a finished layout: the pour may stop at the first paragraph
// of them it reaches at a row start, and the rest only moves down.

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

std::uint64_t MixBytes(std::uint64_t h, const char* p, std::size_t n) {
    h = Mix(h, n);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = Mix(h, w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    return Mix(h, tail);
}

std::uint64_t MixText(std::uint64_t h, const GbkString& s) {
    return MixBytes(h, s.data(), s.size());
}

std::uint64_t Pack(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

// The fingerprint of a row as a layout leaves it, whatever its height on
// the frame: cells, formats, widths and the runs' places in the row. 0 when
// it holds an inline object (whose size may change without its run).
// The stamp of a finished row whose fingerprint is not taken.
constexpr std::uint32_t kFinishedRow = 1;

std::uint32_t RowStamp(const CTextRow& row) {
    std::uint64_t h = 0x51ED270B27F6A1C3ULL;
    const Rect r = row.GetRect();
    h = Mix(h, Pack(r.left, r.right));
    h = Mix(h, Pack(r.Height(), row.Wrapped));
    h = Mix(h, Pack(row.Para.LineSpace, row.Para.Alignment));
    h = Mix(h, Pack(row.Para.VerAlignment, row.Para.FirstLineIndent));
    h = Mix(h, row.Runs.size());
    for (const auto& run : row.Runs) {
        const CharFormat& f = run->Format;
        if (f.FollowObj) return 0;
        const Rect q = run->GetRect();
        h = Mix(h, Pack(q.left, q.top));
        h = Mix(h, Pack(q.right, q.bottom));
        h = MixText(h, run->Text);
        h = MixText(h, f.FontName);
        if (!f.SenMacro.empty()) h = MixText(h, f.SenMacro);
        h = Mix(h, Pack(static_cast<int>(f.FontColor), f.Weight));
        h = Mix(h, Pack(f.Italic, f.CharMargin));
        h = Mix(h, Pack(f.UnderLine, f.DeleteLine));
        h = Mix(h, Pack(f.WidthScale, f.SenType));
        h = Mix(h, Pack(static_cast<int>(f.SenGroundColor), f.CharEffect));
        h = Mix(h, Pack(f.FontNum, run->SingleByteHint));
        if (f.Emend) {
            h = Mix(h, f.Emend->Entries.size() + 1);
            for (const auto& e : f.Emend->Entries) {
                h = MixText(h, e->Author);
                h = Mix(h, static_cast<std::uint32_t>(e->Kind));
            }
        }
    }
    // Folded to the 32 bits a row keeps.
    const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
    return folded <= kFinishedRow ? kFinishedRow + 1 : folded;
}

// What a frame's last layout left besides its rows: its measures and its
// row count (kept by the frame itself).
using FrameStamp = FrameLayoutNote::Measures;

// Layouts are counted, the count is only ever compared with itself: which
// frames were laid out since a given moment.
std::uint64_t g_layoutCount = 0;

FrameStamp StampOf(const CTextObj& obj, std::size_t rows) {
    const LayoutMargins of = MarginsOf(obj);
    return FrameStamp{LayoutWidth(obj), LayoutHeight(obj), of.LeftMargin,
                      of.TopMargin,     of.RightMargin,    rows};
}

// The stamp a row gets when a layout finishes it: its fingerprint when kept
// rows are checked, otherwise only the mark of a finished row. A row with an
// inline object has none: the object's size can change under it.
std::uint32_t FinishedRowStamp(const CTextRow& row) {
    if (g_checkKeptRows) return RowStamp(row);
    for (const auto& run : row.Runs)
        if (run->Format->FollowObj) return 0;
    return kFinishedRow;
}

// Whether a row is what its last layout left, as far as its fingerprint
// tells (a row stamped without one passes).
bool RowMatchesStamp(const CTextRow& row) {
    return row.LayoutStamp == kFinishedRow || RowStamp(row) == row.LayoutStamp;
}

// After a layout: every row without a stamp gets one (rows the layout kept
// have theirs), and the frame's measures and the layout's number are noted.
void StoreStamp(const CTextObj& obj) {
    for (const auto& row : obj.Content.Rows)
        if (row->LayoutStamp == 0) row->LayoutStamp = FinishedRowStamp(*row);
    obj.LastLayout.measures = StampOf(obj, obj.Content.Rows.size());
    obj.LastLayout.stamped = true;
    obj.LastLayout.serial = ++g_layoutCount;
}

// Whether rows from.. of the frame can be the ones its last layout left, as
// far as the frame's measures and row count tell; the rows themselves are
// checked when the pour reaches them.
bool FrameMatchesRows(const CTextObj& obj, std::size_t rows) {
    return obj.LastLayout.stamped && obj.LastLayout.measures == StampOf(obj, rows);
}

bool FrameMatchesStamp(const CTextObj& obj, std::size_t from) {
    return FrameMatchesRows(obj, obj.Content.Rows.size() - from);
}

// One source of the pour: a run taken from an old row, with the row it came from.
struct Piece {
    std::unique_ptr<CSentence> run;
    int source = 0;  // index into the old rows
    int pos = 0;     // cells already moved out
};

// The pieces waiting to be poured, front first: a vector read from a moving
// front, so that the pour allocates nothing for them once it runs.
class PieceQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    Piece& front() { return items_[head_]; }
    const Piece& front() const { return items_[head_]; }
    void push_back(Piece piece) {
        if (empty()) clear();
        items_.push_back(std::move(piece));
    }
    void push_front(Piece piece) {
        if (head_ > 0)
            items_[--head_] = std::move(piece);
        else
            items_.insert(items_.begin(), std::move(piece));
    }
    void pop_front() {
        items_[head_].run.reset();
        if (++head_ == items_.size()) clear();
    }
    void clear() {
        items_.clear();
        head_ = 0;
    }
    auto begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    auto end() const { return items_.end(); }

private:
    std::vector<Piece> items_;
    std::size_t head_ = 0;
};

// Rows on their way through the frames that no frame holds yet: when a
// frame hands on far more rows than the next one can take (a long text
// poured from its first frame), they wait here, in order from `at`, rather
// than being moved from frame to frame. A frame's layout takes them after
// its own arrived rows, one at a time as it needs them.
struct Pending {
    std::vector<std::unique_ptr<CTextRow>> rows;
    std::size_t at = 0;
    bool empty() const { return at >= rows.size(); }
    std::size_t size() const { return rows.size() - std::min(at, rows.size()); }
    std::unique_ptr<CTextRow> Take() { return std::move(rows[at++]); }
    // The rest, for a frame that holds them after all.
    void MoveTo(std::vector<std::unique_ptr<CTextRow>>& out, std::size_t pos) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(pos),
                   std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(at)),
                   std::make_move_iterator(rows.end()));
        rows.clear();
        at = 0;
    }
};

// Handing more unreached rows than this to the next frame parks them.
constexpr std::size_t kParkedRows = 64;

class Pour {
public:
    Pour(CTextObj& obj, int start, Pending& pending) : obj_(obj), start_(start), pending_(pending) {
        W_ = LayoutTextWidth(obj);
        body_ = IsBodyTextFrame(obj);
        // The wrapped objects do not move while the text is poured.
        if (body_ && !IsTableCell(obj)) areas_ = CollectWrapAreas(obj);
    }

    bool HasWrapAreas() const { return !areas_.empty(); }

    // Lays out rows start.. again. Answers the rows left over when a body text
    // frame is full (not placed).
    void Run() {
        auto& rows = obj_.Content.Rows;
        if (start_ == 0) {
            old_.swap(rows);
        } else {
            old_.assign(std::make_move_iterator(rows.begin() + start_),
                        std::make_move_iterator(rows.end()));
            rows.resize(static_cast<std::size_t>(start_));
        }
        if (old_.empty()) return;
        if (body_) rows.reserve(static_cast<std::size_t>(start_) + 64);  // a page of rows
        // The old rows' runs join the queue as the pour reaches them, so that
        // a full body text frame hands the rows it never reached on as they
        // are: pouring a long text costs its length, not its length for each
        // frame it passes through.
        Refill();

        // The first row: an indent when the old row starts a paragraph.
        const CTextRow& first = *old_.front();
        bool indentHere =
            StartsParagraphOld(0) || (start_ == 0 && !(body_ && obj_.GetTextFlowIndex() >= 1));
        int m = 0;
        if (indentHere) {
            int h = queue_.empty() ? FontNumHeight(obj_.DefaultFormat.FontNum)
                                   : RunFontHeight(*queue_.front().run, false);
            m = FirstLineIndent(obj_, first.Para, h);
        }
        if (!OpenRow(first.Para, m, true)) {
            Leftover();
            return;
        }
        while (Refill()) {
            if (!Step()) {
                Leftover();
                return;
            }
        }
        CloseTarget();
        FinishRow();
    }

private:
    // Queues the runs of the next old row when the queue has run dry; false
    // when every old row has been poured.
    bool Refill() {
        // The parked rows come after the frame's own.
        if (queue_.empty() && next_ == old_.size() && !pending_.empty())
            old_.push_back(pending_.Take());
        while (queue_.empty() && next_ < old_.size()) {
            // Every piece of the rows before is poured: the last of them
            // serves as a new row.
            if (kReuseRuns && next_ > 0 && old_[next_ - 1] && spareRows_.size() < 8)
                spareRows_.push_back(std::move(old_[next_ - 1]));
            const int source = static_cast<int>(next_);
            for (auto& run : old_[next_]->Runs) queue_.push_back({std::move(run), source, 0});
            old_[next_]->Runs.clear();
            refilledSource_ = source;
            refilledRuns_ = queue_.size();
            refilledFirstBytes_ = queue_.empty() ? 0 : queue_.front().run->Text.size();
            ++next_;
        }
        return !queue_.empty();
    }

    bool StartsParagraphOld(std::size_t r) const {
        for (const Piece& p : queue_)
            if (p.source == static_cast<int>(r))
                return p.run->Text.size() >= 2 && CellByte(p.run->Text, 0) == kParagraphMark;
        if (r >= next_ && r < old_.size()) {
            const CTextRow& row = *old_[r];
            for (const auto& run : row.Runs)
                if (HasCells(*run))
                    return run->Text.size() >= 2 && CellByte(run->Text, 0) == kParagraphMark;
        }
        return true;
    }

    int PrevBottom() const {
        const auto& rows = obj_.Content.Rows;
        if (rows.empty()) return MarginsOf(obj_).TopMargin;
        return Bounded(rows.back()->GetBottom());
    }

    // Creates and places a new row; false when a body text frame is full.
    bool OpenRow(const ParaFormat& para, int indent, bool force) {
        std::unique_ptr<CTextRow> row;
        if (spareRows_.empty()) {
            row = std::make_unique<CTextRow>();
            row->Runs.reserve(8);  // most rows hold a few runs: no growing
        } else {
            row = std::move(spareRows_.back());
            spareRows_.pop_back();
            row->Runs.clear();
            row->Wrapped = 0;
            row->LayoutStamp = 0;
        }
        const LayoutMargins of = MarginsOf(obj_);
        row->SetRectRaw(of.LeftMargin, of.TopMargin, of.LeftMargin + W_,
                        of.TopMargin + kInitialRowHeight);
        row->Para = para;
        const bool isFirst = obj_.Content.Rows.empty();
        if (areas_.empty()) {
            // Nothing is wrapped around: the row is one span from the indent,
            // placed below the row before.
            const int top = PrevBottom();
            row->SetRectRaw(of.LeftMargin, top, of.LeftMargin + W_, top + kInitialRowHeight);
            const bool placed = row->GetBottom() <= LayoutHeight(obj_) - of.TopMargin;
            if (!placed && body_ && !(isFirst && force)) return false;
            row->SetParent(&obj_);
            segs_.assign(1, {indent, W_});
            return AddRow(std::move(row));
        }
        std::unique_ptr<CSentence> run = SpareRun();
        if (!queue_.empty()) {
            run->Format = queue_.front().run->Format;
            run->Format.DropInlineObject();
        } else {
            run->Format = RunFormat{};
        }
        SetRunRect(*run, indent, 0, W_, kInitialRowHeight);
        row->Runs.push_back(std::move(run));
        RefreshRow(*row, &obj_);
        const int placed = PlaceRowAt(obj_, PrevBottom(), *row, &areas_);
        auto keepRuns = [&] {
            for (auto& r : row->Runs)
                if (kReuseRuns && spare_.size() < 64) spare_.push_back(std::move(r));
            row->Runs.clear();
        };
        if (!placed && body_ && !(isFirst && force)) {
            keepRuns();
            return false;
        }
        segs_.clear();
        for (const auto& r : row->Runs) segs_.emplace_back(r->GetLeft(), r->GetRight());
        if (segs_.empty()) segs_.emplace_back(indent, W_);
        keepRuns();
        return AddRow(std::move(row));
    }

    // The placed row becomes the one the pour fills.
    bool AddRow(std::unique_ptr<CTextRow> row) {
        obj_.Content.Rows.push_back(std::move(row));
        cur_ = obj_.Content.Rows.back().get();
        seg_ = 0;
        used_ = 0;
        target_ = nullptr;
        hasText_ = false;
        hasCells_ = false;
        return true;
    }

    // A run object for a new target: a poured one when there is one.
    std::unique_ptr<CSentence> SpareRun() {
        if (spare_.empty()) return std::make_unique<CSentence>();
        std::unique_ptr<CSentence> run = std::move(spare_.back());
        spare_.pop_back();
        run->Text.bytes().clear();
        run->PositionCache.clear();
        run->SingleByteHint = 0;
        return run;
    }

    std::int64_t SegWidth100() const {
        return (std::int64_t{segs_[seg_].second} - segs_[seg_].first) * 10;
    }

    void CloseTarget() {
        if (!target_) return;
        // The target keeps the room up to the end of its segment; a run
        // opened after it in the same segment shrinks it first.
        NoteLaidWidth(*target_, used_ - targetStart_);
        DropSpareRoom(*target_);
        target_ = nullptr;
    }

    // A run made from a reused or a longer one keeps that one's room for
    // cells, and appending leaves room for more; a document keeps its runs,
    // so room beyond the cells goes once it would fill a heap granule.
    static void DropSpareRoom(CSentence& run) {
        std::string& cells = run.Text.bytes();
        if (cells.capacity() >= cells.size() + 16) cells.shrink_to_fit();
    }

    // Where the next run of the current segment begins; the open target
    // ends there and is closed.
    int EndTarget() {
        const int left = Bounded(segs_[seg_].first + (used_ + 9) / 10);
        if (target_) {
            Rect r = target_->GetRect();
            target_->SetRectRaw(r.left, r.top, std::max(r.left, left), r.bottom);
            CloseTarget();
        }
        return left;
    }

    // Puts `run` into the row at `left`, reaching `right`.
    CSentence* AddRun(std::unique_ptr<CSentence> run, int left, int right) {
        SetRunRect(*run, left, 0, right, kInitialRowHeight);
        AdoptRun(*cur_, *run);
        cur_->Runs.push_back(std::move(run));
        return cur_->Runs.back().get();
    }

    // Puts `run` into the row as the open target: cells go into it up to
    // the end of the segment.
    CSentence* StartTarget(std::unique_ptr<CSentence> run) {
        const int left = EndTarget();
        targetStart_ = used_;
        // After spaces that hang past the segment's end the run starts there.
        target_ = AddRun(std::move(run), left, std::max(left, segs_[seg_].second));
        return target_;
    }

    CSentence* OpenTarget(const CSentence& like) {
        std::unique_ptr<CSentence> run = SpareRun();
        run->Format = like.Format;
        run->Format.DropInlineObject();
        run->SingleByteHint = like.SingleByteHint;
        return StartTarget(std::move(run));
    }

    // Moves to a later segment that has room for `width` (0.01 mm).
    bool FindSegment(int width) {
        for (std::size_t s = seg_ + 1; s < segs_.size(); ++s) {
            if (width <= (std::int64_t{segs_[s].second} - segs_[s].first) * 10) {
                CloseTarget();
                seg_ = s;
                used_ = 0;
                return true;
            }
        }
        return false;
    }

    // Fits `width` into the row: the current segment, a later one, or (in an
    // empty row) the current one anyway. False: the row is full.
    bool Fit(int width) {
        if (used_ + width <= SegWidth100()) return true;
        if (FindSegment(width)) return true;
        return !hasText_;
    }

    void FinishRow() {
        if (!cur_) return;
        RemoveEmptyRuns(*cur_);
        // A new row has room for several runs; a finished one keeps only the
        // room its runs take.
        auto& runs = cur_->Runs;
        if (runs.capacity() > runs.size()) runs.shrink_to_fit();
        // Vertical extent now, so that the next row can be placed below it.
        const int c = RowContentHeight(*cur_);
        const int d = RowLineSpace(obj_, *cur_);
        const Rect r = cur_->GetRect();
        cur_->SetRectRaw(r.left, r.top, r.right, Bounded(std::int64_t{r.top} + d + c));
    }

    // The row is full before the front piece's next cell.
    bool BreakRow(Piece& piece) {
        CloseTarget();
        CTextRow& carrier = carrier_;  // one for the whole pour
        carrier.Runs.clear();
        TrimPiece(piece);
        carrier.Runs.push_back(std::move(piece.run));
        const int source = piece.source;
        queue_.pop_front();
        ApplyBreakRules(*cur_, carrier);
        for (auto it = carrier.Runs.rbegin(); it != carrier.Runs.rend(); ++it)
            queue_.push_front({std::move(*it), source, 0});
        carrier.Runs.clear();
        FinishRow();
        // The next row begins where a finished old row began, with nothing
        // moved across the break: from here on the old rows stand.
        if (CanSync(source) && KeptRowsUnchanged(source)) {
            Sync(source);
            return true;
        }
        return OpenRow(old_[static_cast<std::size_t>(source)]->Para, 0, false);
    }

    static void TrimPiece(Piece& piece) {
        if (piece.pos > 0) {
            piece.run->Text.bytes().erase(0, static_cast<std::size_t>(2 * piece.pos));
            piece.pos = 0;
        }
    }

    bool Step() {
        Piece& piece = queue_.front();
        CSentence& src = *piece.run;
        if (!HasCells(src) || (piece.pos >= CellCount(src) && !src.Format->FollowObj)) {
            Consume();
            return true;
        }
        if (src.Format->FollowObj) {
            // An inline object moves whole with its run.
            const int w = RunNaturalWidth100(src);
            if (!Fit(w)) return BreakRow(piece);
            const int left = EndTarget();
            std::unique_ptr<CSentence> run = std::move(piece.run);
            queue_.pop_front();
            NoteLaidWidth(*run, w);
            AddRun(std::move(run), left, left + (w + 9) / 10);
            used_ += w;
            hasText_ = true;
            return true;
        }

        if (target_ && target_->Text.size() == 2 && CellByte(target_->Text, 0) == kParagraphMark &&
            !EqualRunFormats(*target_, src)) {
            target_->Format = src.Format;  // a lone paragraph mark takes the text's format
        }
        const bool fresh = !target_ || !EqualRunFormats(*target_, src);
        const MeasuringContext ctx = MeasureRun(src);
        const int n = CellCount(src);
        // A run that goes into the row whole is the row's run itself: most
        // runs are shorter than a row.
        Scan scan = ScanCells(src, ctx, piece.pos, n);
        if (fresh && piece.pos == 0 && scan.end == n) {
            TakeWhole(piece, scan);
            return true;
        }
        if (fresh) OpenTarget(src);

        for (bool first = true; piece.pos < n; first = false) {
            // The cells that fit before anything needs deciding go over in
            // one piece.
            {
                if (!first) scan = ScanCells(src, ctx, piece.pos, n);
                const int k = scan.end;
                if (k > piece.pos) {
                    const auto from = static_cast<std::size_t>(2 * piece.pos);
                    const auto count = static_cast<std::size_t>(2 * (k - piece.pos));
                    std::string& cells = target_->Text.bytes();
                    // Into an empty run the cells go as a string of their
                    // own size, without the room that appending leaves.
                    if (cells.empty())
                        cells = std::string(src.Text.bytes(), from, count);
                    else
                        cells.append(src.Text.bytes(), from, count);
                    used_ = scan.used;
                    hasText_ = scan.text;
                    hasCells_ = scan.cells;
                    piece.pos = k;
                }
                if (piece.pos >= n) break;
            }
            const int cell = piece.pos;
            const unsigned char c = CellByte(src.Text, cell);
            const int w = CellWidth(ctx, src, cell);
            // A mark ends the row once the row holds anything, a lone mark
            // (a blank line) included.
            if (c == kParagraphMark && (hasText_ || hasCells_)) {
                // The paragraph mark ends the row and begins the next one.
                CloseTarget();
                const bool rowStart = cell == 0;
                TrimPiece(piece);
                FinishRow();
                if (rowStart && CanSync(piece.source) && KeptRowsUnchanged(piece.source)) {
                    Sync(piece.source);
                    return true;
                }
                const ParaFormat para = old_[static_cast<std::size_t>(piece.source)]->Para;
                const int m = FirstLineIndent(obj_, para, RunFontHeight(src, false));
                return OpenRow(para, m, false);
            }
            // A space hangs at the end of a row that holds text rather than
            // begin the next one.
            if (used_ + w > SegWidth100() && !(hasText_ && IsSpaceCell(src, cell))) {
                const std::size_t before = seg_;
                if (!Fit(w)) return BreakRow(piece);
                if (seg_ != before) OpenTarget(src);
            }
            target_->Text.bytes().append(src.Text.bytes(), static_cast<std::size_t>(2 * cell), 2);
            used_ += w;
            if (c != kParagraphMark) hasText_ = true;
            hasCells_ = true;
            ++piece.pos;
        }
        Consume();
        return true;
    }

    // How far the cells of `src` from `from` on go into the current segment
    // before anything needs deciding (a paragraph mark after content, a cell
    // that does not fit), and the row's state after them.
    struct Scan {
        int end = 0;
        std::int64_t used = 0;
        bool text = false, cells = false;
    };
    Scan ScanCells(const CSentence& src, const MeasuringContext& ctx, int from, int n) const {
        const std::int64_t segW = SegWidth100();
        Scan s{from, used_, hasText_, hasCells_};
        const char* cells = src.Text.data();
        while (s.end < n) {
            const unsigned char c = static_cast<unsigned char>(cells[2 * s.end]);
            if (c == kParagraphMark && (s.text || s.cells)) break;
            const int w = CellByteWidth(ctx, src, c);
            // A space that does not fit hangs at the end of a row with text.
            if (s.used + w > segW && !(s.text && c == ' ' && cells[2 * s.end + 1] == 0)) break;
            s.used += w;
            if (c != kParagraphMark) s.text = true;
            s.cells = true;
            ++s.end;
        }
        return s;
    }

    // Moves the front piece, a run not poured yet whose cells all go into
    // the row, into the row as it is.
    void TakeWhole(Piece& piece, const Scan& scan) {
        std::unique_ptr<CSentence> run = std::move(piece.run);
        queue_.pop_front();
        run->PositionCache.clear();
        DropSpareRoom(*run);
        StartTarget(std::move(run));
        used_ = scan.used;
        hasText_ = scan.text;
        hasCells_ = scan.cells;
    }

    // Whether the queue holds old row `source` whole and untouched, and that
    // row is one of the frame's own finished rows.
    bool CanSync(int source) const {
        if (syncFrom_ < 0 || source < syncFrom_ || source != refilledSource_) return false;
        if (queue_.size() != refilledRuns_) return false;
        if (queue_.empty() || queue_.front().run->Text.size() != refilledFirstBytes_) return false;
        for (const Piece& p : queue_)
            if (p.source != source || p.pos != 0) return false;
        return true;
    }

    // Whether old rows source.. are still what the frame's last layout left
    // (the queue holds row `source`'s runs). The frame's stamp matched, so no
    // edit has changed its rows since (edits drop the stamp): each row only
    // has to carry its stamp, which arranging it again takes away.
    // Checked once: a frame whose rows changed since is poured in full.
    bool KeptRowsUnchanged(int source) {
        bool same = true;
        for (std::size_t i = static_cast<std::size_t>(source); same && i < old_.size(); ++i)
            same = old_[i]->LayoutStamp != 0;
        if (same && g_checkKeptRows) CheckKeptRows(source);
        if (!same) syncFrom_ = -1;
        return same;
    }

    // Compares the kept rows with their fingerprints, and stops the program
    // when one differs: something changed the frame's rows and did not say so.
    void CheckKeptRows(int source) {
        CTextRow& first = *old_[static_cast<std::size_t>(source)];
        for (Piece& p : queue_) first.Runs.push_back(std::move(p.run));
        bool same = RowMatchesStamp(first);
        std::size_t k = 0;
        for (Piece& p : queue_) p.run = std::move(first.Runs[k++]);
        first.Runs.clear();
        for (std::size_t i = static_cast<std::size_t>(source) + 1; same && i < old_.size(); ++i)
            same = RowMatchesStamp(*old_[i]);
        if (!same) KeptRowsChangedUnsaid(obj_);
    }

    // Keeps old rows source.. as they are: the layout from here on is the one
    // they already have.
    void Sync(int source) {
        CTextRow& row = *old_[static_cast<std::size_t>(source)];
        for (Piece& p : queue_) row.Runs.push_back(std::move(p.run));
        queue_.clear();
        syncRow_ = static_cast<int>(obj_.Content.Rows.size());
        for (std::size_t i = static_cast<std::size_t>(source); i < old_.size(); ++i)
            obj_.Content.Rows.push_back(std::move(old_[i]));
        next_ = old_.size();
        cur_ = nullptr;
        target_ = nullptr;
    }

    // The front piece is poured: its run object serves as a later target.
    void Consume() {
        std::unique_ptr<CSentence> run = std::move(queue_.front().run);
        queue_.pop_front();
        if (kReuseRuns && run && !run->Format->FollowObj && spare_.size() < 64)
            spare_.push_back(std::move(run));
    }

    // A full body text frame: the rest becomes rows of their own, each with
    // the paragraph format of the row it came from, to go to the next frame.
    void Leftover() {
        if (cur_) FinishRow();
        leftoverFrom_ = static_cast<int>(obj_.Content.Rows.size());
        auto& out = leftoverRows_;
        const LayoutMargins of = MarginsOf(obj_);
        const int bottom = LayoutHeight(obj_);
        int source = -1;
        CTextRow* row = nullptr;
        while (!queue_.empty()) {
            Piece piece = std::move(queue_.front());
            queue_.pop_front();
            TrimPiece(piece);
            if (!HasCells(*piece.run)) continue;
            if (!row || piece.source != source) {
                if (row) RefreshRow(*row, &obj_);
                source = piece.source;
                auto fresh = std::make_unique<CTextRow>();
                fresh->Para = old_[static_cast<std::size_t>(source)]->Para;
                fresh->SetRectRaw(of.LeftMargin, bottom, of.LeftMargin + W_,
                                  bottom + kInitialRowHeight);
                out.push_back(std::move(fresh));
                row = out.back().get();
            }
            row->Runs.push_back(std::move(piece.run));
        }
        if (row) RefreshRow(*row, &obj_);
        // The rows the pour never reached go on as they are, untouched: the
        // frame that pours them next makes them its own. Many of them wait
        // as parked rows (the parked ones come after them).
        if (out.empty() && next_ == 0) {
            out.swap(old_);
        } else if (old_.size() - next_ > kParkedRows && pending_.empty()) {
            pending_.rows.swap(old_);
            pending_.at = next_;
        } else {
            out.insert(out.end(), std::make_move_iterator(old_.begin() + next_),
                       std::make_move_iterator(old_.end()));
        }
        next_ = old_.size();
        // The next frame is given at least a row to start from.
        if (out.empty() && !pending_.empty()) out.push_back(pending_.Take());
    }

public:
    // When a body text frame is full: the index its first row that did not
    // fit would have, and those rows (not placed, owned by whoever takes them).
    int leftoverFrom_ = -1;
    std::vector<std::unique_ptr<CTextRow>> leftoverRows_;
    // Old rows from this index on may be kept as they are (-1: none); the
    // index of the first kept row in the object, or -1.
    int syncFrom_ = -1;
    int syncRow_ = -1;

private:
    CTextObj& obj_;
    int start_;
    Pending& pending_;
    int W_ = 0;
    bool body_ = false;
    std::vector<std::unique_ptr<CTextRow>> old_;
    PieceQueue queue_;
    std::size_t next_ = 0;     // the first old row whose runs are not queued yet
    int refilledSource_ = -1;  // the old row queued last, and its run count
    std::size_t refilledRuns_ = 0;
    std::size_t refilledFirstBytes_ = 0;                // the byte count of its first run
    std::vector<std::unique_ptr<CSentence>> spare_;     // poured runs, reused as targets
    std::vector<std::unique_ptr<CTextRow>> spareRows_;  // poured rows, reused as new rows
    std::vector<WrapArea> areas_;                       // the wrapped objects of a body frame
    CTextRow carrier_;                                  // the runs carried over a break
    CTextRow* cur_ = nullptr;
    std::vector<std::pair<int, int>> segs_;
    std::size_t seg_ = 0;
    std::int64_t used_ = 0;  // 0.01 mm used in the current segment
    CSentence* target_ = nullptr;
    std::int64_t targetStart_ = 0;  // used_ when the target opened
    bool hasText_ = false;
    bool hasCells_ = false;  // any cell, a paragraph mark included, is in the row
};

int TrailingSpaceWidth(const CSentence& run);

// Where a row of width `w` begins across the object: centred, on the right
// or at the left margin. Spaces that hang past the text width at the end of
// the row do not count.
int RowLeft(const CTextObj& obj, const CTextRow& row, int w) {
    const LayoutMargins of = MarginsOf(obj);
    if (row.Para.Alignment != 1 && row.Para.Alignment != 2) return of.LeftMargin;
    const int textW = LayoutTextWidth(obj);
    std::int64_t aligned = w;
    if (w > textW && !row.Runs.empty())
        aligned = std::max<std::int64_t>(textW, aligned - TrailingSpaceWidth(*row.Runs.back()));
    const std::int64_t W = LayoutWidth(obj);
    return Bounded(row.Para.Alignment == 1 ? (W - aligned) / 2 : W - of.RightMargin - aligned);
}

// The width in document units of the spaces that end a Latin run.
int TrailingSpaceWidth(const CSentence& run) {
    if (run.Format->FollowObj || !IsLatinRun(run)) return 0;
    int i = CellCount(run);
    while (i > 0 && IsSpaceCell(run, i - 1)) --i;
    if (i == CellCount(run)) return 0;
    const MeasuringContext ctx = MeasureRun(run);
    std::int64_t w = 0;
    for (int k = i; k < CellCount(run); ++k) w += CellWidth(ctx, run, k);
    return Bounded((w + 5) / 10);
}

// Spreads the free space of each segment of touching runs.
void Justify(CTextObj& obj, CTextRow& row) {
    const int W = LayoutTextWidth(obj);
    auto& runs = row.Runs;
    thread_local std::vector<char> takes;  // whether each run of a segment takes a share (kept)
    std::size_t i = 0;
    while (i < runs.size()) {
        std::size_t j = i;
        while (j + 1 < runs.size() && runs[j]->GetRight() == runs[j + 1]->GetLeft()) ++j;
        const bool lastSegment = j + 1 == runs.size();
        // A segment ends where its last run ends (the pour leaves it covering the
        // free span, and spreading keeps it there); an unwrapped row's last
        // segment ends at the text width.
        const int end = lastSegment && !row.Wrapped ? W : Bounded(runs[j]->GetRight());
        int pos = Bounded(runs[i]->GetLeft());
        std::int64_t eligible = 0;
        takes.assign(j - i + 1, false);
        for (std::size_t k = i; k <= j; ++k) {
            const int w = NaturalWidth(*runs[k]);
            const Rect r = runs[k]->GetRect();
            const int right = Bounded(std::int64_t{pos} + w);
            runs[k]->SetRectRaw(pos, r.top, right, r.bottom);
            pos = right;
            takes[k - i] = RunTakesJustification(row, static_cast<int>(k));
            if (takes[k - i]) eligible += w;
        }
        // Spaces at the end of the row hang past its right edge: they need
        // no room and take no share.
        const int hang = lastSegment ? TrailingSpaceWidth(*runs[j]) : 0;
        const int f = std::max(0, Bounded(std::int64_t{end} - pos + hang));
        if (eligible > 0 && f > 0) {
            std::size_t lastTaker = i;
            for (std::size_t k = i; k <= j; ++k)
                if (takes[k - i]) lastTaker = k;
            int shift = 0;
            for (std::size_t k = i; k <= j; ++k) {
                const Rect r = runs[k]->GetRect();
                int add = 0;
                // The last share is what the others leave, so that the
                // segment ends where it did and spreading it again changes
                // nothing.
                if (k == lastTaker)
                    add = f - shift;
                else if (takes[k - i])
                    add = MulDiv64(f, r.Width(), eligible);
                runs[k]->SetRectRaw(Bounded(std::int64_t{r.left} + shift), r.top,
                                    Bounded(std::int64_t{r.right} + shift + add), r.bottom);
                shift = Bounded(std::int64_t{shift} + add);
            }
        }
        if (hang > 0) {
            // The run's box ends where its text before the spaces ends.
            const Rect r = runs[j]->GetRect();
            runs[j]->SetRectRaw(r.left, r.top, std::max(r.left, r.right - hang), r.bottom);
        }
        i = j + 1;
    }
}

void SingleRowLayout(CTextObj& obj) {
    auto& rows = obj.Content.Rows;
    if (rows.empty()) {
        obj.Empty = 1;
        SetCaretFormatValid(true);
        return;
    }
    CTextRow& row = *rows.front();
    for (std::size_t r = 1; r < rows.size(); ++r)
        for (auto& run : rows[r]->Runs) row.Runs.push_back(std::move(run));
    rows.resize(1);
    // Neighbours with equal formats become one run.
    for (std::size_t i = 1; i < row.Runs.size();) {
        if (EqualRunFormats(*row.Runs[i - 1], *row.Runs[i])) {
            row.Runs[i - 1]->Text += row.Runs[i]->Text;
            row.Runs.erase(row.Runs.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    RefreshRow(row, &obj);
    row.Para.LineSpace = 0;
    const LayoutMargins of = MarginsOf(obj);
    int pos = 0;
    for (auto& run : row.Runs) {
        const int w = RunNaturalWidth(*run);
        const int right = Bounded(std::int64_t{pos} + w);
        SetRunRect(*run, pos, 0, right, kInitialRowHeight);
        pos = right;
    }
    row.SetRectRaw(of.LeftMargin, 0, Bounded(std::int64_t{of.LeftMargin} + LayoutTextWidth(obj)),
                   kInitialRowHeight);
    if (row.Para.Alignment == 4 && !row.Runs.empty()) {
        Rect r = row.Runs.back()->GetRect();
        row.Runs.back()->SetRectRaw(r.left, r.top, std::max(r.right, LayoutTextWidth(obj)),
                                    r.bottom);
    }
    ArrangeRow(obj, 0);
    if (row.Runs.empty()) {
        rows.clear();
        obj.Empty = 1;
        SetCaretFormatValid(true);
        return;
    }
    const Rect me = obj.GetRect();
    const int rowW = Bounded(row.GetRect().Width()), rowH = Bounded(row.GetRect().Height());
    int right = me.right, bottom = me.bottom;
    const std::int64_t needW = std::int64_t{rowW} + of.LeftMargin + of.RightMargin;
    if (needW > me.Width()) right = SaturatedCoord(me.left + needW);
    if (rowH > me.Height()) bottom = SaturatedCoord(std::int64_t{me.top} + rowH);
    if (right != me.right || bottom != me.bottom) obj.SetRectRaw(me.left, me.top, right, bottom);
    const std::int64_t W = LayoutWidth(obj), H = LayoutHeight(obj);
    std::int64_t left = of.LeftMargin;
    if (row.Para.Alignment == 1)
        left = (W - rowW) / 2;
    else if (row.Para.Alignment == 2)
        left = W - of.RightMargin - rowW;
    const int top = Bounded((H - rowH) / 2);
    row.SetRectRaw(Bounded(left), top, Bounded(left + rowW), Bounded(std::int64_t{top} + rowH));
    SetCaretFormatValid(true);
}

}  // namespace

namespace {
// (Process-wide: a test and debugging switch, never document state.)
bool g_keepFinishedRows = true;
}  // namespace

void SetKeepFinishedRows(bool keep) {
    g_keepFinishedRows = keep;
}

std::uint64_t LayoutCount() {
    return g_layoutCount;
}

std::uint64_t LayoutSerial(const CTextObj& frame) {
    return frame.LastLayout.serial;
}

std::uint64_t LastLayoutId(const CTextObj& frame) {
    return FrameMatchesStamp(frame, 0) ? LayoutSerial(frame) : 0;
}

void MarkRowsChanged(const CTextObj& frame) {
    frame.LastLayout.stamped = false;
}

void ForgetLayout(const CTextObj& frame) {
    frame.LastLayout.stamped = false;
    frame.LastLayout.serial = 0;
}

void SetCheckKeptRows(bool check) {
    g_checkKeptRows = check;
}

bool LayoutIsCurrent(const CTextObj& frame) {
    if (!FrameMatchesStamp(frame, 0)) return false;
    for (const auto& row : frame.Content.Rows)
        if (row->LayoutStamp == 0) return false;
    if (g_checkKeptRows)
        for (const auto& row : frame.Content.Rows)
            if (!RowMatchesStamp(*row)) KeptRowsChangedUnsaid(frame);
    return true;
}

bool CaretFormatValid() {
    return g_caretFormatValid;
}
void SetCaretFormatValid(bool valid) {
    g_caretFormatValid = valid;
}

int LayoutTextWidth(const CTextObj& obj) {
    const LayoutMargins of = MarginsOf(obj);
    return std::max(kMinTextWidth,
                    Bounded(std::int64_t{LayoutWidth(obj)} - of.LeftMargin - of.RightMargin));
}

bool IsBodyTextFrame(const CTextObj& obj) {
    return obj.GetTextFlowIndex() >= 0;
}

bool RowIsJustified(const CTextObj& obj, int rowIndex) {
    const auto& rows = obj.Content.Rows;
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) return false;
    const CTextRow& row = *rows[static_cast<std::size_t>(rowIndex)];
    if (row.Para.Alignment == 4) return true;
    if (row.Para.Alignment != 3) return false;
    const CTextRow* next = nullptr;
    if (rowIndex + 1 < static_cast<int>(rows.size())) {
        next = rows[static_cast<std::size_t>(rowIndex) + 1].get();
    } else if (IsBodyTextFrame(obj)) {
        const CTextObj* frame = NextBodyFrame(obj, false);
        if (frame && !frame->Content.Rows.empty()) next = frame->Content.Rows.front().get();
    }
    return next && !next->Runs.empty() && !StartsParagraph(*next);
}

bool RunTakesJustification(const CTextRow& row, int runIndex) {
    if (runIndex < 0 || runIndex >= static_cast<int>(row.Runs.size())) return false;
    const CSentence& run = *row.Runs[static_cast<std::size_t>(runIndex)];
    const int cells = CellCount(run);
    if (cells == 0 && !run.Format->FollowObj) return false;
    const bool only = row.Runs.size() == 1;
    const bool last = runIndex + 1 == static_cast<int>(row.Runs.size());
    const bool mark = cells > 0 && CellByte(run.Text, 0) == kParagraphMark;
    if (only && mark && cells <= 2) return false;
    if (cells == 1 && (only || last)) return false;
    if (last && IsLatinRun(run)) {
        // Only a space between words spreads: the spaces that end the row hang.
        int end = cells;
        while (end > 0 && IsSpaceCell(run, end - 1)) --end;
        bool space = false;
        for (int i = 0; i < end && !space; ++i) space = IsSpaceCell(run, i);
        if (!space) return false;
    }
    return true;
}

void ArrangeRow(CTextObj& obj, int rowIndex) {
    auto& rows = obj.Content.Rows;
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) return;
    CTextRow& row = *rows[static_cast<std::size_t>(rowIndex)];
    row.LayoutStamp = 0;  // fingerprinted again when the layout ends
    RemoveEmptyRuns(row);
    const int c = RowContentHeight(row);
    const int d = RowLineSpace(obj, row);
    const bool justified = RowIsJustified(obj, rowIndex);
    if (justified) Justify(obj, row);

    int pos = row.Runs.empty() ? 0 : Bounded(row.Runs.front()->GetLeft());
    int prevOrigRight = pos;
    const CSentence* before = nullptr;
    for (auto& runPtr : row.Runs) {
        CSentence& run = *runPtr;
        const int h = RunFontHeight(run);
        const int o = (h + 5) / 10;  // the run's content height
        int top = 0;
        const bool prevNormal = before && before->Format->SenType == 0;
        switch (run.Format->SenType) {
            case 1:
                top = prevNormal ? std::max(0, before->GetTop() - (h + 5) / 40) : d;
                break;
            case 2: {
                const int t = 2 * o / 3;
                top = prevNormal ? before->GetBottom() - t : c + d - t;
                break;
            }
            default:
                top = row.Para.VerAlignment == 0   ? d
                      : row.Para.VerAlignment == 1 ? d + (c - o) / 2
                                                   : c + d - o;
        }
        const Rect r = run.GetRect();
        if (justified) {
            run.SetRectRaw(r.left, top, r.right, top + o);
        } else {
            // Packed from the left; a gap left for a wrapped object stays.
            int left = pos;
            if (before && r.left != prevOrigRight) left = std::max(pos, Bounded(r.left));
            const int w = NaturalWidth(run);
            pos = Bounded(std::int64_t{left} + w);
            run.SetRectRaw(left, top, pos, top + o);
        }
        prevOrigRight = r.right;
        before = &run;
    }
    const Rect rr = row.GetRect();
    const int left = Bounded(rr.left), top = Bounded(rr.top);
    std::int64_t right = 0;
    if (justified)
        right = std::int64_t{left} + LayoutTextWidth(obj);
    else
        right = std::int64_t{left} + (row.Runs.empty() ? 0 : row.Runs.back()->GetRight());
    row.SetRectRaw(left, top, Bounded(right), Bounded(std::int64_t{top} + d + c));
}

std::vector<int> CellAdvances(const CSentence& run, bool justified, bool rowLastRun) {
    const int n = CellCount(run);
    std::vector<int> adv(static_cast<std::size_t>(n), 0);
    if (n == 0) return adv;
    const MeasuringContext ctx = MeasureRun(run);
    std::int64_t natural = 0;
    for (int i = 0; i < n; ++i)
        natural += adv[static_cast<std::size_t>(i)] = CellWidth(ctx, run, i);
    if (!justified) return adv;
    const bool latin = IsLatinRun(run);
    // The spaces that end the row's last run hang past the run's box and the
    // row's end: no share for them, as for the run's last cell.
    int end = n;
    if (latin && rowLastRun)
        while (end > 0 && IsSpaceCell(run, end - 1)) --end;
    for (int i = end; i < n; ++i) natural -= adv[static_cast<std::size_t>(i)];
    const int e = static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t{run.GetRect().Width()} * 10 - natural, 0, std::int64_t{1} << 30));
    std::vector<int> gaps;
    for (int i = 0; i + 1 < n || (latin && i < n); ++i) {
        if (!latin) {
            gaps.push_back(i);
            continue;
        }
        if (!IsSpaceCell(run, i) || i == n - 1 || i >= end) continue;
        gaps.push_back(i);
    }
    if (gaps.empty() || e == 0) return adv;
    const int each = e / static_cast<int>(gaps.size());
    int left = e;
    for (std::size_t g = 0; g < gaps.size(); ++g) {
        const int add = g + 1 == gaps.size() ? left : each;
        adv[static_cast<std::size_t>(gaps[g])] += add;
        left -= add;
    }
    return adv;
}

// --- CTextObj members ------------------------------------------------------

int CTextObj::FrameTextVerAlign() const {
    if (const auto* frame = dynamic_cast<const CTextFrame*>(this)) return frame->TextVerAlign;
    return -1;
}

int CTextObj::PlaceRow(CTableView* view, int rowIndex, CTextRow& row) {
    (void)view;
    const auto& rows = Content.Rows;
    int prevBottom = MarginsOf(*this).TopMargin;
    if (rowIndex > 0 && rowIndex - 1 < static_cast<int>(rows.size()))
        prevBottom = rows[static_cast<std::size_t>(rowIndex) - 1]->GetBottom();
    return PlaceRowAt(*this, prevBottom, row);
}

bool CTextObj::ApplyBreakRules(CTableView* view, int rowIndex) {
    auto& rows = Content.Rows;
    if (rowIndex < 0 || rowIndex + 1 >= static_cast<int>(rows.size())) return false;
    const bool moved = corvane::ApplyBreakRules(*rows[static_cast<std::size_t>(rowIndex)],
                                                *rows[static_cast<std::size_t>(rowIndex) + 1]);
    if (moved) {
        RefreshRow(*rows[static_cast<std::size_t>(rowIndex) + 1], this);
        ArrangeRow(*this, rowIndex);
    }
    (void)view;
    return moved;
}

void CTextObj::ArrangeRows(CTableView* view, int flag, int fromRow) {
    (void)flag;
    auto& rows = Content.Rows;
    const int from = std::max(fromRow - 1, 0);
    std::vector<int> gaps(rows.size(), 0);
    for (std::size_t i = static_cast<std::size_t>(from); i < rows.size(); ++i) {
        const int prevBottom = i == 0 ? MarginsOf(*this).TopMargin : rows[i - 1]->GetBottom();
        gaps[i] = std::max(0, Bounded(std::int64_t{rows[i]->GetTop()} - prevBottom));
    }
    for (std::size_t i = static_cast<std::size_t>(from); i < rows.size(); ++i)
        ArrangeRow(*this, static_cast<int>(i));
    for (std::size_t i = 0; i < rows.size();) {
        if (rows[i]->Runs.empty()) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    const LayoutMargins of = MarginsOf(*this);
    for (std::size_t i =
             static_cast<std::size_t>(std::min<int>(from, static_cast<int>(rows.size())));
         i < rows.size(); ++i) {
        CTextRow& row = *rows[i];
        const Rect r = row.GetRect();
        const int prevBottom = i == 0 ? of.TopMargin : rows[i - 1]->GetBottom();
        const int top = Bounded(std::int64_t{prevBottom} + gaps[i]);
        const int w = Bounded(r.Width());
        const int left = RowLeft(*this, row, w);
        // The line space belongs to the row; a first body row may have moved.
        row.SetRectRaw(left, top, Bounded(std::int64_t{left} + w),
                       Bounded(std::int64_t{top} + Bounded(r.Height())));
        if (i == 0 || top != r.top) {
            // A row that now stands at the top of a body frame loses its line space.
            ArrangeRow(*this, static_cast<int>(i));
            const Rect a = row.GetRect();
            const int l2 = RowLeft(*this, row, a.Width());
            row.SetRectRaw(l2, a.top, Bounded(std::int64_t{l2} + a.Width()), a.bottom);
        }
    }
    const int align = FrameTextVerAlign();
    if (align >= 0 && !rows.empty() && dynamic_cast<CSingleRowText*>(this) == nullptr &&
        dynamic_cast<CRotateRow*>(this) == nullptr) {
        const std::int64_t H = LayoutHeight(*this);
        const std::int64_t textH = std::int64_t{rows.back()->GetBottom()} - rows.front()->GetTop();
        const std::int64_t top = align == 0   ? 0
                                 : align == 1 ? (H - textH) / 2 - 2
                                              : H - of.TopMargin - textH;
        const std::int64_t dy = top - rows.front()->GetTop();
        if (dy != 0)
            for (auto& row : rows) {
                const Rect r = row->GetRect();
                row->SetRectRaw(r.left, Bounded(r.top + dy), r.right, Bounded(r.bottom + dy));
            }
    }
    (void)view;
}

namespace {

// Lays one object out. A body text frame that handed rows on, or took rows
// or characters back, answers the frame whose layout has to follow; the
// caller walks that chain, so a change on the first page of a long text
// never nests one layout inside another for every later frame.
struct Follow {
    CTextObj* frame = nullptr;  // the frame whose layout follows, or nullptr
    std::size_t arrived = 0;    // rows handed to its front
    bool gave = false;          // rows or characters were taken from its front
    std::size_t removed = 0;    // whole rows taken from its front
};

Follow ReflowOne(CTextObj& obj, CTableView* view, int fromRow, int flag, const Follow& how,
                 Pending& pending) {
    // Widths noted while pouring hold for this layout only.
    ++g_pass;
    struct EndPass {
        ~EndPass() { ++g_pass; }
    } endPass;
    std::size_t arrived = how.arrived;
    SetCaretFormatValid(false);
    if (dynamic_cast<CSingleRowText*>(&obj) || dynamic_cast<CRotateRow*>(&obj)) {
        SingleRowLayout(obj);
        if (view) obj.Invalidate(view, false);
        return {};
    }
    const bool body = IsBodyTextFrame(obj);
    const LayoutMargins of = MarginsOf(obj);
    const int H = LayoutHeight(obj);
    auto& rows = obj.Content.Rows;
    if (rows.empty()) {
        if (!body) {
            obj.Empty = 1;
            SetCaretFormatValid(true);
            return {};
        }
        if (!(flag & kReflowNoPull)) obj.PullRowsFromNext(view, H - 2 * of.TopMargin);
        if (rows.empty()) {
            SetCaretFormatValid(true);
            if (view) obj.Invalidate(view, false);
            return {};
        }
        fromRow = 0;
    }
    obj.Empty = 0;
    // Parked rows come before the frame's own rows: a frame that has some
    // takes them all now.
    if (!pending.empty() && rows.size() > arrived) {
        const std::size_t parked = pending.size();
        pending.MoveTo(rows, arrived);
        for (std::size_t i = arrived; i < arrived + parked; ++i) RefreshRow(*rows[i], &obj);
        arrived += parked;
    }
    // An edited free text object keeps its caret and selection on the same
    // characters: rows are rebuilt, so they are remembered as byte indexes.
    const bool keepCaret = !body && obj.IsActive();
    const int anchorByte = keepCaret && !obj.Anchor.IsNone() ? obj.ByteIndex(obj.Anchor) : -1;
    const int caretByte = keepCaret && !obj.Caret.IsNone() ? obj.ByteIndex(obj.Caret) : -1;
    int start = std::max(fromRow - 1, 0);
    start = std::min(start, static_cast<int>(rows.size()) - 1);

    Pour pour(obj, start, pending);
    // Rows that arrived in front of a frame whose own rows are its finished
    // layout: the pour may keep those.
    // Likewise a frame that gave rows or characters from its front to the
    // frame before: its rows after the first may be kept.
    const bool keepable =
        g_keepFinishedRows && body && start == 0 && obj.FrameTextVerAlign() < 0 &&
        !pour.HasWrapAreas() &&
        ((arrived > 0 && arrived < rows.size() && FrameMatchesRows(obj, rows.size() - arrived)) ||
         (how.gave && rows.size() > 1 && FrameMatchesRows(obj, rows.size() + how.removed)));
    if (keepable) pour.syncFrom_ = arrived > 0 ? static_cast<int>(arrived) : 1;
    pour.Run();
    // Rows left over by a full frame go on to the next one, which lays them
    // out; they stay aside while this frame's rows are arranged.
    std::vector<std::unique_ptr<CTextRow>> leftover = std::move(pour.leftoverRows_);
    if (pour.syncRow_ < 0) {
        obj.ArrangeRows(view, flag, start + 1);
    } else {
        // Kept rows only move up or down below the poured ones; a kept row
        // that stood first gets its line space again. A row that would not
        // be placed goes on with the rest, as in the pour.
        std::vector<std::unique_ptr<CTextRow>> kept(
            std::make_move_iterator(rows.begin() + pour.syncRow_),
            std::make_move_iterator(rows.end()));
        rows.resize(static_cast<std::size_t>(pour.syncRow_));
        obj.ArrangeRows(view, flag, start + 1);
        std::size_t k = 0;
        int regainsLineSpace = -1;
        for (; k < kept.size(); ++k) {
            const int prevBottom = rows.empty() ? of.TopMargin : Bounded(rows.back()->GetBottom());
            if (prevBottom + kInitialRowHeight > H - of.TopMargin) break;
            CTextRow& row = *kept[k];
            const Rect r = row.GetRect();
            int height = Bounded(r.Height());
            if (r.top == of.TopMargin) {
                // arranged below, once its neighbours are in
                height = Bounded(std::int64_t{height} + Bounded(row.Para.LineSpace));
                regainsLineSpace = static_cast<int>(rows.size());
            }
            row.SetRectRaw(r.left, prevBottom, r.right, Bounded(std::int64_t{prevBottom} + height));
            rows.push_back(std::move(kept[k]));
        }
        // Arranged again, and placed across as the arrangement places rows:
        // the last poured row now has a kept row after it, the kept row
        // that stood first has its line space.
        auto rearrange = [&](int i) {
            if (i < 0 || i >= static_cast<int>(rows.size())) return;
            ArrangeRow(obj, i);
            CTextRow& row = *rows[static_cast<std::size_t>(i)];
            const Rect a = row.GetRect();
            const int left = RowLeft(obj, row, a.Width());
            row.SetRectRaw(left, a.top, Bounded(std::int64_t{left} + a.Width()), a.bottom);
        };
        rearrange(pour.syncRow_ - 1);
        if (regainsLineSpace != pour.syncRow_ - 1) rearrange(regainsLineSpace);
        leftover.insert(leftover.begin(), std::make_move_iterator(kept.begin() + k),
                        std::make_move_iterator(kept.end()));
        // The last row is justified against whatever follows it now.
        if (!rows.empty()) obj.ArrangeRows(view, flag, static_cast<int>(rows.size()));
    }

    Follow follow;
    bool pushed = false;
    if (body && !rows.empty()) {
        std::size_t firstOut = rows.size();
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i]->GetBottom() > H - of.TopMargin) {
                firstOut = i;
                break;
            }
        if (firstOut < rows.size()) {
            leftover.insert(leftover.begin(), std::make_move_iterator(rows.begin() + firstOut),
                            std::make_move_iterator(rows.end()));
            rows.resize(firstOut);
        }
        if (leftover.empty() && !pending.empty()) leftover.push_back(pending.Take());
        CTextObj* next = leftover.empty() ? nullptr : NextBodyFrame(obj, true);
        if (!next) {
            // No frame to flow into: the rows stay here, below the others,
            // the parked ones too.
            while (!pending.empty()) leftover.push_back(pending.Take());
            for (auto& row : leftover) {
                RefreshRow(*row, &obj);
                rows.push_back(std::move(row));
            }
            leftover.clear();
        } else {
            // The next frame lays itself out from its start next, and then
            // adopts these rows; until then they keep their old owner.
            auto& theirs = next->Content.Rows;
            const std::size_t arrivedThere = leftover.size();
            if (theirs.empty())
                theirs.swap(leftover);
            else
                theirs.insert(theirs.begin(), std::make_move_iterator(leftover.begin()),
                              std::make_move_iterator(leftover.end()));
            next->Empty = 0;
            pushed = true;
            follow = Follow{next, arrivedThere};
            for (std::size_t i = 0; i < rows.size();) {
                if (rows[i]->Runs.empty())
                    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
            // The new last row may now be justified against the next frame.
            if (!rows.empty()) obj.ArrangeRows(view, flag, static_cast<int>(rows.size()));
        }
    }
    if (body && !pushed && !(flag & kReflowNoPull)) {
        std::size_t removed = 0;
        follow = Follow{PullBackIntoFrame(obj, view, flag, &removed), 0, true, removed};
    }
    if (keepCaret) {
        if (anchorByte >= 0) obj.Anchor = obj.PosFromByteIndex(anchorByte);
        if (caretByte >= 0) obj.Caret = obj.PosFromByteIndex(caretByte);
    }
    if (body) StoreStamp(obj);
    SetCaretFormatValid(true);
    if (view) obj.Invalidate(view, false);
    return follow;
}

}  // namespace

void CTextObj::Reflow(CTableView* view, int fromRow, int flag) {
    Pending pending;
    CTextObj* last = this;
    Follow next = ReflowOne(*this, view, fromRow, flag, Follow{}, pending);
    while (next.frame) {
        last = next.frame;
        next = ReflowOne(*next.frame, view, 0, flag & ~kReflowNoPull, next, pending);
    }
    // A frame that takes rows takes the parked ones as it needs them; none
    // is left when the flow ends, and if one were it would stay in the last
    // frame rather than be lost.
    while (!pending.empty()) {
        std::unique_ptr<CTextRow> row = pending.Take();
        RefreshRow(*row, last);
        last->Content.Rows.push_back(std::move(row));
    }
}

}  // namespace corvane
