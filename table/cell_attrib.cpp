/*
 * Stores, loads, dumps and copies the value attributes of a cell. A class with fields of its own
 * first runs the CCell_Attrib step and then handles those fields, so each record starts with the
 * same kind, flag and optional value. The archive carries no field names here, so the loading half
 * must read in exactly the order and widths the storing half wrote. CloneAttrib copies the full
 * concrete object, and ClonePersistent relies on it.
 */
#include "table/cell_attrib.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

void CCell_Attrib::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // The cast keeps the bit pattern, so a negative kind survives the trip: -1 is written as
        // 65535 and cast back to -1 on loading.
        ar.WriteWord(static_cast<std::uint16_t>(Kind));
        ar.WriteDword(HasValue);
        // The flag goes first because the reader decides from it whether a string follows; with 0,
        // nothing more of the base record is written.
        if (HasValue != 0) ar.WriteString(Value);
        return;
    }
    Kind = static_cast<std::int16_t>(ar.ReadWord());
    HasValue = ar.ReadDword();
    // Without a stored value the old text is cleared, so loading into a used object leaves nothing
    // behind.
    Value = HasValue != 0 ? ar.ReadString() : GbkString();
}

void CCell_Attrib::DumpFields(JsonWriter& json) const {
    json.Field("Kind", Kind);
    json.Field("HasValue", HasValue);
    // Unlike the archive record, the dump has Value even when HasValue is 0.
    json.FieldText("Value", Value);
}

std::unique_ptr<CCell_Attrib> CCell_Attrib::CloneAttrib() const {
    return std::make_unique<CCell_Attrib>(*this);
}

void CAttrib_Amount::Serialize(Archive& ar) {
    CCell_Attrib::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(Thousands);
        ar.WriteInt(Decimals);
        ar.WriteWord(static_cast<std::uint16_t>(NegativeStyle));
        return;
    }
    Thousands = ar.ReadInt();
    Decimals = ar.ReadInt();
    NegativeStyle = static_cast<std::int16_t>(ar.ReadWord());
}

void CAttrib_Amount::DumpFields(JsonWriter& json) const {
    CCell_Attrib::DumpFields(json);
    json.Field("Thousands", Thousands);
    json.Field("Decimals", Decimals);
    json.Field("NegativeStyle", NegativeStyle);
}

std::unique_ptr<CCell_Attrib> CAttrib_Amount::CloneAttrib() const {
    return std::make_unique<CAttrib_Amount>(*this);
}

void CAttrib_Money::Serialize(Archive& ar) {
    CCell_Attrib::Serialize(ar);
    if (ar.IsStoring()) {
        // Money has no thousands switch; the symbol takes the first place after the base record.
        ar.WriteWord(CurrencySymbol);
        ar.WriteInt(Decimals);
        ar.WriteWord(static_cast<std::uint16_t>(NegativeStyle));
        return;
    }
    CurrencySymbol = ar.ReadWord();
    Decimals = ar.ReadInt();
    NegativeStyle = static_cast<std::int16_t>(ar.ReadWord());
}

void CAttrib_Money::DumpFields(JsonWriter& json) const {
    CCell_Attrib::DumpFields(json);
    json.Field("CurrencySymbol", CurrencySymbol);
    json.Field("Decimals", Decimals);
    json.Field("NegativeStyle", NegativeStyle);
}

std::unique_ptr<CCell_Attrib> CAttrib_Money::CloneAttrib() const {
    return std::make_unique<CAttrib_Money>(*this);
}

// The record ends after the decimals, with no negative style as in CAttrib_Money.
void CAttrib_Accountant::Serialize(Archive& ar) {
    CCell_Attrib::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteWord(CurrencySymbol);
        ar.WriteInt(Decimals);
        return;
    }
    CurrencySymbol = ar.ReadWord();
    Decimals = ar.ReadInt();
}

void CAttrib_Accountant::DumpFields(JsonWriter& json) const {
    CCell_Attrib::DumpFields(json);
    json.Field("CurrencySymbol", CurrencySymbol);
    json.Field("Decimals", Decimals);
}

std::unique_ptr<CCell_Attrib> CAttrib_Accountant::CloneAttrib() const {
    return std::make_unique<CAttrib_Accountant>(*this);
}

void CAttrib_Percent::Serialize(Archive& ar) {
    CCell_Attrib::Serialize(ar);
    // Decimals isn't in the record, so an attribute set to 2 comes back as -1 after storing and
    // loading.
    if (ar.IsLoading()) Decimals = -1;
}

// A clone, unlike a stored and reloaded attribute, keeps the current Decimals.
std::unique_ptr<CCell_Attrib> CAttrib_Percent::CloneAttrib() const {
    return std::make_unique<CAttrib_Percent>(*this);
}

void CAttrib_Special::Serialize(Archive& ar) {
    CCell_Attrib::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteWord(SpecialKind);
    else
        SpecialKind = ar.ReadWord();
}

void CAttrib_Special::DumpFields(JsonWriter& json) const {
    CCell_Attrib::DumpFields(json);
    json.Field("SpecialKind", SpecialKind);
}

std::unique_ptr<CCell_Attrib> CAttrib_Special::CloneAttrib() const {
    return std::make_unique<CAttrib_Special>(*this);
}

// No fields are added, so the inherited Serialize and DumpFields suffice, but without this
// override a clone would be a plain CCell_Attrib.
std::unique_ptr<CCell_Attrib> CAttrib_Text::CloneAttrib() const {
    return std::make_unique<CAttrib_Text>(*this);
}

}  // namespace corvane
