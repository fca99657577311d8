// The value attributes of a table cell: how a number typed into the cell, or
// produced by its formula, is shown. Each keeps the raw value as typed. Kept
// here as stored data (kind, has-value flag, raw value and each class's own
// format fields); the formatting itself comes with the value-format engine.
#pragma once

#include <cstdint>
#include <memory>

#include "document/class_registry.h"
#include "platform/gbk_string.h"

namespace corvane {

// Format codes (the kind of a value attribute).
inline constexpr std::int16_t kCellKindGeneral = 100;
inline constexpr std::int16_t kCellKindAmount = 101;
inline constexpr std::int16_t kCellKindMoney = 102;
inline constexpr std::int16_t kCellKindAccountant = 103;
inline constexpr std::int16_t kCellKindPercent = 104;
inline constexpr std::int16_t kCellKindSpecial = 105;
inline constexpr std::int16_t kCellKindText = 106;

// Record: WORD kind; DWORD has value; the value text only when has value is not 0.
class CCell_Attrib : public CPersistent {
public:
    static constexpr const char* kClassName = "CCell_Attrib";
    static constexpr int kSchema = 2000;
    CCell_Attrib() = default;
    explicit CCell_Attrib(std::int16_t kind) : Kind(kind) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CPersistent> ClonePersistent() const override { return CloneAttrib(); }
    virtual std::unique_ptr<CCell_Attrib> CloneAttrib() const;

    std::int16_t Kind = kCellKindGeneral;
    std::uint32_t HasValue = 0;  // 1 while Value holds the last numeric text formatted
    GbkString Value;             // the raw value as typed
};

// "数值": thousands switch, decimals (-1 keeps the typed digits), negative style.
class CAttrib_Amount : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Amount";
    static constexpr int kSchema = 2000;
    CAttrib_Amount() : CCell_Attrib(kCellKindAmount) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;

    std::int32_t Thousands = 0;
    std::int32_t Decimals = 2;
    std::int16_t NegativeStyle = 0;  // 0 "-", 1 "-" red, 2 "()", 3 "()" red
};

// "货币": currency symbol index (0 none, 1 "￥", 2 "＄", 3 "US＄", 4 "\", 5 "￡").
class CAttrib_Money : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Money";
    static constexpr int kSchema = 2000;
    CAttrib_Money() : CCell_Attrib(kCellKindMoney) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;

    std::uint16_t CurrencySymbol = 1;
    std::int32_t Decimals = 2;
    std::int16_t NegativeStyle = 0;
};

// "会计专用": currency symbol index and decimals.
class CAttrib_Accountant : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Accountant";
    static constexpr int kSchema = 2000;
    CAttrib_Accountant() : CCell_Attrib(kCellKindAccountant) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;

    std::uint16_t CurrencySymbol = 1;
    std::int32_t Decimals = 2;
};

// "百分比": its decimals are not stored, so a loaded attribute has -1 (automatic).
class CAttrib_Percent : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Percent";
    static constexpr int kSchema = 2000;
    CAttrib_Percent() : CCell_Attrib(kCellKindPercent) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;

    std::int32_t Decimals = -1;  // not stored
};

// "特殊": 0 "中文大写数字", 1 "中文小写数字", 2 "小写金额转为大写金额".
class CAttrib_Special : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Special";
    static constexpr int kSchema = 2000;
    CAttrib_Special() : CCell_Attrib(kCellKindSpecial) {}
    const char* ClassName() const override { return kClassName; }
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;

    std::uint16_t SpecialKind = 0;
};

// "文本": the cell's text is taken as text.
class CAttrib_Text : public CCell_Attrib {
public:
    static constexpr const char* kClassName = "CAttrib_Text";
    static constexpr int kSchema = 2000;
    CAttrib_Text() : CCell_Attrib(kCellKindText) {}
    const char* ClassName() const override { return kClassName; }
    std::unique_ptr<CCell_Attrib> CloneAttrib() const override;
};

}  // namespace corvane
