// CRectSeal: the square seal, a text frame (normally with a red double
// border) that carries a password, an anti-counterfeit number and a spare text.
#pragma once

#include <cstdint>
#include <memory>

#include "text/text_classes.h"

namespace corvane {

class CRectSeal : public CTextFrame {
public:
    static constexpr const char* kClassName = "CRectSeal";
    static constexpr int kSchema = 2002;

    CRectSeal() = default;
    explicit CRectSeal(const Rect& rect) : CTextFrame(rect) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CBasicObj> Clone() const override;
    // The text frame record (its schema-2000 form for a schema-2000 record,
    // else the 2001 form); Password; MarkNumber; [>=2002] SpareText.
    void Serialize(Archive& ar) override;
    // The frame fields, whether a password is set, MarkNumber, SpareText.
    void DumpFields(JsonWriter& json) const override;

    // The one password serves for editing and for using the seal.
    void SetPassword(const GbkString& text) override { Password = text; }
    GbkString GetPassword() const override { return Password; }

    GbkString Password;  // as typed
    std::int32_t MarkNumber = 0;
    GbkString SpareText;
};

}  // namespace corvane
