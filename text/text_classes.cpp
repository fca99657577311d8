/*
 * Copies, stores and dumps the text objects and the rotated character. Serialize serves both
 * directions: it branches on IsStoring, and the reads must follow the order of the writes, because
 * values are passed without names. The frame classes go through the shared SerializeFrame,
 * CloneFrameInto and DumpFrameFields first and then add their own fields. A new stored field
 * therefore has to be entered in the clone, in both branches of the record and in the dump.
 */
#include "text/text_classes.h"

#include <algorithm>
#include <array>

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/wrap_record.h"

namespace corvane {

// --- CTextFrame ----------------------------------------------------------------

void CTextFrame::CloneFrameInto(CTextFrame& to) const {
    // Takes a target made by the caller, so a derived Clone can create its own class and still
    // share this copying.
    CloneTextInto(to);
    to.LeftLine = LeftLine;
    to.TopLine = TopLine;
    to.RightLine = RightLine;
    to.BottomLine = BottomLine;
    to.LineStyle = LineStyle;
    to.LineColor = LineColor;
    to.LineWidth = LineWidth;
    to.TextVerAlign = TextVerAlign;
    to.FrameShape = FrameShape;
}

std::unique_ptr<CBasicObj> CTextFrame::Clone() const {
    auto c = std::make_unique<CTextFrame>();
    CloneFrameInto(*c);
    return c;
}

void CTextFrame::SerializeFrame(Archive& ar, bool withWrap) {
    CTextObj::Serialize(ar);
    // The order of this array is the order in the record for both directions. LineColor ends the
    // run because it goes through the Dword calls.
    std::int32_t* words[] = {&LeftLine, &TopLine, &RightLine, &BottomLine, &LineStyle};
    if (ar.IsStoring()) {
        for (std::int32_t* w : words) ar.WriteInt(*w);
        ar.WriteDword(LineColor);
        ar.WriteInt(LineWidth);
        ar.WriteInt(TextVerAlign);
        ar.WriteInt(FrameShape);
    } else {
        for (std::int32_t* w : words) *w = ar.ReadInt();
        LineColor = ar.ReadDword();
        LineWidth = ar.ReadInt();
        TextVerAlign = ar.ReadInt();
        FrameShape = ar.ReadInt();
    }
    // The wrap fields come last, so a record without them simply ends after FrameShape.
    if (withWrap) SerializeWrapFields(ar, *this);
}

void CTextFrame::Serialize(Archive& ar) {
    // Storing writes the wrap fields whatever the schema; the schema is asked only when reading. A
    // record of schema 2000 leaves the object's wrap fields as they were.
    SerializeFrame(ar, ar.IsStoring() || ar.ObjectSchema() >= 2001);
}

void CTextFrame::DumpFrameFields(JsonWriter& json) const {
    CTextObj::DumpFields(json);
    json.Field("LeftLine", LeftLine);
    json.Field("TopLine", TopLine);
    json.Field("RightLine", RightLine);
    json.Field("BottomLine", BottomLine);
    json.Field("LineStyle", LineStyle);
    json.Field("LineColor", LineColor);
    json.Field("LineWidth", LineWidth);
    json.Field("TextVerAlign", TextVerAlign);
    json.Field("FrameShape", FrameShape);
}

void CTextFrame::DumpFields(JsonWriter& json) const {
    DumpFrameFields(json);
}

// --- CPageHeadFoot ---------------------------------------------------------------

CPageHeadFoot::CPageHeadFoot() {
    Content.ObjFormat.LeftMargin = 5;
    Content.ObjFormat.TopMargin = 0;
    Content.ObjFormat.RightMargin = 0;
    // The base class switches all four lines on; here only the top one stays on.
    LeftLine = 0;
    TopLine = 1;
    RightLine = 0;
    BottomLine = 0;
}

std::unique_ptr<CBasicObj> CPageHeadFoot::Clone() const {
    auto c = std::make_unique<CPageHeadFoot>();
    CloneFrameInto(*c);  // the children are cloned with the base
    c->IsHeader = IsHeader;
    // HasObjects is not in the record but is copied here, so that it agrees with the cloned
    // children.
    c->HasObjects = HasObjects;
    return c;
}

void CPageHeadFoot::Serialize(Archive& ar) {
    // False in both directions: this record never holds wrap fields, and the object array follows
    // FrameShape directly.
    SerializeFrame(ar, false);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Children());
        ar.WriteInt(IsHeader);
        return;
    }
    // When the array can't be read, the method stops before IsHeader, so IsHeader and HasObjects
    // keep their earlier values and no parent is set.
    if (!ar.ReadObjectArray(Children())) return;
    IsHeader = ar.ReadInt();
    for (auto& child : Children()) child->SetParent(this);
    // Worked out from the children just read, since the record has no such field.
    HasObjects = Children().empty() ? 0 : 1;
}

void CPageHeadFoot::DumpFields(JsonWriter& json) const {
    DumpFrameFields(json);
    json.Field("IsHeader", IsHeader);
    json.Field("HasObjects", HasObjects);
}

// --- CSingleRowText, CRotateRow ------------------------------------------------------

std::unique_ptr<CBasicObj> CSingleRowText::Clone() const {
    auto c = std::make_unique<CSingleRowText>();
    CloneFrameInto(*c);
    return c;
}

void CSingleRowText::Serialize(Archive& ar) {
    SerializeFrame(ar, false);
}

std::unique_ptr<CBasicObj> CRotateRow::Clone() const {
    auto c = std::make_unique<CRotateRow>();
    CloneFrameInto(*c);
    c->Rotation = Rotation;
    return c;
}

void CRotateRow::Serialize(Archive& ar) {
    // The rotation follows the frame words at once, so wrap fields must stay out on both sides or
    // it would be read from the wrong place.
    SerializeFrame(ar, false);
    if (ar.IsStoring())
        ar.WriteInt(Rotation);
    else
        Rotation = ar.ReadInt();
}

void CRotateRow::DumpFields(JsonWriter& json) const {
    DumpFrameFields(json);
    json.Field("Rotation", Rotation);
}

// --- CRotateChar -------------------------------------------------------------------

CRotateChar::CRotateChar() : FontName(Gbk("宋体")) {}
CRotateChar::CRotateChar(const Rect& rect) : CBasicObj(rect), FontName(Gbk("宋体")) {}

// Turns a stored size into one the program accepts. For example 12 is in the list and stays 12, 13
// is not and becomes -9, -14 stays, -15 becomes -9, and 200 is returned as it is.
std::int32_t CRotateChar::FontNumFromRecord(std::int32_t v) {
    static constexpr std::array<std::int32_t, 21> kPointSizes = {
        5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 21, 24, 27, 31, 36, 48, 72, 96, 128, 168};
    if (v == 0) return -9;
    // Large values skip the list, so 185 and above are kept without being a listed size.
    if (v >= 185) return v;
    const bool named = v >= -14 && v < 0;
    const bool listed = std::find(kPointSizes.begin(), kPointSizes.end(), v) != kPointSizes.end();
    return (named || listed) ? v : -9;
}

std::unique_ptr<CBasicObj> CRotateChar::Clone() const {
    auto c = std::make_unique<CRotateChar>();
    // This class derives from CBasicObj directly, so only the base part is shared and the text
    // fields are copied one by one below.
    CloneBaseInto(*c);
    c->Rotation = Rotation;
    c->FontName = FontName;
    c->Text = Text;
    c->FontNum = FontNum;
    c->Weight = Weight;
    c->WidthScale = WidthScale;
    c->FontColor = FontColor;
    c->Italic = Italic;
    c->UnderLine = UnderLine;
    c->DeleteLine = DeleteLine;
    c->CharEffect = CharEffect;
    return c;
}

void CRotateChar::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(Rotation);
        ar.WriteString(FontName);
        ar.WriteString(Text);
        ar.WriteInt(FontNum);
        ar.WriteInt(Weight);
        ar.WriteInt(WidthScale);
        ar.WriteDword(FontColor);
        ar.WriteInt(Italic);
        ar.WriteInt(UnderLine);
        ar.WriteInt(DeleteLine);
        ar.WriteInt(CharEffect);
        SerializeWrapFields(ar, *this);
        return;
    }
    Rotation = ar.ReadInt();
    FontName = ar.ReadString();
    Text = ar.ReadString();
    // Sizes are checked only on reading. A FontNum of 13 set in memory is written as 13 and comes
    // back as -9.
    FontNum = FontNumFromRecord(ar.ReadInt());
    Weight = ar.ReadInt();
    WidthScale = ar.ReadInt();
    FontColor = ar.ReadDword();
    Italic = ar.ReadInt();
    UnderLine = ar.ReadInt();
    DeleteLine = ar.ReadInt();
    // An older record ends at DeleteLine. Reading on would take bytes of whatever follows, so
    // CharEffect and the wrap fields keep their present values.
    if (ar.ObjectSchema() >= 2001) {
        CharEffect = ar.ReadInt();
        SerializeWrapFields(ar, *this);
    }
}

void CRotateChar::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("Rotation", Rotation);
    json.FieldText("FontName", FontName);
    json.Key("Text");
    // Text is held in two-byte cells, where a single-byte character is followed by a zero, so it
    // needs the cell conversion instead of FieldText.
    json.Utf8(CellsToUtf8(Text));
    json.Field("FontNum", FontNum);
    json.Field("Weight", Weight);
    json.Field("WidthScale", WidthScale);
    json.Field("FontColor", FontColor);
    json.Field("Italic", Italic);
    json.Field("UnderLine", UnderLine);
    json.Field("DeleteLine", DeleteLine);
    json.Field("CharEffect", CharEffect);
}

// --- TButton -----------------------------------------------------------------------

void TButton::InitButton() {
    // Both constructors call this, so a button starts filled with the face colour however it is
    // made.
    SetFillColor(kButtonFace);
    SetNoFill(0);
    DefaultPara.LineSpace = 10;
}

TButton::TButton() {
    InitButton();
}
TButton::TButton(const Rect& rect) : CTextObj(rect) {
    InitButton();
}

std::unique_ptr<CBasicObj> TButton::Clone() const {
    // Pressed is not copied below, so a clone of a pressed button starts with 0.
    auto c = std::make_unique<TButton>();
    CloneTextInto(*c);
    c->Command = Command;
    c->Shape = Shape;
    c->CornerWidth = CornerWidth;
    c->CornerHeight = CornerHeight;
    return c;
}

void TButton::Serialize(Archive& ar) {
    CTextObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(Command);
        // The wrap fields stand between Command and Shape because the reader takes them from
        // schema 2001 on and the shape fields from 2002 on; each older record is thus a shorter
        // beginning of the newer one.
        SerializeWrapFields(ar, *this);
        ar.WriteInt(Shape);
        ar.WriteInt(CornerWidth);
        ar.WriteInt(CornerHeight);
        return;
    }
    const int schema = ar.ObjectSchema();
    Command = ar.ReadString();
    if (schema >= 2001) {
        SerializeWrapFields(ar, *this);
        // Runs after the text object record and the wrap fields are read, so it overrides whatever
        // flag they left. Below schema 2001 that flag stands.
        SetNoFill(0);
    }
    // With schema 2001 reading stops before this, and a new object keeps shape 0 and corners of 50
    // by 50.
    if (schema >= 2002) {
        Shape = ar.ReadInt();
        CornerWidth = ar.ReadInt();
        CornerHeight = ar.ReadInt();
    }
}

void TButton::DumpFields(JsonWriter& json) const {
    CTextObj::DumpFields(json);
    json.FieldText("Command", Command);
    json.Field("Shape", Shape);
    json.Field("CornerWidth", CornerWidth);
    json.Field("CornerHeight", CornerHeight);
}

}  // namespace corvane
