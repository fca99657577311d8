// The watermark of a worksheet: the dialog's presets and sizes, its values to
// and from the worksheet, and the drawing of the watermark over a page.
#pragma once

#include <array>
#include <vector>

#include "platform/canvas.h"
#include "platform/dialog_host.h"

namespace corvane {

class CWorkForm;

inline constexpr int kWatermarkPresetCount = 23;
extern const std::array<const char*, kWatermarkPresetCount> kWatermarkPresetsUtf8;

struct WatermarkSize {
    const char* textUtf8;  // "大型", "标准", "小型"
    int fontSize;          // 0.01 mm
};
extern const std::array<WatermarkSize, 3> kWatermarkSizes;

// The dialog's values for the worksheet; fontFamilies is left for the host
// (the screen's families).
WatermarkData WatermarkFromWorkForm(const CWorkForm& form);
// Stores String, FontName, FontSize and HorDraw ("删除" arrives as an empty text).
void ApplyWatermark(CWorkForm& form, const WatermarkData& data);

struct WatermarkPlacement {
    FontSpec font;
    int x = 0, y = 0;  // device pixels, top-left of the text
};

// Font and position of the watermark on a page whose device rectangle is
// `pageDevice`, at `zoom` percent and `dpi`; measures the text on the canvas
// (leaves the font selected).
WatermarkPlacement PlaceWatermark(const CWorkForm& form, const Rect& pageDevice, int zoom, int dpi,
                                  Canvas& canvas);
// Draws it (nothing when the text is empty).
void DrawWatermark(const CWorkForm& form, const Rect& pageDevice, int zoom, int dpi,
                   Canvas& canvas);

}  // namespace corvane
