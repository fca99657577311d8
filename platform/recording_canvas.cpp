// The recording canvas of engine tests.
#include "platform/recording_canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvane {
namespace {

// Writes each drawing call as one line of text into lines_ through Add, so a test can compare a
// whole drawing as text. The formatters and Quote build the arguments; the calls themselves draw
// nothing and mostly keep nothing. The one setting remembered for later calls is the current font,
// with the stack that Save and Restore work on, because TextExtent and GetFontMetrics calculate
// from it. Both use integer arithmetic on the font height, so the numbers do not depend on
// installed fonts.
const char* PenStyleName(PenStyle s) {
    switch (s) {
        case PenStyle::Solid:
            return "Solid";
        case PenStyle::Dash:
            return "Dash";
        case PenStyle::Dot:
            return "Dot";
        case PenStyle::DashDot:
            return "DashDot";
        case PenStyle::DashDotDot:
            return "DashDotDot";
        case PenStyle::None:
            return "None";
    }
    // Reached only when s holds a value that is none of the enumerators above.
    return "?";
}

const char* RasterOpName(RasterOp op) {
    switch (op) {
        case RasterOp::CopyPen:
            return "CopyPen";
        case RasterOp::XorPen:
            return "XorPen";
        case RasterOp::Not:
            return "Not";
    }
    return "?";
}

std::string FormatPoint(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Each point brings its own leading blank, so callers append the result straight to the call name:
// (1,2) and (3,4) give " 1,2 3,4", and an empty list leaves the bare name.
std::string FormatPoints(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points) out += " " + FormatPoint(p);
    return out;
}

}  // namespace

std::string RecordingCanvas::FormatColour(Colour c) {
    // Tested before the channels are split, so the automatic colour never prints as digits.
    if (c == kAutoColour) return "auto";
    char buf[16];
    // The low byte is red and the third byte blue, the reverse of the printed order: 0x00102030
    // prints as "#302010".
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    std::string out = buf;
    if (c >> 24) {  // a colour with flag bits other than automatic: keep them visible
        std::snprintf(buf, sizeof buf, "/%02X", c >> 24);
        out += buf;
    }
    return out;
}

std::string RecordingCanvas::FormatRect(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string RecordingCanvas::Quote(const GbkString& text) {
    // Converted before escaping, because the second byte of a GBK character may be 0x5C and would
    // be taken for a backslash. In UTF-8 every byte of a multi-byte character is 0x80 or above, so
    // the tests below meet only real ASCII.
    std::string utf8 = text.ToUtf8();
    std::string out = "\"";
    // The bytes must be unsigned: as negative chars, those from 0x80 up would pass the c < 0x20
    // test and be escaped as control bytes.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            // A line feed becomes \x0A, which keeps one call on one line of the log.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void RecordingCanvas::Save() {
    // Only the font is stacked, since no other setting affects a later result.
    savedFonts_.push_back(font_);
    Add("Save");
}

void RecordingCanvas::Restore() {
    // Without a matching Save the font stays as it is, but the call is still logged.
    if (!savedFonts_.empty()) {
        font_ = savedFonts_.back();
        savedFonts_.pop_back();
    }
    Add("Restore");
}

void RecordingCanvas::Translate(int dx, int dy) {
    Add("Translate " + std::to_string(dx) + "," + std::to_string(dy));
}

void RecordingCanvas::SetClipRect(const Rect& r) {
    Add("SetClipRect " + FormatRect(r));
}

void RecordingCanvas::SetRasterOp(RasterOp op) {
    Add(std::string("SetRasterOp ") + RasterOpName(op));
}

void RecordingCanvas::SetPen(const Pen& pen) {
    Add("SetPen " + FormatColour(pen.colour) + " " + std::to_string(pen.width) + " " +
        PenStyleName(pen.style));
}

void RecordingCanvas::SetBrush(const Brush& brush) {
    // Colour and hatch are left out here, so brushes that paint nothing log alike whatever else
    // they hold.
    if (brush.none) {
        Add("SetBrush none");
        return;
    }
    std::string line = "SetBrush " + FormatColour(brush.colour);
    // A hatch of 99 is not written; any other value is, 0 included.
    if (brush.hatch != 99) line += " hatch=" + std::to_string(brush.hatch);
    Add(line);
}

namespace {
// Face and height are always written, the rest only when it differs from the value tested here.
// With the other fields at those values, height -16, weight 700 and italic end the line in "-16
// w=700 italic". The height keeps its sign, although measuring uses its absolute value.
std::string FontLine(const FontSpec& font) {
    std::string line =
        "SetFont " + RecordingCanvas::Quote(font.face) + " " + std::to_string(font.height);
    if (font.weight != 400) line += " w=" + std::to_string(font.weight);
    if (font.italic) line += " italic";
    if (font.underline) line += " underline";
    if (font.strikeout) line += " strikeout";
    if (font.escapement != 0) line += " esc=" + std::to_string(font.escapement);
    if (font.charset != 134) line += " cs=" + std::to_string(font.charset);
    if (font.width != 0) line += " cw=" + std::to_string(font.width);
    return line;
}
}  // namespace

void RecordingCanvas::SetFont(const FontSpec& font) {
    font_ = font;
    Add(FontLine(font));
}

bool RecordingCanvas::TrySetFont(const FontSpec& font) {
    // A missing face leaves font_ untouched, so measuring goes on with the previous font. Success
    // goes through SetFont and logs the same line as a direct call.
    if (std::find(missingFaces_.begin(), missingFaces_.end(), font.face) != missingFaces_.end()) {
        Add(FontLine(font) + " failed");
        return false;
    }
    SetFont(font);
    return true;
}

FontMetricsInfo RecordingCanvas::GetFontMetrics() {
    // For a height of 20 or -20: leading 2, height 22, ascent 2 + 16 = 18, descent 4 and, with no
    // width set, average width 10.
    const int h = std::abs(font_.height);
    FontMetricsInfo m;
    m.internalLeading = h / 10;
    m.height = h + m.internalLeading;
    m.ascent = m.internalLeading + h * 4 / 5;
    // Taken as the remainder, so ascent and descent add up to the height even where the divisions
    // round down.
    m.descent = m.height - m.ascent;
    m.averageCharWidth = font_.width > 0 ? font_.width : std::max(1, h / 2);
    // The descent is not logged; it is the first number less the second.
    if (logMeasuring_)
        Add("GetFontMetrics = " + std::to_string(m.height) + "," + std::to_string(m.ascent) + "," +
            std::to_string(m.internalLeading) + "," + std::to_string(m.averageCharWidth));
    return m;
}

void RecordingCanvas::DrawTextAdvances(int x, int y, const GbkString& text,
                                       const std::vector<int>& advances) {
    std::string line =
        "DrawTextAdvances " + std::to_string(x) + "," + std::to_string(y) + " " + Quote(text) + " ";
    // The advances are logged as given, whatever their number; an empty list leaves the line
    // ending in the blank after the text.
    for (std::size_t i = 0; i < advances.size(); ++i) {
        if (i) line += ",";
        line += std::to_string(advances[i]);
    }
    Add(line);
}

void RecordingCanvas::DrawTextOutline(const Rect& cell, const GbkString& character,
                                      bool fitToCell) {
    Add("DrawTextOutline " + FormatRect(cell) + " " + Quote(character) + (fitToCell ? " fit" : ""));
}

void RecordingCanvas::Rotate(int tenths) {
    Add("Rotate " + std::to_string(tenths));
}

void RecordingCanvas::DrawRoundRect(const Rect& r, int cornerWidth, int cornerHeight) {
    Add("DrawRoundRect " + FormatRect(r) + " " + std::to_string(cornerWidth) + "," +
        std::to_string(cornerHeight));
}

void RecordingCanvas::DrawArc(const Rect& r, Point start, Point end) {
    // Arc, pie and chord share one layout: rectangle, start, end. The points are logged as passed,
    // not moved onto the ellipse.
    Add("DrawArc " + FormatRect(r) + " " + FormatPoint(start) + " " + FormatPoint(end));
}

void RecordingCanvas::DrawPie(const Rect& r, Point start, Point end) {
    Add("DrawPie " + FormatRect(r) + " " + FormatPoint(start) + " " + FormatPoint(end));
}

void RecordingCanvas::DrawChord(const Rect& r, Point start, Point end) {
    Add("DrawChord " + FormatRect(r) + " " + FormatPoint(start) + " " + FormatPoint(end));
}

void RecordingCanvas::DrawImage(const Rect& dest, const CanvasImage& image, const Rect& source) {
    // Only the size of the image is logged, so two images of equal size give the same line
    // whatever their pixels.
    Add("DrawImage " + FormatRect(dest) + " " + std::to_string(image.width) + "x" +
        std::to_string(image.height) + " from " + FormatRect(source));
}

void RecordingCanvas::SetClipPolygon(const std::vector<Point>& points) {
    Add("SetClipPolygon" + FormatPoints(points));
}

void RecordingCanvas::SetClipEllipse(const Rect& r) {
    Add("SetClipEllipse " + FormatRect(r));
}

void RecordingCanvas::SetTextColour(Colour colour) {
    Add("SetTextColour " + FormatColour(colour));
}

void RecordingCanvas::SetTransparentText(bool transparent) {
    Add(std::string("SetTransparentText ") + (transparent ? "1" : "0"));
}

void RecordingCanvas::FillRect(const Rect& r, Colour colour) {
    Add("FillRect " + FormatRect(r) + " " + FormatColour(colour));
}

void RecordingCanvas::DrawRect(const Rect& r) {
    Add("DrawRect " + FormatRect(r));
}
void RecordingCanvas::DrawEllipse(const Rect& r) {
    Add("DrawEllipse " + FormatRect(r));
}
void RecordingCanvas::DrawLine(Point a, Point b) {
    Add("DrawLine " + FormatPoint(a) + " " + FormatPoint(b));
}
void RecordingCanvas::DrawPolyline(const std::vector<Point>& points) {
    Add("DrawPolyline" + FormatPoints(points));
}
void RecordingCanvas::DrawPolygon(const std::vector<Point>& points) {
    Add("DrawPolygon" + FormatPoints(points));
}
void RecordingCanvas::InvertRect(const Rect& r) {
    Add("InvertRect " + FormatRect(r));
}

void RecordingCanvas::DrawText(int x, int y, const GbkString& text) {
    Add("DrawText " + std::to_string(x) + "," + std::to_string(y) + " " + Quote(text));
}

Size RecordingCanvas::TextExtent(const GbkString& text) {
    int height = std::abs(font_.height);
    int perByte = std::max(1, height / 2);
    // The width counts GBK bytes, so a two-byte character is twice as wide as an ASCII one: at
    // height 12 a byte takes 6 pixels and "A工作", 5 bytes, measures 30 by 12. Neither the font's
    // own width nor the internal leading of GetFontMetrics enters here.
    Size s{static_cast<std::int32_t>(text.size()) * perByte, height};
    if (logMeasuring_)
        Add("TextExtent " + Quote(text) + " = " + std::to_string(s.cx) + "," +
            std::to_string(s.cy));
    return s;
}

std::string RecordingCanvas::Text() const {
    std::string out;
    for (const std::string& l : lines_) out += l + "\n";
    return out;
}

}  // namespace corvane
