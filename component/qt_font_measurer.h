// The FontMeasurer of the component: real fonts through Qt, the face names
// documents store resolved by the program's fontconfig aliases. Measures at
// the screen's logical resolution, or at a printer's while printing.
#pragma once

#include "text/font_measurer.h"

class QPaintDevice;

namespace corvane {

class QtFontMeasurer : public FontMeasurer {
public:
    explicit QtFontMeasurer(int dpi = 96) : dpi_(dpi) {}
    int DotsPerInch() const override;
    std::optional<int> AverageCharWidth(const LogicalFont& font) override;
    std::optional<LatinAdvances> MeasureLatin(const LogicalFont& font) override;

    // While printing: measure on the printer (its resolution); nullptr goes
    // back to the screen.
    void SetDevice(QPaintDevice* device) { device_ = device; }

private:
    int dpi_;
    QPaintDevice* device_ = nullptr;
};

// The process's Qt measurer, installed as the layout's measurer (call once
// the application object exists and the font aliases are loaded).
QtFontMeasurer& InstallQtFontMeasurer();

}  // namespace corvane
