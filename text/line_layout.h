// Line layout of a text object: rows filled greedily from the runs, the
// breaking rules at every row end, rows placed below each other and around
// wrapped objects, runs arranged inside a row (vertical alignment,
// superscript and subscript, justification) and rows aligned horizontally.
// The members of CTextObj declared in text_obj.h are defined here and in
// body_flow.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "text/measuring.h"
#include "text/text_obj.h"

namespace corvane {

// Internal flag bit of Reflow: do not pull rows from the next frame (used
// while laying out rows that were just pulled).
inline constexpr int kReflowNoPull = 0x100;

// The object width minus the left and right margins, at least 2.
int LayoutTextWidth(const CTextObj& obj);
bool IsBodyTextFrame(const CTextObj& obj);
// Whether row `rowIndex` is spread to the full width: alignment 4, or 3 with
// a following row (for a body text frame's last row, the next frame's first
// row) that has runs and continues the paragraph.
bool RowIsJustified(const CTextObj& obj, int rowIndex);
// Whether run `runIndex` of a justified row takes a share of the free space.
bool RunTakesJustification(const CTextRow& row, int runIndex);
// Arranges one row (ArrangeRow): empty runs removed, runs placed vertically,
// justified or packed from the left, the row's bottom and right set.
void ArrangeRow(CTextObj& obj, int rowIndex);

// Whether a frame that receives rows may keep its own finished rows (on by
// default; off pours every such frame in full, for comparison).
void SetKeepFinishedRows(bool keep);
// Whatever changes a body text frame's rows and does not lay the frame out
// from the change on says so here (the edit operations that leave the
// layout to their caller do): the frame's next layout pours it in full
// rather than keeping its finished rows, and it no longer counts as laid
// out. A layout that reaches an unchanged frame keeps its rows without
// reading them again.
void MarkRowsChanged(const CTextObj& frame);
// A text object that goes away takes its layout records with it, so that an
// object made later at the same address starts without any.
void ForgetLayout(const CTextObj& frame);
// Whether a body text frame stands as its last layout left it, as far as its
// stamp tells: laid out, nothing said to have changed it since, the same
// measures and row count, every row still arranged. Reads the rows, not
// their runs.
bool LayoutIsCurrent(const CTextObj& frame);
// Whether the layout also checks the rows it keeps, and the frames
// LayoutIsCurrent answers for, against their fingerprints, stopping the
// program with a message when a frame changed without saying so. Off unless
// the environment variable CORVANE_CHECK_LAYOUT is set (the tests set it);
// rows finished while it was off carry no fingerprint and pass.
void SetCheckKeptRows(bool check);

// The number of a body text frame's last layout while the frame stands as
// that layout left it, 0 when it has none, its measures or row count changed
// since, or an edit said it changed its rows. Equal values stand for equal
// text: a caller may keep what it derived from the frame's text under it.
std::uint64_t LastLayoutId(const CTextObj& frame);
// Body text frame layouts are counted: LayoutCount() is the number so far,
// LayoutSerial(frame) the number of the frame's last one (0: none).
std::uint64_t LayoutCount();
std::uint64_t LayoutSerial(const CTextObj& frame);

// The advance of every cell of a run in 0.01 mm as drawing spreads it: the
// natural advances, and for a run of a justified row (`justified`) the extra
// width (run width - natural width) shared by the gaps after the cells (a
// wide run: every cell but the last; a Latin run: every space but the last
// cell, and no space at the end of the row's last run).
std::vector<int> CellAdvances(const CSentence& run, bool justified, bool rowLastRun);

}  // namespace corvane
