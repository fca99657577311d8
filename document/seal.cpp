/*
 * Copies, stores and dumps a composite seal whose parts are separate objects owned by it. Cloning
 * and loading both build the parts first and then call AdoptParts, since parent pointers are
 * neither shared with the source nor stored. The record has grown by schema, so the loader reads
 * the later fields conditionally, while the writer puts out the full current layout.
 */
#include "document/seal.h"

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/wrap_record.h"

namespace corvane {

namespace {
constexpr const char* kRotateChar = "CRotateChar";
constexpr const char* kDrawRect = "CDrawRect";
constexpr const char* kTextFrame = "CTextFrame";

// Covers the single parts, which may be absent. The arc characters are cloned without this check,
// so their lists must not contain null entries.
std::unique_ptr<CBasicObj> CloneOrNull(const std::unique_ptr<CBasicObj>& p) {
    return p ? p->Clone() : nullptr;
}

void DumpList(JsonWriter& json, const char* key,
              const std::vector<std::unique_ptr<CBasicObj>>& list) {
    json.Key(key);
    json.BeginArray();
    for (const auto& c : list) DumpObject(json, c.get());
    json.EndArray();
}
}  // namespace

// Must run again after parts are replaced, because a new part does not know its parent by itself.
// Missing single parts are skipped through pointers to their owners.
void CSeal::AdoptParts() {
    for (auto& c : UpperChars) c->SetParent(this);
    for (auto& c : LowerChars) c->SetParent(this);
    for (auto* p : {&OuterFrame, &Star, &BottomText1, &BottomText2})
        if (*p) (*p)->SetParent(this);
}

std::unique_ptr<CBasicObj> CSeal::Clone() const {
    auto c = std::make_unique<CSeal>();
    CloneBaseInto(*c);
    for (const auto& ch : UpperChars) c->UpperChars.push_back(ch->Clone());
    for (const auto& ch : LowerChars) c->LowerChars.push_back(ch->Clone());
    c->OuterFrame = CloneOrNull(OuterFrame);
    c->Star = CloneOrNull(Star);
    c->UpperRadius = UpperRadius;
    c->UpperStep = UpperStep;
    c->LowerRadius = LowerRadius;
    c->LowerStep = LowerStep;
    c->BottomText1 = CloneOrNull(BottomText1);
    c->EditPassword = EditPassword;
    c->MarkNumber = MarkNumber;
    c->BottomText2 = CloneOrNull(BottomText2);
    c->SpareText = SpareText;
    c->UsePassword = UsePassword;
    // The start offsets are missing from the record but are copied here, so a clone keeps them
    // while a seal read from an archive does not receive them.
    c->UpperStart = UpperStart;
    c->LowerStart = LowerStart;
    c->AdoptParts();
    return c;
}

// Each part is stored as an object of its own between the plain values. Writing and reading must
// follow the same sequence, since no field is labelled.
void CSeal::Serialize(Archive& ar) {
    CBasicObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(UpperChars);
        ar.WriteObjectArray(LowerChars);
        ar.WriteObject(OuterFrame.get());
        ar.WriteObject(Star.get());
        ar.WriteInt(UpperRadius);
        ar.WriteInt(UpperStep);
        ar.WriteInt(LowerRadius);
        ar.WriteInt(LowerStep);
        ar.WriteObject(BottomText1.get());
        ar.WriteString(EditPassword);
        ar.WriteInt(MarkNumber);
        // The same helper serves both directions, with the archive deciding whether it writes or
        // reads. Its fields sit between MarkNumber and BottomText2 and must stay there.
        SerializeWrapFields(ar, *this);
        ar.WriteObject(BottomText2.get());
        ar.WriteString(SpareText);
        ar.WriteString(UsePassword);
        return;
    }
    const int schema = ar.ObjectSchema();
    if (!ar.ReadObjectArray(UpperChars, kRotateChar)) return;
    if (!ar.ReadObjectArray(LowerChars, kRotateChar)) return;
    // The expected class name is passed along because the member's base type alone would accept
    // any object.
    OuterFrame = ar.ReadObjectAs<CBasicObj>(kDrawRect);
    Star = ar.ReadObjectAs<CBasicObj>(kDrawRect);
    UpperRadius = ar.ReadInt();
    UpperStep = ar.ReadInt();
    LowerRadius = ar.ReadInt();
    LowerStep = ar.ReadInt();
    BottomText1 = ar.ReadObjectAs<CBasicObj>(kTextFrame);
    EditPassword = ar.ReadString();
    MarkNumber = ar.ReadInt();
    // Each condition matches one extension of the record. A 2002 seal has wrap fields and a second
    // bottom text, but SpareText and UsePassword keep their earlier values.
    if (schema >= 2001) SerializeWrapFields(ar, *this);
    if (schema >= 2002) BottomText2 = ar.ReadObjectAs<CBasicObj>(kTextFrame);
    if (schema >= 2003) SpareText = ar.ReadString();
    if (schema >= 2004) UsePassword = ar.ReadString();
    // After a failure the parts are left without the parent link, so the caller must discard the
    // seal.
    if (ar.Failed()) return;
    AdoptParts();
}

void CSeal::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    DumpList(json, "UpperChars", UpperChars);
    DumpList(json, "LowerChars", LowerChars);
    json.Key("OuterFrame");
    DumpObject(json, OuterFrame.get());
    json.Key("Star");
    DumpObject(json, Star.get());
    json.Field("UpperRadius", UpperRadius);
    json.Field("UpperStep", UpperStep);
    json.Field("LowerRadius", LowerRadius);
    json.Field("LowerStep", LowerStep);
    json.Key("BottomText1");
    DumpObject(json, BottomText1.get());
    // Written as a flag so that the password text stays out of the dump. The same goes for
    // UsePassword below.
    json.FieldBool("HasEditPassword", !EditPassword.empty());
    json.Field("MarkNumber", MarkNumber);
    json.Key("BottomText2");
    DumpObject(json, BottomText2.get());
    json.FieldText("SpareText", SpareText);
    json.FieldBool("HasUsePassword", !UsePassword.empty());
}

}  // namespace corvane
