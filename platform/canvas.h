// The drawing surface the engine paints on, in device pixels. The Qt
// implementation paints with QPainter (component/); RecordingCanvas
// (recording_canvas.h) writes one text line per call for golden tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gbk_string.h"
#include "platform/geometry.h"

namespace corvane {

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, None = 5 };

struct Pen {
    Colour colour = 0;
    int width = 1;  // pixels
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool none = false;  // hollow brush
    Colour colour = 0xFFFFFF;
    int hatch = 99;  // Windows hatch style 0..5; 99 solid
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct FontSpec {
    GbkString face;
    int height = 12;  // pixels, character height
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int charset = 134;
    // Average character width in pixels (the characters are scaled
    // horizontally to it); 0 keeps the face's own width.
    int width = 0;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Metrics of the selected font in pixels, with the platform's meaning: the
// cell is `height` high, `ascent` above the baseline and `descent` below;
// the internal leading is the part of the cell above the character height
// (accents), so height = internalLeading + FontSpec::height.
struct FontMetricsInfo {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int averageCharWidth = 0;
    friend bool operator==(const FontMetricsInfo&, const FontMetricsInfo&) = default;
};

// An image in memory for DrawImage: 32-bit pixels 0xAARRGGBB, rows top
// down, `width` pixels each. The canvas does not keep it after the call.
struct CanvasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool IsNull() const {
        return width <= 0 || height <= 0 ||
               pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

enum class RasterOp { CopyPen, XorPen, Not };

class Canvas {
public:
    virtual ~Canvas() = default;

    // True while printing or previewing rather than drawing on screen.
    virtual bool IsPrinting() const { return false; }
    virtual int DotsPerInch() const { return 96; }

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void Translate(int dx, int dy) = 0;
    virtual void SetClipRect(const Rect& r) = 0;
    virtual void SetRasterOp(RasterOp op) = 0;

    virtual void SetPen(const Pen& pen) = 0;
    virtual void SetBrush(const Brush& brush) = 0;
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColour(Colour colour) = 0;
    virtual void SetTransparentText(bool transparent) = 0;

    virtual void FillRect(const Rect& r, Colour colour) = 0;
    virtual void DrawRect(const Rect& r) = 0;  // pen outline, brush fill
    virtual void DrawEllipse(const Rect& r) = 0;
    virtual void DrawLine(Point a, Point b) = 0;
    virtual void DrawPolyline(const std::vector<Point>& points) = 0;
    virtual void DrawPolygon(const std::vector<Point>& points) = 0;
    virtual void InvertRect(const Rect& r) = 0;
    // Text with its top-left corner at (x, y), in the current font.
    virtual void DrawText(int x, int y, const GbkString& text) = 0;
    virtual Size TextExtent(const GbkString& text) = 0;

    // --- text with advances, outlines, shapes, images, clipping --------------
    // SetClipRect always narrows the current clip (it intersects, like
    // IntersectClipRect); Restore gives the wider clip back.

    // While printing: the print setting "单色打印" (lines and text in black).
    virtual bool MonochromePrint() const { return false; }

    // Selects the font and answers whether it could be created; a canvas
    // whose fonts never fail answers true. After false the previous font
    // stays selected.
    virtual bool TrySetFont(const FontSpec& font) {
        SetFont(font);
        return true;
    }
    // The metrics of the selected font.
    virtual FontMetricsInfo GetFontMetrics() {
        const Size s = TextExtent(GbkString("x"));
        return FontMetricsInfo{s.cy, s.cy * 4 / 5, s.cy - s.cy * 4 / 5, 0, s.cx};
    }
    // Text whose cell has its top-left corner at (x, y), each character
    // (a double-byte character counts once) moved on by its entry of
    // `advances`; characters beyond the entries advance naturally. Current
    // font, text colour and background mode, like DrawText.
    virtual void DrawTextAdvances(int x, int y, const GbkString& text,
                                  const std::vector<int>& advances);
    // The outline path of one character, stroked with the current pen and
    // filled with the current brush. With `fitToCell` the character's own
    // cell (its natural advance by the font's cell height) is scaled onto
    // `cell`; otherwise it stands at natural size at cell's top-left corner.
    virtual void DrawTextOutline(const Rect& cell, const GbkString& character, bool fitToCell) {
        DrawText(cell.left, cell.top, character);
    }
    // Turns the coordinate system about its origin, tenths of a degree
    // counter-clockwise on the page; undone by Restore.
    virtual void Rotate(int tenths) {}
    // A rectangle with rounded corners (the corner ellipse cornerWidth x
    // cornerHeight pixels), pen outline and brush fill.
    virtual void DrawRoundRect(const Rect& r, int cornerWidth, int cornerHeight) { DrawRect(r); }
    // Parts of the ellipse inscribed in r, counter-clockwise from the ray
    // towards `start` to the ray towards `end` (the platform's Arc, Pie and
    // Chord): an arc with the pen; a pie or a chord outlined and filled.
    virtual void DrawArc(const Rect& r, Point start, Point end) {}
    virtual void DrawPie(const Rect& r, Point start, Point end) {}
    virtual void DrawChord(const Rect& r, Point start, Point end) {}
    // The `source` part of the image (pixels of the image) stretched onto
    // `dest`; a dest whose right is left of its left (bottom above its top)
    // mirrors the image left to right (top to bottom).
    virtual void DrawImage(const Rect& dest, const CanvasImage& image, const Rect& source) {}
    // Narrow the clip to a polygon (alternate filling) or to the ellipse
    // inscribed in a rectangle, intersected with the current clip.
    virtual void SetClipPolygon(const std::vector<Point>& points) {}
    virtual void SetClipEllipse(const Rect& r) {}
};

inline void Canvas::DrawTextAdvances(int x, int y, const GbkString& text,
                                     const std::vector<int>& advances) {
    // Character by character; a canvas that can position glyphs does better.
    const std::string& b = text.bytes();
    std::size_t i = 0, k = 0;
    while (i < b.size()) {
        const std::size_t n = static_cast<unsigned char>(b[i]) >= 0x80 && i + 1 < b.size() ? 2 : 1;
        const GbkString ch(b.substr(i, n));
        DrawText(x, y, ch);
        x += k < advances.size() ? advances[k] : TextExtent(ch).cx;
        i += n;
        ++k;
    }
}

}  // namespace corvane
