/*
 * Stores, dumps and copies a cell's formula text.
 */
#include "table/expression.h"

#include "document/archive.h"
#include "document/json_writer.h"

namespace corvane {

void CExpression::Serialize(Archive& ar) {
    if (ar.IsStoring())
        ar.WriteString(Formula);
    else
        Formula = ar.ReadString();
}

void CExpression::DumpFields(JsonWriter& json) const {
    json.FieldText("Formula", Formula);
}

std::unique_ptr<CPersistent> CExpression::ClonePersistent() const {
    // The clone points to the same table, view and owner; Position, ErrorText and ErrorCode start
    // from their defaults.
    auto c = std::make_unique<CExpression>(Formula);
    c->Table = Table;
    c->View = View;
    c->Owner = Owner;
    return c;
}

}  // namespace corvane
