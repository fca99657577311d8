/*
 * Builds, copies, stores, loads and dumps a table cell on top of the text object it extends.
 * Several fields are stored only when they differ from their defaults: writing turns them into a
 * list of small typed attributes, and loading first resets those fields, then fills them from
 * whatever the list holds. The trailing fields came in with later schemas and are read only when
 * the record's schema has them. Neither copying nor loading sets the Row and Column links here.
 */
#include "table/table_cell.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

namespace {

// A cell attribute's integer value: CAttrib_Int as the format has it, a colour
// attribute accepted as well.
bool IntValue(const CAttribute& a, std::int32_t* out) {
    if (auto* i = dynamic_cast<const CAttrib_Int*>(&a)) {
        *out = i->Value;
        return true;
    }
    // The colour's bits travel in a signed integer, and the caller casts them back: 0xC0C0C0
    // passes through as 12632256.
    if (auto* c = dynamic_cast<const CAttrib_Color*>(&a)) {
        *out = static_cast<std::int32_t>(c->Value);
        return true;
    }
    // *out is left untouched here, so a caller must test the result before using the value.
    return false;
}

}  // namespace

CTableCell::CTableCell() : CTableCell(Rect{}) {}

CTableCell::CTableCell(const Rect& rect) : CTextObj(rect) {
    Content.ObjFormat.LeftMargin = 5;
    Content.ObjFormat.TopMargin = 5;
    Content.ObjFormat.RightMargin = 5;
}

std::unique_ptr<CBasicObj> CTableCell::Clone() const {
    auto c = std::make_unique<CTableCell>();
    CloneTextInto(*c);
    c->Formula = Formula;
    c->VerAlignment = VerAlignment;
    c->RightLineStyle = RightLineStyle;
    c->BottomLineStyle = BottomLineStyle;
    c->RightLineColor = RightLineColor;
    c->BottomLineColor = BottomLineColor;
    c->RightLineWidth = RightLineWidth;
    c->BottomLineWidth = BottomLineWidth;
    c->Postil = Postil;
    // Each cell owns its value attribute, so the copy needs one of its own; without one here, the
    // copy's pointer stays null.
    if (ValueAttrib) c->ValueAttrib = ValueAttrib->CloneAttrib();
    c->OptionWord = OptionWord;
    c->CellKind = CellKind;
    c->Checked = Checked;
    c->RadioGroup = RadioGroup;
    c->HideZero = HideZero;
    return c;
}

void CTableCell::Serialize(Archive& ar) {
    CTextObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Children());
        AttributeList list;
        // Every new attribute goes to the head, so the list ends up reversed: a cell with a
        // formula, a right line style and a comment is tested as 24, 20, 25 and stored as 25, 20,
        // 24.
        auto front = [&list](std::unique_ptr<CAttribute> a) {
            list.insert(list.begin(), std::move(a));
        };
        if (!Formula.empty()) front(std::make_unique<CAttrib_String>(kCellAttrFormula, Formula));
        if (VerAlignment != kVerAlignCentre)
            front(std::make_unique<CAttrib_Int>(kCellAttrVerAlignment, VerAlignment));
        if (RightLineStyle != 0)
            front(std::make_unique<CAttrib_Int>(kCellAttrRightLineStyle, RightLineStyle));
        if (BottomLineStyle != 0)
            front(std::make_unique<CAttrib_Int>(kCellAttrBottomLineStyle, BottomLineStyle));
        if (RightLineColor != 0)
            front(std::make_unique<CAttrib_Int>(kCellAttrRightLineColor,
                                                static_cast<std::int32_t>(RightLineColor)));
        if (BottomLineColor != 0)
            front(std::make_unique<CAttrib_Int>(kCellAttrBottomLineColor,
                                                static_cast<std::int32_t>(BottomLineColor)));
        if (!Postil.empty()) front(std::make_unique<CAttrib_String>(kCellAttrPostil, Postil));
        // This assignment frees the attributes of the previous write, so no pointer into the old
        // list may be used after it.
        written_ = std::move(list);
        ar.WriteObjectArray(written_);
        ar.WriteObject(ValueAttrib.get());
        ar.WriteInt(OptionWord);
        ar.WriteInt(CellKind);
        ar.WriteInt(HideZero);
        return;
    }
    const int schema = ar.ObjectSchema();
    if (!ar.ReadObjectArray(Children())) return;
    for (auto& child : Children()) child->SetParent(this);

    // A field at its default has no entry in the list, so the defaults must be set before the list
    // is applied; otherwise a reused cell would keep old values.
    Formula.clear();
    VerAlignment = kVerAlignCentre;
    RightLineStyle = BottomLineStyle = 0;
    RightLineColor = BottomLineColor = 0;
    Postil.clear();
    AttributeList list;
    if (!ar.ReadObjectArray(list)) return;
    // The type number picks the field, so order matters only when a type occurs twice: the later
    // usable entry wins. An attribute whose class does not fit its type number leaves the field at
    // its default.
    for (const auto& a : list) {
        std::int32_t v = 0;
        auto* s = dynamic_cast<const CAttrib_String*>(a.get());
        switch (a->Type) {
            case kCellAttrFormula:
                if (s) Formula = s->Value;
                break;
            case kCellAttrPostil:
                if (s) Postil = s->Value;
                break;
            case kCellAttrVerAlignment:
                if (IntValue(*a, &v)) VerAlignment = v;
                break;
            case kCellAttrRightLineStyle:
                if (IntValue(*a, &v)) RightLineStyle = v;
                break;
            case kCellAttrBottomLineStyle:
                if (IntValue(*a, &v)) BottomLineStyle = v;
                break;
            case kCellAttrRightLineColor:
                if (IntValue(*a, &v)) RightLineColor = static_cast<Colour>(v);
                break;
            case kCellAttrBottomLineColor:
                if (IntValue(*a, &v)) BottomLineColor = static_cast<Colour>(v);
                break;
            default:
                break;  // not a cell attribute: ignored
        }
    }
    ValueAttrib = ar.ReadObjectAs<CCell_Attrib>();
    if (ar.Failed()) return;
    // A record of schema 2001, for example, has the option word but neither of the next two
    // fields, so CellKind becomes kCellOrdinary and HideZero 0.
    OptionWord = schema >= 2001 ? ar.ReadInt() : 0;
    CellKind = schema >= 2002 ? ar.ReadInt() : kCellOrdinary;
    HideZero = schema >= 2003 ? ar.ReadInt() : 0;
    // These two are not in the record, so a load puts them back to zero.
    Checked = 0;
    RadioGroup = 0;
}

void CTableCell::DumpFields(JsonWriter& json) const {
    CTextObj::DumpFields(json);
    json.FieldText("Formula", Formula);
    json.Field("VerAlignment", VerAlignment);
    json.Field("RightLineStyle", RightLineStyle);
    json.Field("BottomLineStyle", BottomLineStyle);
    json.Field("RightLineColor", RightLineColor);
    json.Field("BottomLineColor", BottomLineColor);
    json.FieldText("Postil", Postil);
    json.Key("ValueAttrib");
    DumpObject(json, ValueAttrib.get());
    json.Field("OptionWord", OptionWord);
    json.Field("CellKind", CellKind);
    json.Field("HideZero", HideZero);
}

}  // namespace corvane
