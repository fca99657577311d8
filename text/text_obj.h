// CTextObj: a text object. For now it serves as a body text frame of a page:
// its rectangle, its text-flow index, its page and page index (base fields),
// the row-line settings and the re-layout mark. Its stored rows and attributes
// are kept as read (TextObjContent); their layout arrives with the text engine.
#pragma once

#include <memory>

#include "document/filled_obj.h"
#include "document/text_row.h"

namespace corvane {

class CTextObj : public CFilledObj {
public:
    static constexpr const char* kClassName = "CTextObj";
    static constexpr int kSchema = 2000;

    CTextObj();
    explicit CTextObj(const Rect& rect);
    const char* ClassName() const override { return kClassName; }

    std::unique_ptr<CBasicObj> Clone() const override;
    void CopyFrom(const CBasicObj& other) override;
    // Filled record; the rows; the text-object attribute list.
    void Serialize(Archive& ar) override;

    void SetTextFlowIndex(int index) override { flowIndex_ = index; }
    int GetTextFlowIndex() const override { return flowIndex_; }
    void SetRowLine(int drawRowLine, Colour rowLineColor) override;
    int GetDrawRowLine() const override { return DrawRowLine; }
    Colour GetRowLineColor() const override { return RowLineColor; }
    void ClearRows() override { Content.Rows.clear(); }
    int RowCount() const override { return static_cast<int>(Content.Rows.size()); }
    void MarkForRelayout() override { needsRelayout_ = true; }
    bool NeedsRelayout() const override { return needsRelayout_; }
    void ClearRelayoutMark() { needsRelayout_ = false; }

    // Not 0: a ruled line under every row ("绘制行线").
    int DrawRowLine = 0;
    Colour RowLineColor = 0;  // "行线颜色:"
    // The stored rows and text-object attributes, kept as read until the text
    // engine interprets them.
    TextObjContent Content;

private:
    int flowIndex_ = -1;
    bool needsRelayout_ = false;
};

// Registers CTextObj (after the document classes). Safe to call twice.
void RegisterTextClasses();

}  // namespace corvane
