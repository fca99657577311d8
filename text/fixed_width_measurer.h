// A measurer without fonts for engine tests: every single-byte character
// advances by a fixed share of the font height, and it counts how often it
// was asked to measure. Faces listed as missing cannot be created.
#pragma once

#include <set>

#include "text/font_measurer.h"

namespace corvane {

class FixedWidthMeasurer : public FontMeasurer {
public:
    // At 254 dots per inch a pixel is 0.1 mm, so heights and advances keep
    // the engine's 0.01 mm numbers one to one.
    explicit FixedWidthMeasurer(int latinPercent = 50, int dpi = 254)
        : latinPercent_(latinPercent), dpi_(dpi) {}

    int DotsPerInch() const override { return dpi_; }
    std::optional<int> AverageCharWidth(const LogicalFont& font) override;
    std::optional<LatinAdvances> MeasureLatin(const LogicalFont& font) override;

    void SetMissingFace(const GbkString& face) { missing_.insert(face); }
    int MeasureCount() const { return measured_; }

private:
    int Advance(const LogicalFont& font) const;
    int latinPercent_;
    int dpi_;
    int measured_ = 0;
    std::set<GbkString> missing_;
};

}  // namespace corvane
