// CExpression: the formula of a cell as stored. Only the formula text travels
// in the archive; the parsed tree and the evaluation state are rebuilt by the
// expression engine when the formula is evaluated.
#pragma once

#include <memory>

#include "document/class_registry.h"
#include "platform/gbk_string.h"

namespace corvane {

class CBasicObj;
class CTableFrame;
class CTableView;

class CExpression : public CPersistent {
public:
    static constexpr const char* kClassName = "CExpression";
    static constexpr int kSchema = 2000;
    CExpression() = default;
    explicit CExpression(GbkString formula) : Formula(std::move(formula)) {}
    const char* ClassName() const override { return kClassName; }
    // Record: the formula text.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;
    std::unique_ptr<CPersistent> ClonePersistent() const override;

    GbkString Formula;  // without its leading "="

    // Evaluation state, not stored.
    CTableFrame* Table = nullptr;
    CTableView* View = nullptr;
    CBasicObj* Owner = nullptr;
    int Position = 0;
    GbkString ErrorText;
    int ErrorCode = 0;  // 0 none, 1 division by zero, 3 not a cell, 4 domain, 10 empty
};

}  // namespace corvane
