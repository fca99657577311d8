// Text editing on one text object (the operations are members of CTextObj,
// text/text_obj.h, defined in text/text_edit.cpp), and the engine side of
// the character-format commands.
//
// Body text across frames: an operation of a body text frame never leaves
// its frame. Where the caret would go on into the previous or next frame it
// answers EditEdge::Previous / EditEdge::Next and changes nothing; the text
// tool then makes that frame the edited one, puts its caret at the end
// (Previous) or start (Next) — for CaretUp / CaretDown on the last / first
// row at the same x (PlaceCaretAtX) — and repeats the key when it was
// Backspace or Delete. Selections across frames are the text tool's.
#pragma once

#include "document/text_format.h"
#include "text/text_obj.h"

namespace corvane {

class CTableView;

// The x offset (document units, from the run's left edge) of a byte offset
// of a run of row `rowIndex`, and the even byte offset nearest to x (the walk
// stops before the first cell whose half width would pass x; a leading
// paragraph mark is skipped).
int XFromOffset(const CTextObj& obj, int rowIndex, int runIndex, int offset);
int OffsetFromX(const CTextObj& obj, int rowIndex, int runIndex, int x);

// Character classes of double-click word selection.
enum class CellClass { Letter, Digit, Space, Other };
CellClass ClassOfCell(unsigned char first, unsigned char second);

// Whether a character-format command may change text: never under read-only
// protection, under form-fill protection only while an object is edited.
bool CharFormatAllowed(CTableView* view, bool editing);

// The toggle rules: bold 700 when the current weight is 400 and 400
// otherwise; italic, underline and strike-through the opposite flag; a text
// effect its value, or 0 when it is already set.
int ToggledWeight(int current);
int ToggledFlag(int current);
int ToggledEffect(int current, int effect);

// A character-format command on a text object: while edited, on the
// selection (recording undo first) or, without one, on the typing format
// only; not edited, on every run (SetAttributeAll). Refused (false) as
// CharFormatAllowed says.
bool ApplyCharCommand(CTableView* view, CTextObj& obj, int id, const TextAttrValue& value);
// The toggles: the current value is read from the edited object's format
// at the start of the selection (the caret's typing format without one) or
// from the object's first run.
bool ToggleBold(CTableView* view, CTextObj& obj);
bool ToggleItalic(CTableView* view, CTextObj& obj);
bool ToggleUnderLine(CTableView* view, CTextObj& obj);
bool ToggleCharEffect(CTableView* view, CTextObj& obj, int effect);
// The character format at the start of the selection of an edited object
// (DefaultFormat without a selection), or the first run's.
const CharFormat& CommandFormat(const CTextObj& obj);

// Selects the whole text of an edited object (Anchor at its first caret
// position, Caret after its last cell), repaints it and hides the caret.
// False for an object without rows or not being edited.
bool SelectAllText(CTableView* view, CTextObj& obj);

// A paragraph-format command (alignment, line space, first-line indent,
// vertical alignment) through the paragraph setters, with undo recorded.
bool ApplyParaCommand(CTableView* view, CTextObj& obj, int id, int value);

}  // namespace corvane
