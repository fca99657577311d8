// Records, copies and dumps of the drawing classes. Readers branch on the
// record's schema; writers always write the current form.
#include "drawing/draw_objects.h"

#include "document/wrap_record.h"

#include <algorithm>
#include <string>

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

// Both directions go through this one function, so the order style, colour, width cannot drift
// apart between reader and writer. When storing, the references are only read. When loading, all
// three are assigned without a check, so callers that depend on the result must ask the archive
// whether it failed.
void SerializeLine(Archive& ar, int& style, Colour& colour, int& width) {
    if (ar.IsStoring()) {
        ar.WriteInt(style);
        ar.WriteDword(colour);
        ar.WriteInt(width);
        return;
    }
    style = ar.ReadInt();
    colour = ar.ReadDword();
    width = ar.ReadInt();
}

// Old points are dropped before anything else, so a failed read never leaves a previous outline
// behind. The bound divides the remaining bytes instead of multiplying n, which cannot overflow
// however large n is. With 20 bytes left, 20 / 8 = 2, so n = 2 is accepted and n = 3 is refused.
void ReadPoints(Archive& ar, std::size_t n, std::vector<Point>& points) {
    points.clear();
    if (ar.Failed()) return;
    // Checked before anything is allocated: a point takes 8 bytes.
    if (n > ar.Remaining() / 8) {
        ar.Fail(ArchiveError::EndOfFile,
                std::to_string(n) + " points run past the end of the data");
        return;
    }
    // The check above bounds this allocation by the data actually present, not by the count found
    // in the record.
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Point p;
        p.x = ar.ReadInt();
        p.y = ar.ReadInt();
        points.push_back(p);
    }
    // A failure part-way empties the list, so callers get either all n points or none.
    if (ar.Failed()) points.clear();
}

// Writes no count. The caller must store one first, in the width its own reader expects: CPolyLine
// uses a WORD written twice, CDrawObj a DWORD.
void WritePoints(Archive& ar, const std::vector<Point>& points) {
    for (const Point& p : points) {
        ar.WriteInt(p.x);
        ar.WriteInt(p.y);
    }
}

namespace {

// Each point becomes an inner array, so (1, 2) and (3, 4) give [[1,2],[3,4]]. An empty list still
// writes the key, with an empty array.
void DumpPoints(JsonWriter& json, const std::vector<Point>& points) {
    json.Key("Points");
    json.BeginArray();
    for (const Point& p : points) {
        json.BeginArray();
        json.Int(p.x);
        json.Int(p.y);
        json.EndArray();
    }
    json.EndArray();
}

// A template because LineAttributed is instantiated over different bases (CBasicObj, CFilledObj,
// CTextObj), so the drawing classes have no common line type to take by reference.
template <class T>
void DumpLine(JsonWriter& json, const T& obj) {
    json.Field("LineStyle", obj.LineStyle);
    json.Field("LineColor", obj.LineColor);
    json.Field("LineWidth", obj.LineWidth);
}

}  // namespace

// --- CLine, CArrowLine -----------------------------------------------------------

std::unique_ptr<CBasicObj> CLine::Clone() const {
    auto c = std::make_unique<CLine>();
    CloneBaseInto(*c);
    return c;
}

void CLine::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    SerializeLineFields(ar);
    // Storing is tested first, so the schema is asked for only while loading. A schema 2000 record
    // ends after the line fields, and the object then keeps the wrap settings it had.
    if (ar.IsStoring() || ar.ObjectSchema() >= 2001) SerializeWrapFields(ar, *this);
}

void CLine::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    DumpLine(json, *this);
}

// Needed although CLine has a Clone: the inherited one would build a plain CLine and lose the
// arrowheads.
std::unique_ptr<CBasicObj> CArrowLine::Clone() const {
    auto c = std::make_unique<CArrowLine>();
    CloneBaseInto(*c);
    return c;
}

void CArrowLine::CopyFrom(const CBasicObj& other) {
    CLine::CopyFrom(other);
    // When the source is a plain CLine the cast gives null, and this object keeps its own
    // arrowheads while still taking over the line attributes.
    if (auto* o = dynamic_cast<const CArrowLine*>(&other)) {
        ArrowStart = o->ArrowStart;
        ArrowEnd = o->ArrowEnd;
    }
}

// Repeats the base and line steps instead of calling CLine::Serialize, because the two arrow
// values sit between the line fields and the wrap fields. Going through CLine would read or write
// the wrap too early and shift everything after it.
void CArrowLine::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    SerializeLineFields(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(ArrowStart);
        ar.WriteInt(ArrowEnd);
    } else {
        ArrowStart = ar.ReadInt();
        ArrowEnd = ar.ReadInt();
    }
    if (ar.IsStoring() || ar.ObjectSchema() >= 2001) SerializeWrapFields(ar, *this);
}

void CArrowLine::DumpFields(JsonWriter& json) const {
    CLine::DumpFields(json);
    json.Field("ArrowStart", ArrowStart);
    json.Field("ArrowEnd", ArrowEnd);
}

// --- CPolyLine ---------------------------------------------------------------------

std::unique_ptr<CBasicObj> CPolyLine::Clone() const {
    auto c = std::make_unique<CPolyLine>();
    CloneFilledInto(*c);
    return c;
}

void CPolyLine::CopyFrom(const CBasicObj& other) {
    // Runs CFilledObj's copy and then the line attributes, so even a source of another class
    // passes on what it shares with this one.
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CPolyLine*>(&other)) {
        Points = o->Points;
        PolyKind = o->PolyKind;
        ArrowStart = o->ArrowStart;
        ArrowEnd = o->ArrowEnd;
    }
}

void CPolyLine::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The count is stored as a WORD, so 65536 points would wrap to 0 and the reader would take
        // the points for the fields that follow.
        if (Points.size() > kMaxPoints) {
            ar.Fail(ArchiveError::Write, "a polyline of more than 65535 points");
            return;
        }
        const auto n = static_cast<std::uint16_t>(Points.size());
        ar.WriteWord(n);
        // Writing n again always satisfies the reader's rule that the allocated count is not below
        // the number of points.
        ar.WriteWord(n);  // allocated count
        ar.WriteInt(PolyKind);
        WritePoints(ar, Points);
        SerializeLineFields(ar);
        SerializeWrapFields(ar, *this);
        ar.WriteInt(ArrowStart);
        ar.WriteInt(ArrowEnd);
        return;
    }
    const int schema = ar.ObjectSchema();
    const std::size_t n = ar.ReadWord();
    const std::size_t allocated = ar.ReadWord();
    // Checked before the counts are compared, so that a read failure is not reported as a bad
    // value.
    if (ar.Failed()) return;
    // Only n points follow in the record, whatever the allocated count says: n = 5 with 8
    // allocated reads 5 points, n = 5 with 4 allocated is refused.
    if (allocated < n) {
        ar.Fail(ArchiveError::BadValue, "a polyline with fewer places than points");
        return;
    }
    PolyKind = ar.ReadInt();
    ReadPoints(ar, n, Points);
    SerializeLineFields(ar);
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    // Older records carry no arrowheads, so a newly made object stays at 0 for both ends.
    if (schema >= 2002) {
        ArrowStart = ar.ReadInt();
        ArrowEnd = ar.ReadInt();
    }
}

void CPolyLine::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    DumpLine(json, *this);
    json.Field("PolyKind", PolyKind);
    DumpPoints(json, Points);
    json.Field("ArrowStart", ArrowStart);
    json.Field("ArrowEnd", ArrowEnd);
}

// --- CDrawRect ---------------------------------------------------------------------

std::unique_ptr<CBasicObj> CDrawRect::Clone() const {
    auto c = std::make_unique<CDrawRect>();
    CloneFilledInto(*c);
    return c;
}

void CDrawRect::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CDrawRect*>(&other)) {
        ShapeKind = o->ShapeKind;
        CornerX = o->CornerX;
        CornerY = o->CornerY;
        Name = o->Name;
    }
}

void CDrawRect::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    if (ar.IsStoring()) {
        // Stored in 16 bits and read back unsigned, so only values from 0 to 65535 survive a round
        // trip.
        ar.WriteWord(static_cast<std::uint16_t>(ShapeKind));
        ar.WriteInt(CornerX);
        ar.WriteInt(CornerY);
        SerializeLineFields(ar);
        SerializeWrapFields(ar, *this);
        ar.WriteString(Name);
        return;
    }
    const int schema = ar.ObjectSchema();
    ShapeKind = ar.ReadWord();
    CornerX = ar.ReadInt();
    CornerY = ar.ReadInt();
    SerializeLineFields(ar);
    // The optional parts were appended in schema order: 2000 stops after the line fields, 2001
    // adds the wrap, 2002 the name. A new field belongs after the name, under a higher schema.
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    if (schema >= 2002) Name = ar.ReadString();
}

void CDrawRect::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    DumpLine(json, *this);
    json.Field("ShapeKind", ShapeKind);
    json.Field("CornerX", CornerX);
    json.Field("CornerY", CornerY);
}

// --- CRectangle, CDataRectangle ----------------------------------------------------

std::unique_ptr<CBasicObj> CRectangle::Clone() const {
    auto c = std::make_unique<CRectangle>();
    CloneFilledInto(*c);
    return c;
}

void CRectangle::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CRectangle*>(&other)) Name = o->Name;
}

void CRectangle::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    // Stands before the branch because it picks its own direction and has the same place in both.
    SerializeLineFields(ar);
    if (ar.IsStoring()) {
        SerializeWrapFields(ar, *this);
        ar.WriteString(Name);
        return;
    }
    const int schema = ar.ObjectSchema();
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    if (schema >= 2002) Name = ar.ReadString();
}

void CRectangle::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    DumpLine(json, *this);
}

std::unique_ptr<CBasicObj> CDataRectangle::Clone() const {
    auto c = std::make_unique<CDataRectangle>();
    CloneFilledInto(*c);
    return c;
}

void CDataRectangle::CopyFrom(const CBasicObj& other) {
    // Going through CRectangle also copies the name, which this class's record does not store.
    CRectangle::CopyFrom(other);
    if (auto* o = dynamic_cast<const CDataRectangle*>(&other)) {
        Value = o->Value;
        Source = o->Source;
        ValueKind = o->ValueKind;
        ShowLabel = o->ShowLabel;
        Marker = o->Marker;
    }
}

// Bypasses CRectangle::Serialize, which would add wrap and name. The layout has no schema
// branches, so any new field needs one.
void CDataRectangle::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    SerializeLineFields(ar);
    if (ar.IsStoring()) {
        ar.WriteDouble(Value);
        ar.WriteString(Source);
        ar.WriteInt(ValueKind);
        ar.WriteInt(ShowLabel);
        // ValueKind must come before Marker, since the reader decides from the value just read
        // whether Marker follows. With ValueKind 1 and Marker 3, nothing is written for Marker,
        // and a new object loading the record keeps its default of 1.
        if (HasMarker(ValueKind)) ar.WriteInt(Marker);
        return;
    }
    Value = ar.ReadDouble();
    Source = ar.ReadString();
    ValueKind = ar.ReadInt();
    ShowLabel = ar.ReadInt();
    if (HasMarker(ValueKind)) Marker = ar.ReadInt();
}

void CDataRectangle::DumpFields(JsonWriter& json) const {
    CRectangle::DumpFields(json);
    json.Key("Value");
    json.Double(Value);
    json.FieldText("Source", Source);
    json.Field("ValueKind", ValueKind);
    json.Field("ShowLabel", ShowLabel);
    // Written for every ValueKind, unlike in the record.
    json.Field("Marker", Marker);
}

// --- CCircle -----------------------------------------------------------------------

std::unique_ptr<CBasicObj> CCircle::Clone() const {
    auto c = std::make_unique<CCircle>();
    CloneFilledInto(*c);
    return c;
}

void CCircle::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CCircle*>(&other)) {
        CenterX = o->CenterX;
        CenterY = o->CenterY;
        Radius = o->Radius;
        StartAngle = o->StartAngle;
        EndAngle = o->EndAngle;
        ArcKind = o->ArcKind;
        Name = o->Name;
    }
}

void CCircle::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(CenterX);
        ar.WriteInt(CenterY);
        ar.WriteInt(Radius);
        SerializeLineFields(ar);
        SerializeWrapFields(ar, *this);
        // The cast keeps the low 16 bits and the reader restores the sign: -90 is stored as 65446
        // and comes back as -90. Without the signed cast on reading it would stay 65446.
        ar.WriteWord(static_cast<std::uint16_t>(StartAngle));
        ar.WriteWord(static_cast<std::uint16_t>(EndAngle));
        ar.WriteWord(static_cast<std::uint16_t>(ArcKind));
        ar.WriteString(Name);
        return;
    }
    const int schema = ar.ObjectSchema();
    CenterX = ar.ReadInt();
    CenterY = ar.ReadInt();
    Radius = ar.ReadInt();
    SerializeLineFields(ar);
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    // A record below schema 2002 leaves a new object at its defaults of 0 to 360 degrees and
    // ArcKind 0.
    if (schema >= 2002) {
        // Angles in degrees, signed 16-bit.
        StartAngle = static_cast<std::int16_t>(ar.ReadWord());
        EndAngle = static_cast<std::int16_t>(ar.ReadWord());
        ArcKind = static_cast<std::int16_t>(ar.ReadWord());
    }
    if (schema >= 2003) Name = ar.ReadString();
}

void CCircle::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    DumpLine(json, *this);
    json.Field("CenterX", CenterX);
    json.Field("CenterY", CenterY);
    json.Field("Radius", Radius);
    json.Field("StartAngle", StartAngle);
    json.Field("EndAngle", EndAngle);
    json.Field("ArcKind", ArcKind);
}

// --- COutCirPoly -------------------------------------------------------------------

std::unique_ptr<CBasicObj> COutCirPoly::Clone() const {
    auto c = std::make_unique<COutCirPoly>();
    CloneFilledInto(*c);
    return c;
}

void COutCirPoly::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const COutCirPoly*>(&other)) {
        Sides = o->Sides;
        StartAngle = o->StartAngle;
        CenterX = o->CenterX;
        CenterY = o->CenterY;
        Radius = o->Radius;
        Name = o->Name;
    }
}

void COutCirPoly::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteWord(static_cast<std::uint16_t>(Sides));
        // Stored as a float, unlike the whole degrees of CCircle, so a fraction such as 22.5
        // survives.
        ar.WriteFloat(StartAngle);
        ar.WriteInt(CenterX);
        ar.WriteInt(CenterY);
        ar.WriteInt(Radius);
        SerializeLineFields(ar);
        SerializeWrapFields(ar, *this);
        ar.WriteString(Name);
        return;
    }
    const int schema = ar.ObjectSchema();
    Sides = ar.ReadWord();
    StartAngle = ar.ReadFloat();
    CenterX = ar.ReadInt();
    CenterY = ar.ReadInt();
    Radius = ar.ReadInt();
    SerializeLineFields(ar);
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    if (schema >= 2002) Name = ar.ReadString();
}

void COutCirPoly::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    DumpLine(json, *this);
    json.Field("Sides", Sides);
    json.Key("StartAngle");
    json.Double(StartAngle);
    json.Field("CenterX", CenterX);
    json.Field("CenterY", CenterY);
    json.Field("Radius", Radius);
}

// --- CDrawObj ----------------------------------------------------------------------

std::unique_ptr<CBasicObj> CDrawObj::Clone() const {
    auto c = std::make_unique<CDrawObj>();
    CloneFilledInto(*c);
    // The flow index, the relayout mark and the content are carried over here by hand, as this
    // class's own part of CopyFrom covers only the reserved values and the points.
    c->SetTextFlowIndex(GetTextFlowIndex());
    if (NeedsRelayout()) c->MarkForRelayout();
    // The content is cloned for the new object, so c must already exist and is passed instead of
    // this.
    c->Content = Content.Clone(c.get());
    return c;
}

void CDrawObj::CopyFrom(const CBasicObj& other) {
    LineAttributed::CopyFrom(other);
    if (auto* o = dynamic_cast<const CDrawObj*>(&other)) {
        ReservedWord = o->ReservedWord;
        ReservedDword = o->ReservedDword;
        Points = o->Points;
    }
}

void CDrawObj::Serialize(Archive& ar) {
    // Has to come before the base call, so that nothing of such a record is consumed. Newer
    // schemas are turned away as well as older ones, and no failure is set here.
    if (ar.IsLoading() && ar.ObjectSchema() != kSchema) return;
    CTextObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeLineFields(ar);
        ar.WriteWord(static_cast<std::uint16_t>(ReservedWord));
        ar.WriteInt(ReservedDword);
        ar.WriteDword(static_cast<std::uint32_t>(Points.size()));
        WritePoints(ar, Points);
        return;
    }
    // Stops when the text part failed, leaving the line attributes, reserved values and points as
    // they were.
    if (ar.Failed()) return;
    SerializeLineFields(ar);
    ReservedWord = ar.ReadWord();
    ReservedDword = ar.ReadInt();
    // A full DWORD, so the count can be far beyond the data; ReadPoints checks it before reserving
    // memory.
    const std::size_t n = ar.ReadDword();
    ReadPoints(ar, n, Points);
}

void CDrawObj::DumpFields(JsonWriter& json) const {
    CTextObj::DumpFields(json);
    DumpLine(json, *this);
    json.Field("ReservedWord", ReservedWord);
    json.Field("ReservedDword", ReservedDword);
    DumpPoints(json, Points);
}

}  // namespace corvane
