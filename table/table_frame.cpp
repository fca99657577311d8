/*
 * Keeps a table's cells and the row and column lists derived from them. The frame owns the cells
 * in cells_, while Rows and Columns hold plain pointers to them, and each cell points back to its
 * row and column. Rebuild works out these lists from the cell rectangles, so it has to run after
 * cells are added, as Create and loading do. Only the rows are stored; a loaded row hands its
 * cells to the frame, and the columns are worked out again. Clone copies the lists directly
 * instead of rebuilding them.
 */
#include "table/table_frame.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "document/archive.h"
#include "document/json_writer.h"
#include "document/wrap_record.h"

namespace corvane {

// --- CTableRC ----------------------------------------------------------------

std::unique_ptr<CBasicObj> CTableRC::Clone() const {
    // A row or column copied by itself has no frame to own its cells, so the copies are owned by
    // loaded_ and listed in Cells. The Row and Column links of the copied cells are not set here.
    auto rc = std::make_unique<CTableRC>();
    rc->SetRectRaw(rect_);
    rc->Position = Position;
    for (const CTableCell* cell : Cells) {
        std::unique_ptr<CBasicObj> copy = cell->Clone();
        auto* c = static_cast<CTableCell*>(copy.release());
        rc->loaded_.emplace_back(c);
        rc->Cells.push_back(c);
    }
    return rc;
}

void CTableRC::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // A count followed by the objects is the form that ReadObjectArray takes back below.
        // Neither the position nor the rectangle is written, as the frame derives both.
        ar.WriteCount(Cells.size());
        for (const CTableCell* cell : Cells) ar.WriteObject(cell);
        return;
    }
    // Cleared first because the pointers may refer to cells in loaded_ that the read replaces;
    // after a failed read the list stays empty.
    Cells.clear();
    if (!ar.ReadObjectArray(loaded_)) return;
    for (const auto& cell : loaded_) Cells.push_back(cell.get());
}

void CTableRC::DumpFields(JsonWriter& json) const {
    CBasicObj::DumpFields(json);
    json.Field("Position", Position);
    json.Key("Cells");
    json.BeginArray();
    for (const CTableCell* cell : Cells) DumpObject(json, cell);
    json.EndArray();
}

// --- CTableFrame ---------------------------------------------------------------

std::unique_ptr<CTableFrame> CTableFrame::Create(const Rect& rect, int rows, int cols) {
    // Also keeps the divisions below from dividing by zero.
    if (rows < 1 || cols < 1) return nullptr;
    auto table = std::make_unique<CTableFrame>(rect);
    // Integer division drops the remainder: a width of 100 over 3 columns gives cells 33 wide, and
    // Rebuild then shrinks the table to 99.
    const int w = (rect.right - rect.left) / cols;
    const int h = (rect.bottom - rect.top) / rows;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            table->AddCell(
                std::make_unique<CTableCell>(Rect{c * w, r * h, (c + 1) * w, (r + 1) * h}));
    table->Rebuild();
    return table;
}

// Only takes ownership and sets the parent. The cell is in no row or column until Rebuild runs, so
// several cells can be added before one rebuild.
CTableCell* CTableFrame::AddCell(std::unique_ptr<CTableCell> cell) {
    if (!cell) return nullptr;
    cell->SetParent(this);
    cells_.push_back(std::move(cell));
    return cells_.back().get();
}

void CTableFrame::Rebuild() {
    // Columns first, from the cells in the order of the old rows (cells not yet
    // in a row follow), then the rows from the columns.
    std::vector<CTableCell*> order;
    // The old rows are read through plain pointers, so every cell they list must still exist when
    // this runs.
    order.reserve(cells_.size());
    std::unordered_set<const CTableCell*> seen;
    for (const auto& row : Rows)
        for (CTableCell* cell : row->Cells)
            if (seen.insert(cell).second) order.push_back(cell);
    for (const auto& cell : cells_)
        if (seen.insert(cell.get()).second) order.push_back(cell.get());
    // This destroys the old row and column objects, leaving the cells' links stale until build
    // sets both again for every cell in the list.
    Rows.clear();
    Columns.clear();

    // The extent is the furthest right and bottom edge among the cells. An edge at or beyond
    // kTableEdgeLimit is not counted, so such a cell cannot stretch the table.
    int width = 0, height = 0;
    for (const CTableCell* cell : order) {
        const Rect r = cell->GetRect();
        if (r.right < kTableEdgeLimit) width = std::max(width, r.right);
        if (r.bottom < kTableEdgeLimit) height = std::max(height, r.bottom);
    }

    // Sorts the cells by their leading edge and starts a new line whenever that edge changes. The
    // vector is taken by value, so sorting leaves the caller's order as it was.
    auto build = [](std::vector<CTableCell*> cells, bool columns, int extent,
                    std::vector<std::unique_ptr<CTableRC>>& out) {
        auto key = [columns](const CTableCell* c) {
            return columns ? c->GetRect().left : c->GetRect().top;
        };
        auto along = [columns](const CTableCell* c) {
            return columns ? c->GetRect().top : c->GetRect().left;
        };
        std::stable_sort(cells.begin(), cells.end(), [&](const CTableCell* a, const CTableCell* b) {
            if (key(a) != key(b)) return key(a) < key(b);
            return along(a) < along(b);
        });
        for (CTableCell* cell : cells) {
            // Edges must match exactly to share a line: lefts of 0, 0 and 40 make two columns, and
            // a left of 41 would make a third. A cell spanning several columns is listed only in
            // the one where it starts.
            if (out.empty() || out.back()->Position != key(cell)) {
                out.push_back(std::make_unique<CTableRC>());
                out.back()->Position = key(cell);
            }
            // The cell keeps a pointer to the line object itself, which stays valid as the vector
            // grows because the vector holds unique pointers.
            out.back()->Cells.push_back(cell);
            if (columns)
                cell->Column = out.back().get();
            else
                cell->Row = out.back().get();
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int start = out[i]->Position;
            // A line ends where the next begins, and the last one at the extent: lefts 0, 40 and
            // 100 with width 160 give 0-40, 40-100 and 100-160. The maximum keeps the last line
            // from ending before it starts when its cells were left out of the extent.
            const int end = i + 1 < out.size() ? out[i + 1]->Position : std::max(extent, start);
            if (columns)
                out[i]->SetRectRaw(start, 0, end, 0);
            else
                out[i]->SetRectRaw(0, start, 0, end);
        }
    };
    build(order, true, width, Columns);
    std::vector<CTableCell*> byColumns;
    for (const auto& col : Columns)
        for (CTableCell* cell : col->Cells) byColumns.push_back(cell);
    build(byColumns, false, height, Rows);
    // The extents across: a row spans the table's width, a column its height.
    for (auto& row : Rows) row->SetRectRaw(0, row->GetRect().top, width, row->GetRect().bottom);
    // Has to follow both builds, since build leaves the extent across each line at zero.
    for (auto& col : Columns) col->SetRectRaw(col->GetRect().left, 0, col->GetRect().right, height);

    // The top left corner stays and the size follows the cells. A table without cells keeps its
    // rectangle.
    if (!cells_.empty()) SetRectRaw(rect_.left, rect_.top, rect_.left + width, rect_.top + height);
}

CTableCell* CTableFrame::CellAt(int r, int c) const {
    if (r < 0 || c < 0 || r >= static_cast<int>(Rows.size()) ||
        c >= static_cast<int>(Columns.size()))
        return nullptr;
    // A merged cell is found only at its first row and column: one that covers columns 0 and 1 is
    // returned for c = 0, while c = 1 gives null.
    for (CTableCell* cell : Rows[r]->Cells)
        if (cell->Column == Columns[c].get()) return cell;
    return nullptr;
}

std::unique_ptr<CBasicObj> CTableFrame::Clone() const {
    auto t = std::make_unique<CTableFrame>();
    CloneFilledInto(*t);
    t->BorderLeft = BorderLeft;
    t->BorderTop = BorderTop;
    t->BorderRight = BorderRight;
    t->BorderBottom = BorderBottom;
    t->BorderStyle = BorderStyle;
    t->BorderColor = BorderColor;
    t->BorderWidth = BorderWidth;
    t->TableNum = TableNum;
    t->TableLook = TableLook;
    t->TableName = TableName;
    // Maps each cell to its copy so that the lines below can be rebuilt with the same membership
    // and order.
    std::map<const CTableCell*, CTableCell*> copies;
    for (const auto& cell : cells_) {
        std::unique_ptr<CBasicObj> copy = cell->Clone();
        copies[cell.get()] =
            t->AddCell(std::unique_ptr<CTableCell>(static_cast<CTableCell*>(copy.release())));
    }
    auto copyLines = [&copies](const std::vector<std::unique_ptr<CTableRC>>& from,
                               std::vector<std::unique_ptr<CTableRC>>& to, bool rows) {
        // Every listed cell must also be in cells_, because the map has no copy for any other.
        // Positions and rectangles are taken over as they stand, without a rebuild.
        for (const auto& rc : from) {
            auto n = std::make_unique<CTableRC>();
            n->SetRectRaw(rc->GetRect());
            n->Position = rc->Position;
            for (const CTableCell* cell : rc->Cells) {
                CTableCell* c = copies[cell];
                n->Cells.push_back(c);
                (rows ? c->Row : c->Column) = n.get();
            }
            to.push_back(std::move(n));
        }
    };
    copyLines(Rows, t->Rows, true);
    copyLines(Columns, t->Columns, false);
    return t;
}

void CTableFrame::Serialize(Archive& ar) {
    CFilledObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObjectArray(Rows);
        ar.WriteInt(BorderLeft);
        ar.WriteInt(BorderTop);
        ar.WriteInt(BorderRight);
        ar.WriteInt(BorderBottom);
        ar.WriteInt(BorderStyle);
        ar.WriteDword(BorderColor);
        ar.WriteInt(BorderWidth);
        ar.WriteWord(TableNum);
        ar.WriteInt(TableLook);
        SerializeWrapFields(ar, *this);
        ar.WriteString(TableName);
        return;
    }
    const int schema = ar.ObjectSchema();
    // Selection and current cell refer to cells about to be destroyed, so they are reset before
    // the lists and the cells go.
    Selection.clear();
    CurrentCell = nullptr;
    Rows.clear();
    Columns.clear();
    cells_.clear();
    std::vector<std::unique_ptr<CTableRC>> rows;
    if (!ar.ReadObjectArray(rows)) return;
    // The loaded rows serve only as carriers: their cells move to the frame row by row, and the
    // order in which they arrive is the one Rebuild starts from.
    for (auto& row : rows)
        for (auto& cell : row->TakeLoadedCells()) AddCell(std::move(cell));
    rows.clear();
    BorderLeft = ar.ReadInt();
    BorderTop = ar.ReadInt();
    BorderRight = ar.ReadInt();
    BorderBottom = ar.ReadInt();
    BorderStyle = ar.ReadInt();
    BorderColor = ar.ReadDword();
    BorderWidth = ar.ReadInt();
    TableNum = ar.ReadWord();
    // A record older than schema 2001 has no look and gets -1; one older than 2003 gets an empty
    // name.
    TableLook = schema >= 2001 ? ar.ReadInt() : -1;
    if (schema >= 2002) {
        SerializeWrapFields(ar, *this);
    }
    TableName = schema >= 2003 ? ar.ReadString() : GbkString();
    // After a failed read the lists are not built: cells may already be in cells_, but Rows and
    // Columns stay empty.
    if (ar.Failed()) return;
    Rebuild();
}

void CTableFrame::DumpFields(JsonWriter& json) const {
    CFilledObj::DumpFields(json);
    json.Field("BorderLeft", BorderLeft);
    json.Field("BorderTop", BorderTop);
    json.Field("BorderRight", BorderRight);
    json.Field("BorderBottom", BorderBottom);
    json.Field("BorderStyle", BorderStyle);
    json.Field("BorderColor", BorderColor);
    json.Field("BorderWidth", BorderWidth);
    json.Field("TableNum", TableNum);
    json.Field("TableLook", TableLook);
    json.FieldText("TableName", TableName);
    // Only the rows are dumped; the columns list the same cells, which would otherwise appear
    // twice.
    json.Key("Rows");
    json.BeginArray();
    for (const auto& row : Rows) DumpObject(json, row.get());
    json.EndArray();
}

}  // namespace corvane
