#include "text/measuring.h"

#include "document/text_format.h"

#include <algorithm>
#include <optional>

namespace corvane {

namespace {

FontMeasurer* g_measurer = nullptr;

struct CacheEntry {
    LogicalFont font;
    std::array<int, 96> widths{};
    bool used = false;
};
std::array<CacheEntry, kFontCacheSize> g_cache;
int g_lastStored = -1;
// The table of the last font that could be measured: what a run whose font
// cannot be created keeps using (all zero before any).
const std::array<int, 96> kNoTable{};
const std::array<int, 96>* g_lastTable = &kNoTable;

// The fonts of the last few MeasureRun calls and their tables: runs mostly
// share a handful of fonts, and then the cache would answer the same tables
// again, at the price of building and comparing whole logical fonts.
struct RecentFont {
    bool valid = false;
    GbkString face;
    int height = 0, weight = 0, italic = 0, scale = 0, dpi = 0;
    const std::array<int, 96>* table = nullptr;
};
std::array<RecentFont, 4> g_recent;
std::size_t g_recentNext = 0;

// A sum of cell widths, kept within the range of rectangles.
int BoundedSum(std::int64_t sum) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(sum, -kLimit, kLimit));
}

void ForgetRecentFonts() {
    for (auto& r : g_recent) r.valid = false;
}

}  // namespace

void SetFontMeasurer(FontMeasurer* measurer) {
    if (measurer != g_measurer) ClearFontCache();
    ForgetRecentFonts();
    g_measurer = measurer;
}

FontMeasurer* GetFontMeasurer() {
    return g_measurer;
}

bool FontCacheHolds(const LogicalFont& font) {
    for (const auto& e : g_cache)
        if (e.used && e.font == font) return true;
    return false;
}

void ClearFontCache() {
    for (auto& e : g_cache) e = CacheEntry{};
    ForgetRecentFonts();
    g_lastTable = &kNoTable;
    g_lastStored = -1;
}

const std::array<int, 96>* CachedLatinWidths(FontMeasurer& measurer, const LogicalFont& font) {
    for (const auto& e : g_cache)
        if (e.used && e.font == font) return &e.widths;
    std::optional<LatinAdvances> advances = measurer.MeasureLatin(font);
    if (!advances) return nullptr;
    const int dpi = measurer.DotsPerInch() > 0 ? measurer.DotsPerInch() : 96;
    g_lastStored = (g_lastStored + 1) % kFontCacheSize;
    CacheEntry& slot = g_cache[static_cast<std::size_t>(g_lastStored)];
    // The slot's old font is gone: nothing may answer its table any more.
    for (auto& r : g_recent)
        if (r.table == &slot.widths) r.valid = false;
    slot.font = font;
    slot.used = true;
    for (std::size_t i = 0; i < 96; ++i) slot.widths[i] = (*advances)[i] * 254 / dpi;
    return &slot.widths;
}

MeasuringContext MeasureRun(const CSentence& run) {
    MeasuringContext ctx;
    const CharFormat& f = run.Format;
    const int h = RunFontHeight(run);
    const int s = f.WidthScale > 0 ? f.WidthScale : 100;
    const int m = f.CharMargin;
    ctx.latinRun = IsLatinRun(run);
    ctx.margin100 = BoundedMeasure(std::int64_t{m} * 10);
    if (f.FollowObj)
        ctx.inlineObjectWidth = BoundedMeasure(std::int64_t{f.FollowObj->GetSize().cx} * 10);

    // Double-byte characters all share one advance, computed, not measured.
    const bool vertical = !f.FontName.empty() && f.FontName.data()[0] == '@';
    std::int64_t wide = h;
    if (s != 100) wide = vertical ? wide * 100 / s : wide * s / 100;
    ctx.wideAdvance = BoundedMeasure(ctx.margin100 + BoundedMeasure(wide));

    FontMeasurer* measurer = g_measurer;
    if (measurer) {
        const int dpi = measurer->DotsPerInch();
        ctx.dpi = dpi > 0 ? dpi : 96;
    }
    // A font measured lately: its table, whatever cells this run holds.
    const int italic = f.Italic != 0;
    if (measurer) {
        for (const RecentFont& r : g_recent) {
            if (r.valid && r.height == h && r.weight == f.Weight && r.italic == italic &&
                r.scale == s && r.dpi == ctx.dpi && r.face == f.FontName) {
                if (r.table) g_lastTable = r.table;
                ctx.latin = g_lastTable;
                return ctx;
            }
        }
    }
    bool needLatin = ctx.latinRun;
    for (int i = 0, n = CellCount(run); !needLatin && i < n; ++i) {
        const unsigned char c = CellByte(run.Text, i);
        needLatin = c >= 0x20 && c <= 0x7F;
    }
    const std::array<int, 96>* table = nullptr;
    if (needLatin && measurer) {
        LogicalFont font;
        font.face = f.FontName;
        font.height = BoundedMeasure(std::int64_t{h} * ctx.dpi / 254);
        font.weight = f.Weight;
        font.italic = f.Italic != 0;
        if (s != 100) {
            if (std::optional<int> avg = measurer->AverageCharWidth(font))
                font.width = BoundedMeasure(std::int64_t{*avg} * s / 100);
        }
        table = CachedLatinWidths(*measurer, font);
        if (table) g_lastTable = table;
        RecentFont& r = g_recent[g_recentNext];
        g_recentNext = (g_recentNext + 1) % g_recent.size();
        r.valid = true;
        r.face = f.FontName;
        r.height = h;
        r.weight = f.Weight;
        r.italic = italic;
        r.scale = s;
        r.dpi = ctx.dpi;
        r.table = table;
    }
    ctx.latin = table ? table : g_lastTable;
    return ctx;
}

int RunNaturalWidth100(const CSentence& run) {
    const int n = CellCount(run);
    if (n == 0) return 0;
    const MeasuringContext ctx = MeasureRun(run);
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i) sum += CellWidth(ctx, run, i);
    return BoundedSum(sum);
}

std::vector<int> RunCellEdges(const CSentence& run) {
    const int n = CellCount(run);
    std::vector<int> edges;
    edges.reserve(static_cast<std::size_t>(n) + 1);
    edges.push_back(0);
    if (n == 0) return edges;
    const MeasuringContext ctx = MeasureRun(run);
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += CellWidth(ctx, run, i);
        edges.push_back(BoundedSum((sum + 5) / 10));
    }
    return edges;
}

}  // namespace corvane
