/*
 * Copies, stores and dumps a seal by handing the frame part to its base class and then treating
 * the seal's own three fields. Storing and loading must take those fields in the same order.
 */
#include "text/rect_seal.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

std::unique_ptr<CBasicObj> CRectSeal::Clone() const {
    auto c = std::make_unique<CRectSeal>();
    CloneFrameInto(*c);
    c->Password = Password;
    c->MarkNumber = MarkNumber;
    c->SpareText = SpareText;
    return c;
}

void CRectSeal::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        SerializeFrame(ar, true);
        ar.WriteString(Password);
        ar.WriteInt(MarkNumber);
        ar.WriteString(SpareText);
        return;
    }
    const int schema = ar.ObjectSchema();
    // A 2001 record has the newer frame form but no SpareText, so the two schema tests differ;
    // SpareText then keeps its value.
    SerializeFrame(ar, schema > 2000);
    Password = ar.ReadString();
    MarkNumber = ar.ReadInt();
    if (schema >= 2002) SpareText = ar.ReadString();
}

void CRectSeal::DumpFields(JsonWriter& json) const {
    DumpFrameFields(json);
    json.FieldBool("HasPassword", !Password.empty());
    json.Field("MarkNumber", MarkNumber);
    json.FieldText("SpareText", SpareText);
}

}  // namespace corvane
