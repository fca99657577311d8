/*
 * Copies, stores, loads and dumps the chart objects: the chart container, the axis plot with its
 * series of points, and the pie with its slices. Each Serialize runs the base class first and then
 * handles both directions, so the write half and the read half must name the same fields in the
 * same order. Writing always produces the newest layout, while reading checks the record's schema
 * before taking the later fields. Series points and pie slices are owned by their chart, and both
 * cloning and loading must point them at it as their parent.
 */
#include "table/table_chart.h"

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/wrap_record.h"

namespace corvane {

namespace {

constexpr const char* kDataPointClass = "CDataRectangle";

}  // namespace

// --- CTableChart ----------------------------------------------------------------

CTableChart::CTableChart() {
    noFill_ = 0;
    fillColor_ = 0xFFFFFF;
}

// Delegates first so that the white fill is in place, then sets only the rectangle.
CTableChart::CTableChart(const Rect& rect) : CTableChart() {
    rect_ = rect;
}

// ActivePart is not copied: it points at a child of this chart, and the copy starts with null.
std::unique_ptr<CBasicObj> CTableChart::Clone() const {
    auto c = std::make_unique<CTableChart>();
    CloneFilledInto(*c);
    c->Reserved = Reserved;
    c->LineStyle = LineStyle;
    c->LineColor = LineColor;
    c->LineWidth = LineWidth;
    c->Name = Name;
    return c;
}

void CTableChart::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    // The wrap fields and the name are written without a schema test, because a stored record has
    // the current layout. A new field belongs at the end, with a higher kSchema and a test in the
    // read half.
    if (ar.IsStoring()) {
        ar.WriteInt(Reserved);  // the chart kind word, kept as read
        ar.WriteObjectArray(Children());
        ar.WriteInt(LineStyle);
        ar.WriteDword(LineColor);
        ar.WriteInt(LineWidth);
        SerializeWrapFields(ar, *this);
        ar.WriteString(Name);
        return;
    }
    const int schema = ar.ObjectSchema();
    // Cleared before the children are read, since the pointer may refer to a child that the read
    // replaces.
    ActivePart = nullptr;
    Reserved = ar.ReadInt();
    // On failure the line fields, the wrap fields and the name keep their earlier values, and the
    // children's parents are not set.
    if (!ar.ReadObjectArray(Children())) return;
    for (auto& child : Children()) child->SetParent(this);
    LineStyle = ar.ReadInt();
    LineColor = ar.ReadDword();
    LineWidth = ar.ReadInt();
    // A record of schema 2000 ends before the wrap fields, 2001 has them but no name, and 2002 has
    // both. Without a stored name, Name is emptied.
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    Name = schema >= 2002 ? ar.ReadString() : GbkString();
}

void CTableChart::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    json.Field("Reserved", Reserved);
    json.Field("LineStyle", LineStyle);
    json.Field("LineColor", LineColor);
    json.Field("LineWidth", LineWidth);
}

// --- CAxis ---------------------------------------------------------------------------

CAxis::CAxis()
    : CategoryFontName(Gbk("宋体")), ValueFontName(Gbk("宋体")), LabelFontName(Gbk("宋体")) {}

// Makes a deep copy of the points, which the axis owns through the nested vectors.
std::unique_ptr<CBasicObj> CAxis::Clone() const {
    auto c = std::make_unique<CAxis>();
    CloneBaseInto(*c);
    for (const auto& series : Series) {
        // The series is added before its points are looked at, so an empty series still takes its
        // place and series k of the copy matches series k here.
        c->Series.emplace_back();
        for (const auto& point : series) {
            std::unique_ptr<CBasicObj> copy = point->Clone();
            // The point's parent must be the new axis; a link to this one would dangle once this
            // axis is destroyed.
            copy->SetParent(c.get());
            c->Series.back().push_back(std::move(copy));
        }
    }
    c->ChartType = ChartType;
    c->CategoryLabels = CategoryLabels;
    c->ValueLabels = ValueLabels;
    c->MaxValue = MaxValue;
    c->MinValue = MinValue;
    c->Step = Step;
    c->CategoryAngle = CategoryAngle;
    c->ValueAngle = ValueAngle;
    c->PlotColor = PlotColor;
    c->FloorColor = FloorColor;
    c->FrameColor = FrameColor;
    c->PlotLeft = PlotLeft;
    c->PlotBottom = PlotBottom;
    c->GridMode = GridMode;
    c->CategoryFontSize = CategoryFontSize;
    c->ValueFontSize = ValueFontSize;
    c->LabelFontSize = LabelFontSize;
    c->CategoryFontName = CategoryFontName;
    c->ValueFontName = ValueFontName;
    c->LabelFontName = LabelFontName;
    c->Reserved1 = Reserved1;
    c->Reserved2 = Reserved2;
    c->Reserved3 = Reserved3;
    return c;
}

void CAxis::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    // These pointer tables serve both directions, so the order within a group is the same for
    // writing and reading. Moving an entry, or adding one, changes the stored layout and makes
    // existing records read wrongly.
    std::int32_t* ints1[] = {&CategoryAngle, &ValueAngle};
    std::int32_t* ints2[] = {&PlotLeft,         &PlotBottom,    &GridMode,
                             &CategoryFontSize, &ValueFontSize, &LabelFontSize};
    Colour* colours[] = {&PlotColor, &FloorColor, &FrameColor};
    GbkString* faces[] = {&CategoryFontName, &ValueFontName, &LabelFontName};
    std::int32_t* reserved[] = {&Reserved1, &Reserved2, &Reserved3};
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Children());
        ar.WriteCount(Series.size());
        for (const auto& series : Series) ar.WriteObjectArray(series);
        ar.WriteInt(ChartType);
        ar.WriteString(CategoryLabels);
        ar.WriteString(ValueLabels);
        ar.WriteDouble(MaxValue);
        ar.WriteDouble(MinValue);
        ar.WriteDouble(Step);
        // The groups go out as angles, colours, the six plot and font-size integers, faces,
        // reserved words; the read half repeats this sequence.
        for (auto* v : ints1) ar.WriteInt(*v);
        for (auto* v : colours) ar.WriteDword(*v);
        for (auto* v : ints2) ar.WriteInt(*v);
        for (auto* v : faces) ar.WriteString(*v);
        for (auto* v : reserved) ar.WriteInt(*v);
        SerializeWrapFields(ar, *this);
        return;
    }
    const int schema = ar.ObjectSchema();
    // The loop below appends, so series from an earlier load have to go first.
    Series.clear();
    if (!ar.ReadObjectArray(Children())) return;
    for (auto& child : Children()) child->SetParent(this);
    const std::size_t count = ar.ReadCount(2);  // each series is at least its count
    // The failure test in the loop condition ends the loop early, so a large count in a damaged
    // record does not go on adding empty series.
    for (std::size_t i = 0; i < count && !ar.Failed(); ++i) {
        Series.emplace_back();
        if (!ar.ReadObjectArray(Series.back(), kDataPointClass)) break;
        for (auto& point : Series.back()) point->SetParent(this);
    }
    // A series may have been read only in part, so after a failure all of them are dropped, and
    // the scalar fields keep their earlier values.
    if (ar.Failed()) {
        Series.clear();
        return;
    }
    ChartType = ar.ReadInt();
    CategoryLabels = ar.ReadString();
    ValueLabels = ar.ReadString();
    MaxValue = ar.ReadDouble();
    MinValue = ar.ReadDouble();
    Step = ar.ReadDouble();
    for (auto* v : ints1) *v = ar.ReadInt();
    for (auto* v : colours) *v = ar.ReadDword();
    for (auto* v : ints2) *v = ar.ReadInt();
    for (auto* v : faces) *v = ar.ReadString();
    for (auto* v : reserved) *v = ar.ReadInt();
    if (schema >= 2001) SerializeWrapFields(ar, *this);
}

void CAxis::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    // Series become an array of arrays: two series with two points and one point give [[a,b],[c]].
    // An empty series is written as [], which keeps the later ones at their index.
    json.Key("Series");
    json.BeginArray();
    for (const auto& series : Series) {
        json.BeginArray();
        for (const auto& point : series) DumpObject(json, point.get());
        json.EndArray();
    }
    json.EndArray();
    json.Field("ChartType", ChartType);
    json.FieldText("CategoryLabels", CategoryLabels);
    json.FieldText("ValueLabels", ValueLabels);
    json.Key("MaxValue");
    json.Double(MaxValue);
    json.Key("MinValue");
    json.Double(MinValue);
    json.Key("Step");
    json.Double(Step);
    json.Field("CategoryAngle", CategoryAngle);
    json.Field("ValueAngle", ValueAngle);
    json.Field("PlotColor", PlotColor);
    json.Field("FloorColor", FloorColor);
    json.Field("FrameColor", FrameColor);
    json.Field("PlotLeft", PlotLeft);
    json.Field("PlotBottom", PlotBottom);
    json.Field("GridMode", GridMode);
    json.Field("CategoryFontSize", CategoryFontSize);
    json.Field("ValueFontSize", ValueFontSize);
    json.Field("LabelFontSize", LabelFontSize);
    json.FieldText("CategoryFontName", CategoryFontName);
    json.FieldText("ValueFontName", ValueFontName);
    json.FieldText("LabelFontName", LabelFontName);
    json.Field("Reserved1", Reserved1);
    json.Field("Reserved2", Reserved2);
    json.Field("Reserved3", Reserved3);
}

// --- CPieCell --------------------------------------------------------------------------

std::unique_ptr<CBasicObj> CPieCell::Clone() const {
    auto c = std::make_unique<CPieCell>();
    CloneBaseInto(*c);
    c->SliceColor = SliceColor;
    c->TextColor = TextColor;
    // Source is copied as text, so the copied slice names the same cell as this one.
    c->Source = Source;
    c->Value = Value;
    return c;
}

void CPieCell::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    // There is no schema test in this record: all four fields are read whatever schema the record
    // carries.
    if (ar.IsStoring()) {
        ar.WriteDword(SliceColor);
        ar.WriteDword(TextColor);
        ar.WriteString(Source);
        ar.WriteDouble(Value);
        return;
    }
    SliceColor = ar.ReadDword();
    TextColor = ar.ReadDword();
    Source = ar.ReadString();
    Value = ar.ReadDouble();
}

void CPieCell::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("SliceColor", SliceColor);
    json.Field("TextColor", TextColor);
    json.FieldText("Source", Source);
    json.Key("Value");
    json.Double(Value);
}

// --- CPieChart -------------------------------------------------------------------------

std::unique_ptr<CBasicObj> CPieChart::Clone() const {
    auto c = std::make_unique<CPieChart>();
    CloneBaseInto(*c);
    c->StartAngle = StartAngle;
    c->LabelMode = LabelMode;
    // Slices are copied in order, and each copy is given the new pie as its parent.
    for (const auto& slice : Slices) {
        std::unique_ptr<CBasicObj> copy = slice->Clone();
        copy->SetParent(c.get());
        // Clone returns the base type, so ownership is released and taken up again as CPieCell.
        // The static cast holds because CPieCell::Clone creates a CPieCell.
        c->Slices.emplace_back(static_cast<CPieCell*>(copy.release()));
    }
    return c;
}

void CPieChart::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The layout has two slots for the angle and both get the same value: 900, a quarter turn,
        // is stored as 900, 900.
        ar.WriteInt(StartAngle);
        ar.WriteInt(StartAngle);
        ar.WriteInt(LabelMode);
        ar.WriteObjectArray(Slices);
        SerializeWrapFields(ar, *this);
        return;
    }
    const int schema = ar.ObjectSchema();
    // The value is dropped, but the read must stay: it moves the archive on to the second copy,
    // and without it every later field would be read one integer too early.
    ar.ReadInt();  // the first copy of the start angle
    StartAngle = ar.ReadInt();
    LabelMode = ar.ReadInt();
    // If the slices cannot be read, the angle and label mode are already taken over, while the
    // parents and wrap fields are not set.
    if (!ar.ReadObjectArray(Slices)) return;
    for (auto& slice : Slices) slice->SetParent(this);
    if (schema >= 2001) SerializeWrapFields(ar, *this);
}

void CPieChart::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("StartAngle", StartAngle);
    json.Field("LabelMode", LabelMode);
    json.Key("Slices");
    json.BeginArray();
    for (const auto& slice : Slices) DumpObject(json, slice.get());
    json.EndArray();
}

}  // namespace corvane
