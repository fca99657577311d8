// The chart classes as stored: CTableChart (the container placed on the page),
// CAxis (the plot of the bar-family kinds, with its series of data points),
// CPieChart with its CPieCell slices. Layout and drawing come with the chart
// engine; the data points (CDataRectangle) are drawing classes, held here
// through the object base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/filled_obj.h"
#include "platform/gbk_string.h"

namespace corvane {

class CTableChart : public CFilledObj {
public:
    static constexpr const char* kClassName = "CTableChart";
    static constexpr int kSchema = 2002;

    // Filled with white (0xFFFFFF), solid black border of width 1.
    CTableChart();
    explicit CTableChart(const Rect& rect);
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    // Filled; DWORD Reserved (written as 0); the children as an array; line
    // style, colour, width; [>=2001] wrap; [>=2002] Name.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    GbkString GetName() const override { return Name; }
    void SetName(const GbkString& name) override { Name = name; }
    void SetLineStyle(CTableView*, int v, bool) override { LineStyle = v; }
    int GetLineStyle() const override { return LineStyle; }
    void SetLineColor(CTableView*, Colour v, bool) override { LineColor = v; }
    Colour GetLineColor() const override { return LineColor; }
    void SetLineWidth(CTableView*, int v, bool) override { LineWidth = v; }
    int GetLineWidth() const override { return LineWidth; }

    std::int32_t Reserved = 0;
    std::int32_t LineStyle = 0;  // 5: no border
    Colour LineColor = 0;
    std::int32_t LineWidth = 1;
    GbkString Name;
    CBasicObj* ActivePart = nullptr;  // transient: the child being edited
};

// The plot of the bar-family kinds (column, cylinder, pyramid, cone, line, scatter).
class CAxis : public CBasicObj {
public:
    static constexpr const char* kClassName = "CAxis";
    static constexpr int kSchema = 2001;
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    // Base; the children as an array; the series (a count, then each series as
    // an array of CDataRectangle); ChartType; CategoryLabels, ValueLabels;
    // MaxValue, MinValue, Step (doubles); CategoryAngle, ValueAngle; PlotColor,
    // FloorColor, FrameColor; PlotLeft, PlotBottom; GridMode; the three font
    // sizes; the three faces; three reserved DWORDs; [>=2001] wrap.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    // Series k holds its points (CDataRectangle) in category order.
    std::vector<std::vector<std::unique_ptr<CBasicObj>>> Series;
    std::int32_t ChartType = 1;  // 0 三维柱形图 ... 6 散点图
    GbkString CategoryLabels;    // each followed by "|"
    GbkString ValueLabels;       // each followed by "|"
    double MaxValue = 0, MinValue = 0, Step = 1.0;
    std::int32_t CategoryAngle = 0, ValueAngle = 0;
    Colour PlotColor = 0xC0C0C0;
    Colour FloorColor = 0x808080;
    Colour FrameColor = 0x808080;
    std::int32_t PlotLeft = 0, PlotBottom = 0;
    std::int32_t GridMode = 1;  // 0 none, 1 horizontal, 2 vertical, 3 both
    std::int32_t CategoryFontSize = 370, ValueFontSize = 370, LabelFontSize = 370;
    GbkString CategoryFontName, ValueFontName, LabelFontName;  // "宋体" each
    std::int32_t Reserved1 = 0, Reserved2 = 0, Reserved3 = 0;

    CAxis();
};

class CPieCell : public CBasicObj {
public:
    static constexpr const char* kClassName = "CPieCell";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    // Base; SliceColor; TextColor; Source; Value (double).
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    Colour SliceColor = 0;
    Colour TextColor = 0;
    GbkString Source;  // sheet@table@cell; "#" none
    double Value = 0;
};

class CPieChart : public CBasicObj {
public:
    static constexpr const char* kClassName = "CPieChart";
    static constexpr int kSchema = 2001;
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    // Base; StartAngle written twice (the second is kept); LabelMode; the
    // slices as an array; [>=2001] wrap.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    std::int32_t StartAngle = 0;  // tenths of a degree clockwise from twelve o'clock
    std::int32_t LabelMode = 3;   // 0 none, 1 value, 2 percentage, 3 both
    std::vector<std::unique_ptr<CPieCell>> Slices;
};

}  // namespace corvane
