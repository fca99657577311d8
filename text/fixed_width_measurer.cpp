#include "text/fixed_width_measurer.h"

namespace corvane {

int FixedWidthMeasurer::Advance(const LogicalFont& font) const {
    // A font made narrower or wider keeps that width as its advance.
    if (font.width > 0) return font.width;
    return font.height * latinPercent_ / 100;
}

std::optional<int> FixedWidthMeasurer::AverageCharWidth(const LogicalFont& font) {
    if (missing_.count(font.face)) return std::nullopt;
    return Advance(font);
}

std::optional<LatinAdvances> FixedWidthMeasurer::MeasureLatin(const LogicalFont& font) {
    if (missing_.count(font.face)) return std::nullopt;
    ++measured_;
    LatinAdvances a{};
    a.fill(Advance(font));
    return a;
}

}  // namespace corvane
