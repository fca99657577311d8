/*
 * Carries a text object through copying, storing and dumping, and registers the text classes.
 * Cloning, Serialize and DumpFields each handle the filled-object part first and then the rows and
 * format in Content. Serialize fixes the stored order, so both parts must keep their places.
 */
#include "text/text_obj.h"

#include "document/archive.h"
#include "document/json_writer.h"
#include "text/line_layout.h"
#include "text/measuring.h"
#include "text/rect_seal.h"
#include "text/text_classes.h"

namespace corvane {

CTextObj::CTextObj() = default;
CTextObj::CTextObj(const Rect& rect) : CFilledObj(rect) {}
CTextObj::~CTextObj() {
    // Runs in the destructor body, while Content and LastLayout still exist.
    ForgetLayout(*this);
}

// Caret, Anchor and LastLayout are left out, so a fresh copy starts with no selection and no
// layout note. Content.Clone receives &to, not this object.
void CTextObj::CloneTextInto(CTextObj& to) const {
    CloneFilledInto(to);
    to.flowIndex_ = flowIndex_;
    to.needsRelayout_ = needsRelayout_;
    to.Content = Content.Clone(&to);
    to.DefaultPara = DefaultPara;
    to.DefaultFormat = DefaultFormat;
    to.Empty = Empty;
    to.FieldName = FieldName;
}

std::unique_ptr<CBasicObj> CTextObj::Clone() const {
    auto copy = std::make_unique<CTextObj>();
    CloneTextInto(*copy);
    return copy;
}

void CTextObj::CopyFrom(const CBasicObj& other) {
    CFilledObj::CopyFrom(other);
    // Adds only the row line settings to the base copy; rows and flowIndex_ are not assigned here.
    SetRowLine(other.GetDrawRowLine(), other.GetRowLineColor());
}

void CTextObj::SetRowLine(int drawRowLine, Colour rowLineColor) {
    Content.ObjFormat.DrawRowLine = drawRowLine;
    Content.ObjFormat.RowLineColor = rowLineColor;
}

void CTextObj::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    Content.Serialize(ar, this);
}

void CTextObj::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    json.Field("FlowIndex", flowIndex_);
    Content.Dump(json);
}

void RegisterTextClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    RegisterDocumentClasses();
    CSentence::SetCellEdgesFunction(&RunCellEdges);
    r.Register<CTextObj, CFilledObj>();
    // Precedes the four classes below that name CTextFrame as their base.
    r.Register<CTextFrame, CTextObj>();
    r.Register<CPageHeadFoot, CTextFrame>();
    r.Register<CSingleRowText, CTextFrame>();
    r.Register<CRotateRow, CTextFrame>();
    r.Register<CRotateChar, CBasicObj>();
    r.Register<TButton, CTextObj>();
    r.Register<CRectSeal, CTextFrame>();
}

}  // namespace corvane
