// Character measuring for the layout: the measuring context of one run (the
// Latin width table and the wide advance, in 0.01 mm) and the process-wide
// cache of the last ten width tables, keyed by the whole logical font.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/text_format.h"
#include "document/text_row.h"
#include "text/font_measurer.h"

namespace corvane {

// Layout constants.
inline constexpr int kInitialRowHeight = 63;
inline constexpr int kMinTextWidth = 2;
inline constexpr int kFontCacheSize = 10;
// Measures read from a file can be anything: heights and advances are worked
// out in 64 bits and kept within this many 0.01 mm (about 10 m) either way,
// so that the sums over a long run still fit.
inline constexpr std::int64_t kMeasureLimit = std::int64_t{1} << 20;
inline int BoundedMeasure(std::int64_t v) {
    return static_cast<int>(v < -kMeasureLimit ? -kMeasureLimit
                                               : (v > kMeasureLimit ? kMeasureLimit : v));
}

// Cell codes of the two-byte cells.
inline constexpr unsigned char kParagraphMark = 0x0D;
inline constexpr unsigned char kInlineObjectCell = 0x16;

// The height in 0.01 mm of a font size: points above 0, a named Chinese size
// index -FontNum otherwise (values below -14 count as -9).
inline int FontNumHeight(int fontNum) {
    return FontSizeHeight(fontNum);
}
// The font height of a run: the size's height, 75 % for superscript and
// subscript, or an inline object's height x 10 when `withInlineObject`.
inline int RunFontHeight(const CSentence& run, bool withInlineObject = true) {
    if (withInlineObject && run.Format->FollowObj)
        return BoundedMeasure(std::int64_t{run.Format->FollowObj->GetSize().cy} * 10);
    std::int64_t h = FontNumHeight(run.Format->FontNum);
    if (run.Format->SenType != 0) h = h * 75 / 100;
    return BoundedMeasure(h);
}
// A run's content height in document units: (height + 5) / 10.
inline int RunContentHeight(const CSentence& run) {
    return (RunFontHeight(run) + 5) / 10;
}
inline int CellCount(const CSentence& run) {
    return static_cast<int>(run.Text.size() / 2);
}
// The cell's first byte (cells are two bytes).
inline unsigned char CellByte(const GbkString& text, int cell) {
    return static_cast<unsigned char>(text.data()[2 * cell]);
}
// Latin cells: the first cell after an optional paragraph mark is a
// printable single-byte character, or there is nothing else.
inline bool IsLatinText(const GbkString& text) {
    const int n = static_cast<int>(text.size() / 2);
    int i = 0;
    if (n > 0 && CellByte(text, 0) == kParagraphMark) i = 1;
    if (i >= n) return true;
    const unsigned char c = CellByte(text, i);
    return c >= 0x20 && c <= 0x7F;
}
// A Latin run: its cells are Latin cells.
inline bool IsLatinRun(const CSentence& run) {
    return IsLatinText(run.Text);
}

struct MeasuringContext {
    int dpi = 254;
    // The Latin width table of the run's font in 0.01 mm (owned by the font
    // cache: valid while the run is measured), and CharMargin x 10 to add.
    const std::array<int, 96>* latin = nullptr;
    int margin100 = 0;
    int wideAdvance = 0;        // 0.01 mm, CharMargin included
    int inlineObjectWidth = 0;  // 0.01 mm, the run's inline object
    bool latinRun = true;
};

// Builds the context of a run through the installed measurer. A font that
// cannot be created (or no measurer) leaves the previous Latin table.
MeasuringContext MeasureRun(const CSentence& run);
// The width in 0.01 mm of a cell of `run` whose first byte is `c`.
inline int CellByteWidth(const MeasuringContext& ctx, const CSentence& run, unsigned char c) {
    if (c >= 0x80) return ctx.wideAdvance;
    if (c >= 0x20 && c <= 0x7F) return ctx.latin ? (*ctx.latin)[c - 0x20] + ctx.margin100 : 0;
    if (c == kInlineObjectCell && run.Format->FollowObj) return ctx.inlineObjectWidth;
    return 0;
}
// The width of cell `cell` of `run` in 0.01 mm.
inline int CellWidth(const MeasuringContext& ctx, const CSentence& run, int cell) {
    if (cell < 0 || cell >= CellCount(run)) return 0;
    return CellByteWidth(ctx, run, CellByte(run.Text, cell));
}
// The width of all cells of a run in 0.01 mm, and in document units.
int RunNaturalWidth100(const CSentence& run);
inline int RunNaturalWidth(const CSentence& run) {
    return (RunNaturalWidth100(run) + 5) / 10;
}

// The left edge of every cell and the right edge of the last one, document
// units from the run's left side (running sums in 0.01 mm, rounded).
std::vector<int> RunCellEdges(const CSentence& run);

// The cache of width tables: looks the font up, measures it on a miss and
// stores it in the slot after the last stored one (modulo 10). Nothing when
// the measurer cannot create the font.
const std::array<int, 96>* CachedLatinWidths(FontMeasurer& measurer, const LogicalFont& font);
bool FontCacheHolds(const LogicalFont& font);
void ClearFontCache();

}  // namespace corvane
