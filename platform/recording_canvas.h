// A Canvas for engine tests that writes one readable line per drawing call
// ("FillRect 0,0,10,10 #C0C0C0", "DrawText 5,6 \"工作表\"", texts in UTF-8), so
// layout and drawing tests compare logs as text. Rectangles are
// left,top,right,bottom; colours #RRGGBB (or "auto"). Measuring is
// deterministic: every byte is max(1, height / 2) pixels wide and a text is
// one font height high; TextExtent is not logged unless asked.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace corvane {

class RecordingCanvas : public Canvas {
public:
    bool IsPrinting() const override { return printing_; }
    int DotsPerInch() const override { return dpi_; }
    void SetPrinting(bool printing) { printing_ = printing; }
    void SetDotsPerInch(int dpi) { dpi_ = dpi; }
    void SetLogMeasuring(bool log) { logMeasuring_ = log; }
    bool MonochromePrint() const override { return monochrome_; }
    void SetMonochromePrint(bool on) { monochrome_ = on; }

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

    // Fonts of a face named here cannot be created ("SetFont ... failed").
    void SetMissingFace(const GbkString& face) { missingFaces_.push_back(face); }
    bool TrySetFont(const FontSpec& font) override;
    // Deterministic: the character height h = |height|, internal leading
    // h / 10, ascent leading + 4h/5, average width the font's width or
    // max(1, h / 2). Not logged unless measuring is logged.
    FontMetricsInfo GetFontMetrics() override;
    // "DrawTextAdvances x,y \"text\" a1,a2,..."
    void DrawTextAdvances(int x, int y, const GbkString& text,
                          const std::vector<int>& advances) override;
    // "DrawTextOutline l,t,r,b \"c\"" with " fit" when fitted.
    void DrawTextOutline(const Rect& cell, const GbkString& character, bool fitToCell) override;
    void Rotate(int tenths) override;
    void DrawRoundRect(const Rect& r, int cornerWidth, int cornerHeight) override;
    void DrawArc(const Rect& r, Point start, Point end) override;
    void DrawPie(const Rect& r, Point start, Point end) override;
    void DrawChord(const Rect& r, Point start, Point end) override;
    // "DrawImage l,t,r,b WxH from l,t,r,b"
    void DrawImage(const Rect& dest, const CanvasImage& image, const Rect& source) override;
    void SetClipPolygon(const std::vector<Point>& points) override;
    void SetClipEllipse(const Rect& r) override;

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines, each ended by '\n'.
    std::string Text() const;
    void Clear() { lines_.clear(); }
    const FontSpec& font() const { return font_; }

    static std::string FormatColour(Colour c);
    static std::string FormatRect(const Rect& r);
    // A text in double quotes, UTF-8, with '"', '\' and control bytes escaped.
    static std::string Quote(const GbkString& text);

private:
    void Add(std::string line) { lines_.push_back(std::move(line)); }

    std::vector<std::string> lines_;
    FontSpec font_;
    std::vector<FontSpec> savedFonts_;
    bool printing_ = false;
    int dpi_ = 96;
    bool logMeasuring_ = false;
    std::vector<GbkString> missingFaces_;
    bool monochrome_ = false;
};

}  // namespace corvane
