// CTextObj: a text object, the base of every text in a document (body text
// frames, text boxes, headers and footers, cells, seals, buttons). It holds
// its stored rows and text-object format (TextObjContent, see
// document/text_row.h), the formats given to new text and the text-flow
// index of a body text frame. Layout and editing arrive with the text engine.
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
    // Filled record; the rows as an array; the text-object attribute list.
    // Reading makes the object the parent of every row.
    void Serialize(Archive& ar) override;
    // The filled fields, FlowIndex, ObjFormat (as stored), Rows.
    void DumpFields(JsonWriter& json) const override;

    // The object's name is its ObjName attribute.
    GbkString GetName() const override { return Content.ObjFormat.ObjName; }
    void SetName(const GbkString& name) override { Content.ObjFormat.ObjName = name; }

    void SetTextFlowIndex(int index) override { flowIndex_ = index; }
    int GetTextFlowIndex() const override { return flowIndex_; }
    // DrawRowLine ("绘制行线") and RowLineColor ("行线颜色:") of ObjFormat.
    void SetRowLine(int drawRowLine, Colour rowLineColor) override;
    int GetDrawRowLine() const override { return Content.ObjFormat.DrawRowLine; }
    Colour GetRowLineColor() const override { return Content.ObjFormat.RowLineColor; }
    void ClearRows() override { Content.Rows.clear(); }
    int RowCount() const override { return static_cast<int>(Content.Rows.size()); }
    void MarkForRelayout() override { needsRelayout_ = true; }
    bool NeedsRelayout() const override { return needsRelayout_; }
    void ClearRelayoutMark() { needsRelayout_ = false; }

    // The stored rows (Content.Rows) and text-object format (Content.ObjFormat).
    TextObjContent Content;
    // Not stored: the paragraph format of new rows of an empty object, the
    // typing format, the flag a layout sets when it found no rows, and the
    // bound database field.
    ParaFormat DefaultPara;
    CharFormat DefaultFormat;
    int Empty = 0;
    GbkString FieldName;

protected:
    // Copies everything of this text object (rows cloned) into `to`.
    void CloneTextInto(CTextObj& to) const;

private:
    int flowIndex_ = -1;
    bool needsRelayout_ = false;
};

// Registers CTextObj and the other text classes (CTextFrame, CPageHeadFoot,
// CSingleRowText, CRotateRow, CRotateChar, TButton, CRectSeal), after the
// document classes. Safe to call twice.
void RegisterTextClasses();

}  // namespace corvane
