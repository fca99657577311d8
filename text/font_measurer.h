// How the text engine learns character advances from real fonts without
// seeing a toolkit: a logical font record (the key of the width cache) and
// the measurer that answers for it. The component installs the Qt measurer;
// engine tests install the fixed-width one (fixed_width_measurer.h).
#pragma once

#include <array>
#include <optional>

#include "platform/gbk_string.h"

namespace corvane {

// A logical font as the platform describes it. Height and width are device
// pixels at the measurer's resolution; width 0 means the face's own width.
struct LogicalFont {
    GbkString face;
    int height = 0;
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int escapement = 0;
    int charset = 134;  // GB2312
    friend bool operator==(const LogicalFont&, const LogicalFont&) = default;
};

// Advances of the single-byte characters 0x20..0x7F, in device pixels.
using LatinAdvances = std::array<int, 96>;

class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;
    // The logical resolution the fonts are measured at (the view's, or the
    // printer's while printing).
    virtual int DotsPerInch() const = 0;
    // The font's average character width in pixels; nothing when the font
    // cannot be created.
    virtual std::optional<int> AverageCharWidth(const LogicalFont& font) = 0;
    // The advances of 0x20..0x7F; nothing when the font cannot be created.
    virtual std::optional<LatinAdvances> MeasureLatin(const LogicalFont& font) = 0;
};

// The measurer the layout uses (not owned; nullptr uninstalls). Installing a
// different measurer empties the width cache, since its tables came from the
// previous one.
void SetFontMeasurer(FontMeasurer* measurer);
FontMeasurer* GetFontMeasurer();

}  // namespace corvane
