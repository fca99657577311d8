// The drawing classes: lines, polylines and curves, rectangles and the shape
// family, circles, regular polygons, chart data points and drawing objects
// with text. Their stored fields, defaults and archive records; drawing,
// hit-testing and the tools come with the drawing subsystem's behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/filled_obj.h"
#include "document/object_base.h"
#include "platform/gbk_string.h"
#include "platform/geometry.h"
#include "text/text_obj.h"

namespace corvane {

class Archive;

// Line styles: 0..4 pen styles, 5 no line, 100/101 thick, 102..106 multi-line.
inline constexpr int kLineStyleNone = 5;

// Reads or writes the three DWORDs LineStyle, LineColor, LineWidth.
void SerializeLine(Archive& ar, int& style, Colour& colour, int& width);
// Reads n points of 8 bytes (x, y); fails (and leaves `points` empty) when
// they would run past the data.
void ReadPoints(Archive& ar, std::size_t n, std::vector<Point>& points);
void WritePoints(Archive& ar, const std::vector<Point>& points);

// The line attributes that a drawing class keeps and answers the line
// operations of the object base with. Defaults: solid, colour 0, width 2.
template <class Base>
class LineAttributed : public Base {
public:
    using Base::Base;

    void SetLineStyle(CTableView*, int v, bool) override { LineStyle = v; }
    int GetLineStyle() const override { return LineStyle; }
    void SetLineColor(CTableView*, Colour v, bool) override { LineColor = v; }
    Colour GetLineColor() const override { return LineColor; }
    void SetLineWidth(CTableView*, int v, bool) override { LineWidth = v; }
    int GetLineWidth() const override { return LineWidth; }

    // Copies the base and, from another object that keeps line attributes,
    // the three attributes.
    void CopyFrom(const CBasicObj& other) override {
        Base::CopyFrom(other);
        if (auto* o = dynamic_cast<const LineAttributed*>(&other)) {
            LineStyle = o->LineStyle;
            LineColor = o->LineColor;
            LineWidth = o->LineWidth;
        }
    }

    int LineStyle = 0;
    Colour LineColor = 0;
    int LineWidth = 2;  // document units

protected:
    void SerializeLineFields(Archive& ar) { SerializeLine(ar, LineStyle, LineColor, LineWidth); }
};

// A straight line. The rectangle holds the two end points, start (left, top)
// and end (right, bottom), not normalised.
class CLine : public LineAttributed<CBasicObj> {
public:
    static constexpr const char* kClassName = "CLine";
    static constexpr int kSchema = 2001;

    CLine() = default;
    const char* ClassName() const override { return kClassName; }
    bool HasFullSizeInnerHandles() const override { return true; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // The end points are kept as given.
    void SetRect(int l, int t, int r, int b) override { SetRectRaw(l, t, r, b); }
    // Base; line; [>=2001] wrap.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
};

// A line with arrowheads: ArrowStart, ArrowEnd (0 none; values above 3 add an
// end marker of kind value - 3).
class CArrowLine : public CLine {
public:
    static constexpr const char* kClassName = "CArrowLine";
    static constexpr int kSchema = 2001;

    CArrowLine() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Base; line; ArrowStart, ArrowEnd; [>=2001] wrap.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int ArrowStart = 0;
    int ArrowEnd = 0;
};

// An open polyline (PolyKind 0), a closed polygon (1), an open curve (2) or a
// closed curve (3) through up to 65535 points relative to the page.
class CPolyLine : public LineAttributed<CFilledObj> {
public:
    static constexpr const char* kClassName = "CPolyLine";
    static constexpr int kSchema = 2002;
    static constexpr std::size_t kMaxPoints = 65535;

    CPolyLine() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Filled; WORD n; WORD allocated count (>= n); DWORD PolyKind; n points;
    // line; [>=2001] wrap; [>=2002] ArrowStart, ArrowEnd.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    std::vector<Point> Points;
    int PolyKind = 0;
    int ArrowStart = 0;  // open kinds only
    int ArrowEnd = 0;
};

// The shape family drawn from one rectangle: ShapeKind 0 rectangle, 1 rounded
// rectangle, 2 ellipse, 3 diagonal line, 4 cross polygon, 5 five-pointed star,
// 6 four-pointed star, 7 cylinder, 8 cube, 9 cone, 10 pyramid.
class CDrawRect : public LineAttributed<CFilledObj> {
public:
    static constexpr const char* kClassName = "CDrawRect";
    static constexpr int kSchema = 2002;

    CDrawRect() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    // Filled; WORD ShapeKind; CornerX, CornerY; line; [>=2001] wrap;
    // [>=2002] string name.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int ShapeKind = 0;
    int CornerX = 50;  // corner ellipse of the rounded rectangle, arm of the cross
    int CornerY = 50;
    GbkString Name;
};

// A plain rectangle with fill, line attributes and a name.
class CRectangle : public LineAttributed<CFilledObj> {
public:
    static constexpr const char* kClassName = "CRectangle";
    static constexpr int kSchema = 2002;

    CRectangle() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    // Filled; line; [>=2001] wrap; [>=2002] string name.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    GbkString Name;
};

// One data point of a chart: a rectangle whose value comes from a table cell.
// Its record is its own (no wrap, no name). Line width defaults to 1.
class CDataRectangle : public CRectangle {
public:
    static constexpr const char* kClassName = "CDataRectangle";
    static constexpr int kSchema = 2000;

    CDataRectangle() { LineWidth = 1; }
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    double GetValue() const { return Value; }
    // Filled; line; Value (double); string Source; DWORD ValueKind; DWORD
    // ShowLabel; DWORD Marker only when ValueKind is 5 or 6.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    // Whether a record with this ValueKind carries Marker.
    static bool HasMarker(int valueKind) { return valueKind == 5 || valueKind == 6; }

    double Value = 0.0;
    GbkString Source;   // sheet@table@cell, or "#" for none
    int ValueKind = 1;  // the chart kind the point is drawn as
    int ShowLabel = 1;
    int Marker = 1;  // kinds 5 and 6: 0 none, 1 square, 2 circle, 3 triangle
};

// A circle, or the arc, pie (ArcKind 1) or chord (2) between StartAngle and
// EndAngle (degrees). The rectangle follows from centre and radius.
class CCircle : public LineAttributed<CFilledObj> {
public:
    static constexpr const char* kClassName = "CCircle";
    static constexpr int kSchema = 2003;

    CCircle() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    // Filled; CenterX, CenterY; DWORD Radius; line; [>=2001] wrap; [>=2002]
    // WORD StartAngle, WORD EndAngle, WORD ArcKind; [>=2003] string name.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int CenterX = 0;
    int CenterY = 0;
    int Radius = 0;
    int StartAngle = 0;
    int EndAngle = 360;
    int ArcKind = 0;  // 0 arc, 1 pie, 2 chord
    GbkString Name;
};

// A regular polygon inscribed in a circle; it can rotate.
class COutCirPoly : public LineAttributed<CFilledObj> {
public:
    static constexpr const char* kClassName = "COutCirPoly";
    static constexpr int kSchema = 2002;

    COutCirPoly() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    bool CanRotate() const override { return true; }
    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    // Filled; WORD Sides; StartAngle (float bits); CenterX, CenterY; DWORD
    // Radius; line; [>=2001] wrap; [>=2002] string name.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int Sides = 4;            // valid 3 to 1024; others draw nothing
    float StartAngle = 0.0f;  // degrees
    int CenterX = 0;
    int CenterY = 0;
    int Radius = 0;
    GbkString Name;
};

// A text object with a drawn outline through its points.
class CDrawObj : public LineAttributed<CTextObj> {
public:
    static constexpr const char* kClassName = "CDrawObj";
    static constexpr int kSchema = 2001;

    CDrawObj() = default;
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // The text object record; line style, colour, width; WORD; DWORD; DWORD
    // point count n; n points. Only schema 2001 is read: a record of any other
    // schema is left unread and the object keeps its defaults.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    int ReservedWord = 0;   // the WORD after the line attributes
    int ReservedDword = 0;  // the DWORD after it
    std::vector<Point> Points;
};

}  // namespace corvane
