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
    ForgetLayout(*this);
}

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

namespace {
template <class T>
void Add(const char* base) {
    ClassRegistry::Instance().Register(
        {T::kClassName, T::kSchema,
         [] { return std::unique_ptr<CPersistent>(std::make_unique<T>()); }, base});
}
}  // namespace

void RegisterTextClasses() {
    RegisterDocumentClasses();
    CSentence::SetCellEdgesFunction(&RunCellEdges);
    Add<CTextObj>(CFilledObj::kClassName);
    Add<CTextFrame>(CTextObj::kClassName);
    Add<CPageHeadFoot>(CTextFrame::kClassName);
    Add<CSingleRowText>(CTextFrame::kClassName);
    Add<CRotateRow>(CTextFrame::kClassName);
    Add<CRotateChar>(CBasicObj::kClassName);
    Add<TButton>(CTextObj::kClassName);
    Add<CRectSeal>(CTextFrame::kClassName);
}

}  // namespace corvane
