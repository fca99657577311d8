// CTableFrame: a table on a page, and CTableRC, one of its rows or columns.
// The table owns its cells; rows and columns list them without owning them and
// are derived from the cells' top and left edges (Rebuild), so a table may be
// irregular. Only the rows are stored; the columns are rebuilt after loading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/filled_obj.h"
#include "table/table_cell.h"

namespace corvane {

// Edges at or beyond this are left out of the table size.
inline constexpr int kTableEdgeLimit = 30000;

class CTableRC : public CBasicObj {
public:
    static constexpr const char* kClassName = "CTableRC";
    static constexpr int kSchema = 2000;
    const char* ClassName() const override { return kClassName; }

    // A row holding copies of the cells (owned by the copy until a table takes them).
    std::unique_ptr<CBasicObj> Clone() const override;
    // An array of CTableCell only (no object base record). Cells read here are
    // owned by the row until a table takes them (TakeLoadedCells).
    void Serialize(Archive& ar) override;
    // The base fields (the rectangle is the extent), Position, Cells.
    void DumpFields(JsonWriter& json) const override;

    // Hands the cells this row read (or was cloned with) to the caller.
    std::vector<std::unique_ptr<CTableCell>> TakeLoadedCells() { return std::move(loaded_); }

    int Position = 0;  // the row's y or the column's x
    // A row's cells ordered by x, a column's by y.
    std::vector<CTableCell*> Cells;

private:
    std::vector<std::unique_ptr<CTableCell>> loaded_;
};

class CTableFrame : public CFilledObj {
public:
    static constexpr const char* kClassName = "CTableFrame";
    static constexpr int kSchema = 2003;

    CTableFrame() = default;
    explicit CTableFrame(const Rect& rect) : CFilledObj(rect) {}
    const char* ClassName() const override { return kClassName; }

    // A table of `rows` x `cols` cells in `rect`: column width = width / cols,
    // row height = height / rows (integer division), cells made column by
    // column, top to bottom. nullptr when rows or cols is below 1.
    static std::unique_ptr<CTableFrame> Create(const Rect& rect, int rows, int cols);

    // Every field and a copy of every cell, with rows and columns in the same shape.
    std::unique_ptr<CBasicObj> Clone() const override;
    // Filled; the rows; outer-border switches left, top, right, bottom; border
    // style, colour and width; WORD table number; [>=2001] table look;
    // [>=2002] wrap; [>=2003] table name. Reading rebuilds rows and columns.
    void Serialize(Archive& ar) override;
    void DumpFields(JsonWriter& json) const override;

    GbkString GetName() const override { return TableName; }
    void SetName(const GbkString& name) override { TableName = name; }

    // --- cells and grid ----------------------------------------------------
    // Appends a cell (table-relative rectangle) and makes the table its
    // parent; it joins the rows and columns at the next Rebuild.
    CTableCell* AddCell(std::unique_ptr<CTableCell> cell);
    const std::vector<std::unique_ptr<CTableCell>>& Cells() const { return cells_; }
    // Empties all rows and columns and rebuilds them from the cells (columns
    // from the cells of the old rows, then rows from the columns), then makes
    // the table as wide and high as the largest right and bottom edge of its
    // cells (edges of kTableEdgeLimit or more ignored).
    void Rebuild();
    // The cell listed in row r and column c; none inside a merged area.
    CTableCell* CellAt(int r, int c) const;

    // --- stored fields ------------------------------------------------------
    std::vector<std::unique_ptr<CTableRC>> Rows;
    std::vector<std::unique_ptr<CTableRC>> Columns;  // not stored
    std::int32_t BorderLeft = 1, BorderTop = 1, BorderRight = 1, BorderBottom = 1;
    std::int32_t BorderStyle = 100;  // 102 and above: multi-line styles
    Colour BorderColor = 0;
    std::int32_t BorderWidth = 2;
    std::uint16_t TableNum = 0;   // numbers the tables of a worksheet
    std::int32_t TableLook = -1;  // the format preset last applied; -1 none
    GbkString TableName;

    // --- transient ------------------------------------------------------------
    std::vector<CTableCell*> Selection;
    CTableCell* CurrentCell = nullptr;

private:
    std::vector<std::unique_ptr<CTableCell>> cells_;
};

}  // namespace corvane
