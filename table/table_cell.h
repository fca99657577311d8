// CTableCell: one cell of a table, a text object with a rectangle of its own
// (table-relative) and the cell's stored fields: formula, vertical placement,
// right and bottom lines, comment, value attribute, move-on-Enter option word,
// cell kind and the hide-zero switch. Its text is the stored text data of
// CTextObj (rows and text-object attributes, the alias among them).
#pragma once

#include <cstdint>
#include <memory>

#include "document/attribute.h"
#include "table/cell_attrib.h"
#include "text/text_obj.h"

namespace corvane {

class CTableRC;

// Type numbers of the cell attributes.
inline constexpr std::uint16_t kCellAttrVerAlignment = 6;
inline constexpr std::uint16_t kCellAttrRightLineStyle = 20;
inline constexpr std::uint16_t kCellAttrBottomLineStyle = 21;
inline constexpr std::uint16_t kCellAttrRightLineColor = 22;
inline constexpr std::uint16_t kCellAttrBottomLineColor = 23;
inline constexpr std::uint16_t kCellAttrFormula = 24;
inline constexpr std::uint16_t kCellAttrPostil = 25;

// Cell kinds.
inline constexpr int kCellOrdinary = 0;
inline constexpr int kCellCheckBox = 2;
inline constexpr int kCellRadio = 3;

// The smallest width a cell may have.
inline constexpr int kMinCellWidth = 13;

class CTableCell : public CTextObj {
public:
    static constexpr const char* kClassName = "CTableCell";
    static constexpr int kSchema = 2003;

    // Left, top and right text margins of 5.
    CTableCell();
    explicit CTableCell(const Rect& rect);
    const char* ClassName() const override { return kClassName; }
    bool IsCellText() const override { return true; }

    // A copy with the text, the children, every field and the value attribute;
    // not yet in any row or column.
    std::unique_ptr<CBasicObj> Clone() const override;
    // The CTextObj record; the children as an array; the cell attributes (only
    // those that differ from their defaults, walked in the order 24, 6, 20, 21,
    // 22, 23, 25, each put at the head of the list); the value attribute or
    // none; [>=2001] option word; [>=2002] cell kind; [>=2003] hide zero.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    GbkString Formula;                            // 24
    std::int32_t VerAlignment = kVerAlignCentre;  // 6, a VerticalAlignment
    std::int32_t RightLineStyle = 0;              // 20
    std::int32_t BottomLineStyle = 0;             // 21
    Colour RightLineColor = 0;                    // 22
    Colour BottomLineColor = 0;                   // 23
    std::int32_t RightLineWidth = 2;              // not stored
    std::int32_t BottomLineWidth = 2;             // not stored
    GbkString Postil;                             // 25: the cell comment
    std::unique_ptr<CCell_Attrib> ValueAttrib;    // the value format, or none
    std::int32_t OptionWord = 0;                  // not 0: Enter moves to the cell below
    std::int32_t CellKind = kCellOrdinary;
    std::int32_t Checked = 0;     // not stored
    std::int32_t RadioGroup = 0;  // not stored
    std::int32_t HideZero = 0;    // 1: a formula result "0" shows empty

    // The row (top edge) and column (left edge) the cell is listed in; set by
    // the table's rebuild.
    CTableRC* Row = nullptr;
    CTableRC* Column = nullptr;

private:
    // The attribute objects of the last write. They live as long as the cell
    // so that the archive's object map never sees an address reused.
    AttributeList written_;
};

}  // namespace corvane
