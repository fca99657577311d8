// The engine's Canvas over a QPainter: Windows pen styles and hatch brushes,
// fonts from FontSpec with escapement drawn as a rotation, XOR and NOT raster
// operations (raster devices) with a difference-blend fallback elsewhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <memory>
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

    // The print setting "单色打印": printing and preview set it on the canvas
    // they print through; it counts only on a printing canvas.
    bool MonochromePrint() const override { return printing_ && monochrome_; }
    void SetMonochromePrint(bool on) { monochrome_ = on; }
    // Fonts never fail: a missing face falls back to a substitute.
    bool TrySetFont(const FontSpec& font) override;
    // Metrics in the platform's sense, made consistent for the engine: the
    // character height is the pixel size (the em). A GB2312 font's cell is
    // its em box (no internal leading) with the baseline of a Chinese face's
    // ideographic box (0.88 em); other fonts keep the face's proportions and
    // carry the rest of its ascent and descent as internal leading. A wide
    // font answers half the em as its average width, as double-byte faces do.
    FontMetricsInfo GetFontMetrics() override;
    // Glyphs placed one by one at the given advances (no shaping, as the
    // layout measured them); characters the face lacks are drawn through
    // Qt's font fallback at the same places.
    void DrawTextAdvances(int x, int y, const GbkString& text,
                          const std::vector<int>& advances) override;
    void DrawTextOutline(const Rect& cell, const GbkString& character, bool fitToCell) override;
    void Rotate(int tenths) override;
    void DrawRoundRect(const Rect& r, int cornerWidth, int cornerHeight) override;
    void DrawArc(const Rect& r, Point start, Point end) override;
    void DrawPie(const Rect& r, Point start, Point end) override;
    void DrawChord(const Rect& r, Point start, Point end) override;
    void DrawImage(const Rect& dest, const CanvasImage& image, const Rect& source) override;
    void SetClipPolygon(const std::vector<Point>& points) override;
    void SetClipEllipse(const Rect& r) override;

    // Whether the device supports true raster operations (XOR, NOT).
    bool HasRasterOps() const { return rasterOps_; }

    // A font made once per FontSpec and kept for the process (the cache is
    // emptied when it grows past a few hundred entries).
    struct FontEntry {
        QFont font;    // the face at its natural width
        QRawFont raw;  // glyphs of the face for the font's script
        FontMetricsInfo metrics;
        double scaleX = 1.0;  // horizontal scale for FontSpec::width
    };
    static std::shared_ptr<const FontEntry> FontFor(const FontSpec& wanted);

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
    std::shared_ptr<const FontEntry> fontEntry_;
    bool monochrome_ = false;
    std::vector<State> saved_;
};

// The view window's back buffer: the desk is drawn into an image and copied
// to the window with one block transfer; only what was invalidated since is
// drawn again, and a scroll moves the picture and draws the uncovered strip.
// The tools' rubber-band outlines are painted over the copy, never into the
// buffer, so they come and go without the page being drawn again.
class CTableView;
class ViewBackBuffer {
public:
    // Client rectangles (window pixels) whose picture is stale.
    void Invalidate(const QRect& client);
    void InvalidateAll();
    // Paints the dirty client rectangle of a window `client` pixels large
    // showing the desk from `scroll` on: its stale parts are drawn into the
    // buffer first (view.Draw), then the rectangle is copied to the target,
    // then the view's outlines are painted over it.
    void Paint(QPainter& target, const QRect& dirty, CTableView& view, Point scroll, QSize client,
               int dpi);
    // How often the view has drawn into the buffer (tests, benchmarks).
    int DrawCount() const { return draws_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    Point scroll_;
    QRegion stale_;
    int draws_ = 0;
};

}  // namespace corvane
