#include "text/text_obj.h"

#include "document/archive.h"

namespace corvane {

CTextObj::CTextObj() = default;
CTextObj::CTextObj(const Rect& rect) : CFilledObj(rect) {}

std::unique_ptr<CBasicObj> CTextObj::Clone() const {
    auto copy = std::make_unique<CTextObj>();
    CloneFilledInto(*copy);
    copy->DrawRowLine = DrawRowLine;
    copy->RowLineColor = RowLineColor;
    copy->flowIndex_ = flowIndex_;
    copy->needsRelayout_ = needsRelayout_;
    copy->Content = Content.Clone(copy.get());
    return copy;
}

void CTextObj::CopyFrom(const CBasicObj& other) {
    CFilledObj::CopyFrom(other);
    DrawRowLine = other.GetDrawRowLine();
    RowLineColor = other.GetRowLineColor();
}

void CTextObj::SetRowLine(int drawRowLine, Colour rowLineColor) {
    DrawRowLine = drawRowLine;
    RowLineColor = rowLineColor;
}

void CTextObj::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    Content.Serialize(ar, this);
}

void RegisterTextClasses() {
    RegisterDocumentClasses();
    ClassRegistry::Instance().Register(
        {CTextObj::kClassName, CTextObj::kSchema,
         [] { return std::unique_ptr<CPersistent>(std::make_unique<CTextObj>()); },
         CFilledObj::kClassName});
}

}  // namespace corvane
