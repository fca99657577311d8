// Drawing of text: a run turns its cells and character format into a font, a
// colour, a background and a row of character advances that line up with the
// laid-out rectangles, and paints its character effect; a text object draws
// its fill and frame, its rows run by run, and the ruled lines under its rows.
// CTextObj::Draw (declared in text_obj.h) is defined here.
#pragma once

#include <vector>

#include "document/object_view.h"
#include "document/text_row.h"
#include "platform/canvas.h"

namespace corvane {

class CTextObj;

// Colours of the character effects and the revision fallback.
inline constexpr Colour kShadowColour = 0xC0C0C0;
inline constexpr Colour kRaised1Shade = 0xAAAAAA;
inline constexpr Colour kRevisionFallbackColour = 255;  // red

// Where and how one run is drawn.
struct RunPlacement {
    Rect device;              // the run rectangle in canvas pixels
    bool justified = false;   // a run of a justified row that takes a share
    bool rowLastRun = false;  // the last run of its row
};

// The font of a run at the view's zoom, before width scaling: face, the
// character height (font height + 5) / 10 units (x 75 / 100 for super- and
// subscript) in pixels and at least 3, weight, underline, strike-through and
// italic (a revision history overrides the last two: a deletion is struck
// through, an insertion bold, and italic while printing), GB2312 for a wide
// run and the default character set (1) for a Latin run.
FontSpec RunFontSpec(const ObjectView& view, const CSentence& run, bool printing);
// The text colour: FontColor, black while printing in monochrome, the
// author's revision colour for a run with a history (red when the document
// gives none), also in monochrome.
Colour RunTextColour(const ObjectView& view, const CSentence& run, bool printing, bool monochrome);

// The drawn characters of a run and their pixel advances. The cell advances
// (0.01 mm) are summed, every running sum rounded to document units and
// converted, and each advance is the difference of consecutive converted
// sums. The leading paragraph mark and control cells draw nothing (their
// width goes to the character before); a Latin cell is one byte, a
// double-byte cell two.
struct RunGlyphs {
    GbkString text;
    std::vector<int> advances;  // pixels, one per character of `text`
    int x = 0;                  // pixels from the run's left to the first character
};
RunGlyphs RunGlyphsFor(const ObjectView& view, const CSentence& run,
                       const std::vector<int>& cellAdvances100);

// The effect offsets for text h pixels high: shadow max(2, h / 18), relief
// copies max(5, 3 x (h / 20)), raised and sunken copies max(1, h / 50).
int ShadowOffset(int h);
int ReliefCopies(int h);
int EmbossCopies(int h);

// Draws one run (nothing for a run without cells): background, an inline
// object in its place, or the text in its font, colour and effect, clipped
// to the run rectangle.
void DrawRun(CTableView* view, Canvas& canvas, const CSentence& run, const RunPlacement& place);

// The rows of a text object, each run at its rectangle (the canvas origin is
// the object's parent's top-left corner). When DrawRowLine is not 0, a
// one-pixel line in RowLineColor across the object one pixel below every row
// that ends within the object's height, right after that row, then on at the
// pitch of an empty row while the lines stay within the object.
void DrawTextRows(CTableView* view, Canvas& canvas, const CTextObj& obj);

}  // namespace corvane
