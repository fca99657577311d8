// Registration of the table and chart classes, and the step that follows
// loading a document: every worksheet lets the texts of its tables' cells
// attach to the document again.
#pragma once

namespace corvane {

class CVorelData;
class CWorkForm;

// Registers CTableFrame, CTableRC, CTableCell, CExpression, CCell_Attrib and
// its subclasses, CTableChart, CAxis, CPieChart and CPieCell (after the text
// classes, which it registers first). Safe to call twice.
void RegisterTableClasses();

// Walks the worksheet's tables (on its pages, in groups and inside cells) in
// the order of their table numbers and attaches every cell text to the
// document again: the cell's table becomes its parent, the table's page its
// page, and the text is marked for layout. Returns the number of cells.
int ReattachTableCellTexts(CWorkForm& form);
// The same for every worksheet of the document; called after a document is read.
int ReattachTableCellTexts(CVorelData& doc);

}  // namespace corvane
