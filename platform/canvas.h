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
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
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
};

}  // namespace corvane
