// The breaking rules at the boundary of two rows: Latin words are kept whole,
// a line-start-prohibited character never begins a row and a
// line-end-prohibited character never ends one.
#pragma once

#include "document/text_row.h"

namespace corvane {

// Compared as whole cells: a single-byte entry matches the cell c, 0.
bool IsLineStartProhibited(unsigned char b0, unsigned char b1);
bool IsLineEndProhibited(unsigned char b0, unsigned char b1);
// The number of entries of each table (30 and 15).
int LineStartProhibitedCount();
int LineEndProhibitedCount();

// Whether a row starts a paragraph: it has no runs, or its first run begins
// with the paragraph mark.
bool StartsParagraph(const CTextRow& row);
// Runs holding no cell and no inline object are removed; a removed run's
// width goes to the run before it when the two touch.
void RemoveEmptyRuns(CTextRow& row);
// Whether two runs may be merged: neither carries an inline object, every
// format field is equal and, when both hold text, both are Latin or both wide.
bool EqualRunFormats(const CSentence& a, const CSentence& b);

// Adjusts the boundary between `row` and `next` (the cells moved go to the
// front of `next`); nothing is done when either boundary run carries an
// inline object. Answers whether anything moved; the caller arranges `row`
// again then.
bool ApplyBreakRules(CTextRow& row, CTextRow& next);

}  // namespace corvane
