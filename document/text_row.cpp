#include "document/text_row.h"

#include "document/archive.h"

namespace corvane {

std::unique_ptr<CBasicObj> CSentence::Clone() const {
    auto c = std::make_unique<CSentence>();
    CloneBaseInto(*c);
    c->Attributes = CloneAttributes(Attributes);
    c->Text = Text;
    for (auto& a : c->Attributes)
        if (auto* f = dynamic_cast<CAttrib_FollowObj*>(a.get()); f && f->Object) f->Object->SetParent(c.get());
    return c;
}

void CSentence::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteRect(rect_);
        ar.WriteObjectArray(Attributes);
        ar.WriteString(Text);
        return;
    }
    rect_ = ar.ReadRect();
    ar.ReadObjectArray(Attributes);
    Text = ar.ReadString();
    for (auto& a : Attributes)
        if (auto* f = dynamic_cast<CAttrib_FollowObj*>(a.get()); f && f->Object) f->Object->SetParent(this);
}

std::unique_ptr<CBasicObj> CTextRow::Clone() const {
    auto c = std::make_unique<CTextRow>();
    CloneBaseInto(*c);
    c->Attributes = CloneAttributes(Attributes);
    for (const auto& s : Sentences) {
        std::unique_ptr<CBasicObj> copy = s->Clone();
        copy->SetParent(c.get());
        c->Sentences.push_back(std::unique_ptr<CSentence>(static_cast<CSentence*>(copy.release())));
    }
    c->CurrentSentence = c->Sentences.empty() ? nullptr : c->Sentences.front().get();
    return c;
}

void CTextRow::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteRect(rect_);
        ar.WriteObjectArray(Attributes);
        ar.WriteObjectArray(Sentences);
        return;
    }
    rect_ = ar.ReadRect();
    ar.ReadObjectArray(Attributes);
    ar.ReadObjectArray(Sentences);
    for (auto& s : Sentences) s->SetParent(this);
    CurrentSentence = Sentences.empty() ? nullptr : Sentences.front().get();
}

void TextObjContent::Serialize(Archive& ar, CBasicObj* owner) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Rows);
        ar.WriteObjectArray(Attributes);
        return;
    }
    ar.ReadObjectArray(Rows);
    ar.ReadObjectArray(Attributes);
    for (auto& r : Rows) r->SetParent(owner);
}

TextObjContent TextObjContent::Clone(CBasicObj* owner) const {
    TextObjContent c;
    for (const auto& r : Rows) {
        std::unique_ptr<CBasicObj> copy = r->Clone();
        copy->SetParent(owner);
        c.Rows.push_back(std::unique_ptr<CTextRow>(static_cast<CTextRow*>(copy.release())));
    }
    c.Attributes = CloneAttributes(Attributes);
    return c;
}

void RegisterTextRecordClasses() {
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register({CSentence::kClassName, CSentence::kSchema,
                [] { return std::unique_ptr<CPersistent>(std::make_unique<CSentence>()); },
                CBasicObj::kClassName});
    r.Register({CTextRow::kClassName, CTextRow::kSchema,
                [] { return std::unique_ptr<CPersistent>(std::make_unique<CTextRow>()); },
                CBasicObj::kClassName});
}

}  // namespace corvane
