// The engine's Canvas over a QPainter: Windows pen styles and hatch brushes,
// fonts from FontSpec with escapement drawn as a rotation, XOR and NOT raster
// operations (raster devices) with a difference-blend fallback elsewhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <vector>

#include "platform/canvas.h"

namespace corvane {

QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);
// The QFont for a FontSpec; its pixel size is the character height.
QFont ToQFont(const FontSpec& wanted);

class QtCanvas : public Canvas {
public:
    // The painter must outlive the canvas; `dpi` is the device resolution the
    // engine converts document units with.
    explicit QtCanvas(QPainter& painter, int dpi = 96, bool printing = false);

    bool IsPrinting() const override { return printing_; }
    int DotsPerInch() const override { return dpi_; }

    void Save() override;
    void Restore() override;
    void Translate(int dx, int dy) override;
    void SetClipRect(const Rect& r) override;
    void SetRasterOp(RasterOp op) override;

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Colour colour) override;
    void SetTransparentText(bool transparent) override;

    void FillRect(const Rect& r, Colour colour) override;
    void DrawRect(const Rect& r) override;
    void DrawEllipse(const Rect& r) override;
    void DrawLine(Point a, Point b) override;
    void DrawPolyline(const std::vector<Point>& points) override;
    void DrawPolygon(const std::vector<Point>& points) override;
    void InvertRect(const Rect& r) override;
    void DrawText(int x, int y, const GbkString& text) override;
    Size TextExtent(const GbkString& text) override;

    // Whether the device supports true raster operations (XOR, NOT).
    bool HasRasterOps() const { return rasterOps_; }

private:
    struct State {
        Pen pen;
        Brush brush;
        FontSpec font;
        Colour textColour = 0;
        bool transparent = false;
        RasterOp rop = RasterOp::CopyPen;
    };
    void ApplyPen();
    void ApplyBrush();
    void ApplyRasterOp();

    QPainter& painter_;
    int dpi_;
    bool printing_;
    bool rasterOps_;
    State state_;
    QFont qfont_;
    std::vector<State> saved_;
};

}  // namespace corvane
