/*
 * Moves watermark values between the worksheet and the dialog, and draws the watermark centred on
 * a page, either level or slanted. Drawing relies on PlaceWatermark, which selects the font,
 * measures the text with it and leaves it selected for the output that follows.
 */
#include "document/watermark.h"

#include "document/units.h"
#include "document/work_form.h"

namespace corvane {

// The number of entries has to match kWatermarkPresetCount: a shorter list would compile and leave
// null pointers at its end.
const std::array<const char*, kWatermarkPresetCount> kWatermarkPresetsUtf8 = {
    "公司绝密",     "部门绝密", "请勿带出",   "保密",  "传阅",     "样本",   "原件",  "散发",
    "试行草案",     "复印件",   "禁止复制",   "机密",  "机要文件", "草案",   "紧急",  "ASAP",
    "CONFIDENTIAL", "COPY",     "DON'T COPY", "DRAFT", "ORIGINAL", "URGENT", "SAMPLE"};

const std::array<WatermarkSize, 3> kWatermarkSizes = {{
    {"大型", 6000},
    {"标准", 5000},
    {"小型", 4000},
}};

WatermarkData WatermarkFromWorkForm(const CWorkForm& form) {
    WatermarkData d;
    d.text = form.Watermark.String;
    d.fontName = form.Watermark.FontName;
    d.fontSize = form.Watermark.FontSize;
    d.horizontal = form.Watermark.HorDraw != 0;
    return d;
}

// The colour is not among the dialog's values and keeps its setting. The size is narrowed to 16
// bits; the offered 4000 to 6000 fit.
void ApplyWatermark(CWorkForm& form, const WatermarkData& d) {
    form.Watermark.String = d.text;
    form.Watermark.FontName = d.fontName;
    form.Watermark.FontSize = static_cast<std::int16_t>(d.fontSize);
    form.Watermark.HorDraw = d.horizontal ? 1 : 0;
}

WatermarkPlacement PlaceWatermark(const CWorkForm& form, const Rect& pageDevice, int zoom, int dpi,
                                  Canvas& canvas) {
    const WatermarkSettings& w = form.Watermark;
    WatermarkPlacement p;
    p.font.face = w.FontName;
    // From 0.01 mm to document units, then pixels: 5000 becomes 500 units, which is 189 pixels at
    // 100 percent and 96 dpi.
    p.font.height = UnitsToPixels((w.FontSize + 5) / 10, zoom, dpi);
    // A face name that starts (after a leading "@") with a byte beyond
    // printable ASCII is a Chinese face: GB2312; otherwise the default set.
    const std::string& face = w.FontName.bytes();
    std::size_t first = (!face.empty() && face[0] == '@') ? 1 : 0;
    bool chinese = first < face.size() && !(static_cast<unsigned char>(face[first]) >= 0x20 &&
                                            static_cast<unsigned char>(face[first]) < 0x7F);
    p.font.charset = chinese ? 134 : 1;
    p.font.escapement = w.HorDraw == 0 ? 450 : 0;
    canvas.SetFont(p.font);
    Size extent = canvas.TextExtent(w.String);
    int a, b;
    if (w.HorDraw != 0) {
        a = extent.cx;
        b = extent.cy / 2;
    } else {
        // 1414 / 2000 is about the sine of 45 degrees, so the product is the rise of the slanted
        // text. For an extent of 400 x 100, b = 50 - 141 = -91 and a = 400 - 45 = 355: the text
        // starts 177 pixels left of the page centre and 91 below it.
        b = extent.cy / 2 - MulDiv(extent.cx, 1414, 2000) / 2;
        a = extent.cx + b / 2;
    }
    p.x = pageDevice.left + pageDevice.Width() / 2 - a / 2;
    p.y = pageDevice.top + pageDevice.Height() / 2 - b;
    return p;
}

void DrawWatermark(const CWorkForm& form, const Rect& pageDevice, int zoom, int dpi,
                   Canvas& canvas) {
    if (form.Watermark.String.empty()) return;
    // Saved after the test for empty text, so each Save meets its Restore, which also undoes the
    // font PlaceWatermark selects.
    canvas.Save();
    canvas.SetTransparentText(true);
    canvas.SetTextColour(form.Watermark.Color);
    WatermarkPlacement p = PlaceWatermark(form, pageDevice, zoom, dpi, canvas);
    canvas.DrawText(p.x, p.y, form.Watermark.String);
    canvas.Restore();
}

}  // namespace corvane
