/*
 * Paints a text object from its laid-out rows. Drawing starts in CTextObj::Draw, which fills the
 * shape, draws a button's edge, hands the rows to DrawTextRows and puts the frame lines on last.
 * DrawTextRows turns the nested rectangles of object, row and run into one pixel rectangle per
 * run, and DrawRun gives that run its background, font, colour, advances and effect. Rectangles
 * are stored in document units and converted through the ObjectView, while effect sizes are worked
 * out in pixels. Canvas state is shared by these steps, so changes to the clip, origin or font
 * stand between Save and Restore.
 */
#include "text/text_draw.h"

#include <algorithm>
#include <string>

#include "document/units.h"
#include "text/emend.h"
#include "text/line_layout.h"
#include "text/measuring.h"
#include "text/text_classes.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

// The last record of a run's history when it is a deletion or an insertion.
const CEmend* RevisionOf(const CSentence& run) {
    // Just the newest entry counts: an insertion that lies under a later record of another kind is
    // not looked for. The pointer belongs to the run's history, and null means that the run is
    // drawn with its own format.
    const CEmendInfo* history = run.Format->Emend.get();
    if (!history || history->Entries.empty()) return nullptr;
    const CEmend* last = history->Entries.back().get();
    if (!last || (last->Kind != kEmendDeletion && last->Kind != kEmendInsertion)) return nullptr;
    return last;
}

// The four edges are converted one by one, not as a corner plus a size, so two rectangles that
// share an edge in document units share it in pixels too, without a gap or an overlap from
// rounding.
Rect ToPixels(const ObjectView& v, const Rect& r) {
    return Rect{v.ToDevice(r.left), v.ToDevice(r.top), v.ToDevice(r.right), v.ToDevice(r.bottom)};
}

// The characters of a text: a byte of 0x80 or above and the next form one.
std::vector<GbkString> SplitCharacters(const GbkString& text) {
    std::vector<GbkString> out;
    const std::string& b = text.bytes();
    for (std::size_t i = 0; i < b.size();) {
        // A lead byte at the very end of the text has no second byte, so it becomes a character of
        // its own and the read stays inside the string.
        const std::size_t n = static_cast<unsigned char>(b[i]) >= 0x80 && i + 1 < b.size() ? 2 : 1;
        out.emplace_back(b.substr(i, n));
        i += n;
    }
    return out;
}

// The offsets move the string as a whole and leave the advances alone, so the copies made for an
// effect match the final text character by character.
void PaintText(Canvas& canvas, const RunGlyphs& g, int dx, int dy, int y, Colour colour) {
    canvas.SetTextColour(colour);
    canvas.DrawTextAdvances(g.x + dx, y + dy, g.text, g.advances);
}

// Relief: per character, copies from d - 1 pixels right and down up to its
// place; all but the last filled with the text colour, the last white.
void PaintRelief(Canvas& canvas, const RunGlyphs& g, int y, int h, Colour colour) {
    // Characters are drawn one at a time here, because the outline call takes a box and no list of
    // advances; x therefore has to be carried along by hand.
    const int d = ReliefCopies(h);
    const std::vector<GbkString> chars = SplitCharacters(g.text);
    int x = g.x;
    canvas.SetPen(Pen{colour, 1, PenStyle::Solid});
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // A character without a matching advance gets width 0 and leaves x where it is, which
        // keeps the index inside the list.
        const int adv = i < g.advances.size() ? g.advances[i] : 0;
        for (int j = 0; j < d; ++j) {
            // The offset runs down to zero. For h = 40 there are 6 copies, at 5, 4, 3, 2, 1 and 0
            // pixels; the copy at 0 comes last, so its white face lies over the coloured ones.
            const int o = d - 1 - j;
            canvas.SetBrush(Brush{false, o == 0 ? Colour{0xFFFFFF} : colour, 99});
            canvas.DrawTextOutline(Rect{x + o, y + o, x + adv + o, y + h + o}, chars[i], true);
        }
        x += adv;
    }
}

// Draws one outline per character with a one-pixel pen in the text colour. It walks the advances
// like PaintRelief but makes a single pass, so nothing is offset.
void PaintHollow(Canvas& canvas, const RunGlyphs& g, int y, int h, Colour colour) {
    const std::vector<GbkString> chars = SplitCharacters(g.text);
    canvas.SetPen(Pen{colour, 1, PenStyle::Solid});
    canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
    int x = g.x;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int adv = i < g.advances.size() ? g.advances[i] : 0;
        canvas.DrawTextOutline(Rect{x, y, x + adv, y + h}, chars[i], false);
        x += adv;
    }
}

// The copies go down before the text itself, which therefore stays on top. An effect number
// outside 1 to 7 falls through to plain text.
void PaintEffect(Canvas& canvas, int effect, const RunGlyphs& g, int y, int h, Colour colour) {
    switch (effect) {
        case 1: {
            const int k = ShadowOffset(h);
            PaintText(canvas, g, k, k, y, kShadowColour);
            PaintText(canvas, g, 0, 0, y, colour);
            return;
        }
        case 2:
            PaintRelief(canvas, g, y, h, colour);
            return;
        case 3:
            PaintHollow(canvas, g, y, h, colour);
            return;
        case 4:
        case 5:
        case 6:
        case 7: {
            // For h = 120 this gives 2 copies: a raised effect paints them at +2 and +1 pixels, a
            // sunken one at -2 and -1, and the text follows at 0.
            const int n = EmbossCopies(h);
            // Effects 4 and 6 take the grey shade, 5 and 7 black; the sign below is paired
            // differently, with 4 and 5 raised and 6 and 7 sunken.
            const Colour shade = effect == 4 || effect == 6 ? kRaised1Shade : Colour{0};
            const int sign = effect <= 5 ? 1 : -1;  // raised: right and down; sunken: left and up
            for (int i = n; i >= 1; --i) PaintText(canvas, g, sign * i, sign * i, y, shade);
            PaintText(canvas, g, 0, 0, y, colour);
            return;
        }
        default:
            PaintText(canvas, g, 0, 0, y, colour);
    }
}

// --- the object's own decoration ---------------------------------------------

constexpr Colour kHighlight = 0xFFFFFF;
constexpr Colour kLight = 0xE3E3E3;
constexpr Colour kShadow = 0x808080;
constexpr Colour kDarkShadow = 0x404040;

// PenStyle::None is what makes DrawFrameLines leave early, so style 5 switches off the frame
// whatever its four side flags say.
PenStyle FrameLineStyle(int style) {
    switch (style) {
        case 1:
            return PenStyle::Dash;
        case 2:
            return PenStyle::Dot;
        case 3:
            return PenStyle::DashDot;
        case 4:
            return PenStyle::DashDotDot;
        case 5:
            return PenStyle::None;
        default:
            return PenStyle::Solid;  // 0 and the thick and multi-line styles
    }
}

// The outline polygon of a button shape in a W x H box at (l, t); empty for
// the rectangle (0), the ellipse (1) and the rounded rectangle (7).
std::vector<Point> ButtonPolygon(int shape, const Rect& r) {
    // Halves are whole-number divisions. A diamond (2) in a 100 x 40 box at the origin has the
    // corners (0,20), (50,40), (100,20) and (50,0). A shape number not listed also gives no
    // points, and the callers then treat it as having no polygon.
    const int l = r.left, t = r.top, W = r.Width(), H = r.Height();
    switch (shape) {
        case 2:
            return {{l, t + H / 2}, {l + W / 2, t + H}, {l + W, t + H / 2}, {l + W / 2, t}};
        case 3:
            return {{l + W / 2, t}, {l, t + H}, {l + W, t + H}};
        case 4:
            return {{l, t + H / 2}, {l + W, t + H}, {l + W, t}};
        case 5:
            return {{l, t}, {l + W / 2, t + H}, {l + W, t}};
        case 6:
            return {{l, t}, {l, t + H}, {l + W, t + H / 2}};
        default:
            return {};
    }
}

// Paints the current pen and brush as the object's outline shape.
void DrawShape(ObjectView& v, Canvas& canvas, const CTextObj& obj, const Rect& d) {
    // The caller sets pen and brush first; this chooses the geometry alone, so DrawFill can use it
    // twice, for the colour and again for the hatch.
    if (const auto* button = dynamic_cast<const TButton*>(&obj)) {
        if (button->Shape == 1) {
            canvas.DrawEllipse(d);
        } else if (button->Shape == 7) {
            canvas.DrawRoundRect(d, v.ToDevice(button->CornerWidth),
                                 v.ToDevice(button->CornerHeight));
        } else if (std::vector<Point> poly = ButtonPolygon(button->Shape, d); !poly.empty()) {
            canvas.DrawPolygon(poly);
        } else {
            // Reached for shape 0 and for numbers without a polygon, so an unknown shape is still
            // drawn, as a rectangle.
            canvas.DrawRect(d);
        }
        return;
    }
    const auto* frame = dynamic_cast<const CTextFrame*>(&obj);
    if (frame && frame->FrameShape == 1)
        canvas.DrawEllipse(d);
    else
        canvas.DrawRect(d);
}

// The clip stays in force until the caller restores the canvas, so this belongs between Save and
// Restore. Shapes without an ellipse or polygon leave the clip as it was.
void ClipToShape(Canvas& canvas, const CTextObj& obj, const Rect& d) {
    const auto* button = dynamic_cast<const TButton*>(&obj);
    const auto* frame = dynamic_cast<const CTextFrame*>(&obj);
    if ((button && button->Shape == 1) || (frame && frame->FrameShape == 1)) {
        canvas.SetClipEllipse(d);
    } else if (button) {
        std::vector<Point> poly = ButtonPolygon(button->Shape, d);
        if (!poly.empty()) canvas.SetClipPolygon(poly);
    }
}

// The fill: a picture stretched over the object, or the colour and then the
// hatch, inside the object's outline.
void DrawFill(CTableView* view, ObjectView& v, Canvas& canvas, const CTextObj& obj, const Rect& d) {
    // The picture is looked at before the no-fill flag, so an object with a picture shows it even
    // when its colour fill is switched off.
    if (CBasicObj* image = obj.GetFillImage()) {
        canvas.Save();
        ClipToShape(canvas, obj, d);
        // The clip above is given in the object's own pixel position, so it has to be set before
        // the origin moves to the object's corner for the picture.
        canvas.Translate(d.left, d.top);
        image->Draw(view, canvas);
        canvas.Restore();
        return;
    }
    if (obj.GetNoFill() != 0) return;
    canvas.Save();
    // Without a pen the fill draws no border; the outline is left to DrawButtonEdge and
    // DrawFrameLines.
    canvas.SetPen(Pen{0, 1, PenStyle::None});
    const Colour fill = obj.GetFillColor() == kAutoColour ? Colour{0xFFFFFF} : obj.GetFillColor();
    canvas.SetBrush(Brush{false, fill, 99});
    DrawShape(v, canvas, obj, d);
    // Style 99 means no hatch. Otherwise the same shape is painted a second time, after the plain
    // colour, because the hatch lies on top of it.
    if (obj.GetHatchStyle() != 99) {
        canvas.SetTransparentText(true);
        canvas.SetBrush(Brush{false, obj.GetHatchColor(), obj.GetHatchStyle()});
        DrawShape(v, canvas, obj, d);
    }
    canvas.Restore();
}

// A one-pixel three-dimensional edge along a button's outline: light above
// and left, dark below and right; exchanged while pressed.
void DrawButtonEdge(ObjectView& v, Canvas& canvas, const TButton& button, const Rect& d) {
    // Released, the outer ring is light grey and dark grey and the inner one white and mid grey.
    // Pressed, the outer ring becomes mid grey and white and the inner one dark grey and light
    // grey.
    const bool sunken = button.Pressed == 1;
    const Colour outerLight = sunken ? kShadow : kLight;
    const Colour outerDark = sunken ? kHighlight : kDarkShadow;
    const Colour innerLight = sunken ? kDarkShadow : kHighlight;
    const Colour innerDark = sunken ? kLight : kShadow;
    canvas.Save();
    canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
    // The right and bottom of the rectangle lie just outside it, so the last pixel column and row
    // are one less.
    const int l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
    if (button.Shape == 0 || button.Shape == 7) {
        auto edge = [&](int inset, Colour light, Colour dark) {
            canvas.SetPen(Pen{light, 1, PenStyle::Solid});
            canvas.DrawLine({l + inset, b - inset}, {l + inset, t + inset});
            canvas.DrawLine({l + inset, t + inset}, {r - inset, t + inset});
            canvas.SetPen(Pen{dark, 1, PenStyle::Solid});
            canvas.DrawLine({r - inset, t + inset}, {r - inset, b - inset});
            canvas.DrawLine({r - inset, b - inset}, {l + inset, b - inset});
        };
        // A rounded button gets a single outline in the outer dark colour; the two-ring edge with
        // its straight sides is kept for the plain rectangle.
        if (button.Shape == 7) {
            canvas.SetPen(Pen{outerDark, 1, PenStyle::Solid});
            canvas.DrawRoundRect(d, v.ToDevice(button.CornerWidth),
                                 v.ToDevice(button.CornerHeight));
        } else {
            edge(0, outerLight, outerDark);
            edge(1, innerLight, innerDark);
        }
    } else if (button.Shape == 1) {
        // The ellipse is split along the diagonal from top right to bottom left. Both arcs use the
        // same two end points in opposite order, so together they close the outline.
        canvas.SetPen(Pen{innerLight, 1, PenStyle::Solid});
        canvas.DrawArc(d, Point{d.right, d.top}, Point{d.left, d.bottom});
        canvas.SetPen(Pen{innerDark, 1, PenStyle::Solid});
        canvas.DrawArc(d, Point{d.left, d.bottom}, Point{d.right, d.top});
    } else {
        const std::vector<Point> poly = ButtonPolygon(button.Shape, d);
        const int cx = l + d.Width() / 2, cy = t + d.Height() / 2;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            // The remainder joins the last corner to the first and so closes the polygon.
            const Point a = poly[i], c = poly[(i + 1) % poly.size()];
            // A side whose middle lies above or left of the centre faces the light.
            const double mx = (a.x + c.x) / 2.0 - cx, my = (a.y + c.y) / 2.0 - cy;
            // Weighting by height and width makes the box's own diagonal the border between light
            // and dark. In the 100 x 40 diamond the upper left side gives -25 x 40 - 10 x 100 =
            // -2000 and is lit; the lower left side gives -1000 + 1000 = 0 and is dark.
            const bool lit = mx * d.Height() + my * d.Width() < 0;
            canvas.SetPen(Pen{lit ? innerLight : innerDark, 1, PenStyle::Solid});
            canvas.DrawLine(a, c);
        }
    }
    canvas.Restore();
}

// The frame lines of a text box (each side switched on its own) or the
// circle round a circled character.
void DrawFrameLines(ObjectView& v, Canvas& canvas, const CTextFrame& frame, const Rect& d) {
    const PenStyle style = FrameLineStyle(frame.LineStyle);
    if (style == PenStyle::None) return;
    // At least one pixel, so a thin line does not vanish at a small zoom. Line style 100 ignores
    // the stored width and uses 4 units.
    int width = std::max(1, v.ToDevice(frame.LineStyle == 100 ? 4 : frame.LineWidth));
    if (style != PenStyle::Solid) width = 1;  // styled lines draw one pixel wide
    const Colour colour = frame.LineColor == kAutoColour ? Colour{0} : frame.LineColor;
    canvas.Save();
    canvas.SetPen(Pen{colour, width, style});
    canvas.SetBrush(Brush{true, 0xFFFFFF, 99});
    if (frame.FrameShape == 1) {
        canvas.DrawEllipse(d);
    } else {
        // Moves the lines inward so that a thick stroke centred on them stays inside the
        // rectangle. With width 4 the left line stands at left + 2 and the right line at right -
        // 2; with width 1 they are at left and right - 1.
        const int inset = width / 2;
        const int l = d.left + inset, t = d.top + inset;
        const int r = d.right - 1 - (width - 1 - inset), b = d.bottom - 1 - (width - 1 - inset);
        if (frame.LeftLine) canvas.DrawLine({l, t}, {l, b});
        if (frame.TopLine) canvas.DrawLine({l, t}, {r, t});
        if (frame.RightLine) canvas.DrawLine({r, t}, {r, b});
        if (frame.BottomLine) canvas.DrawLine({l, b}, {r, b});
    }
    canvas.Restore();
}

}  // namespace

// Text lower than 54 pixels gets the minimum of 2; at 90 pixels the shadow is 5 away.
int ShadowOffset(int h) {
    return std::max(2, h / 18);
}
// The count grows in steps of three for each full 20 pixels: below 40 pixels the minimum of 5
// applies, 40 gives 6 and 60 gives 9.
int ReliefCopies(int h) {
    return std::max(5, 3 * (h / 20));
}
// One copy up to 99 pixels, two from 100, three from 150.
int EmbossCopies(int h) {
    return std::max(1, h / 50);
}

FontSpec RunFontSpec(const ObjectView& view, const CSentence& run, bool printing) {
    const CharFormat& f = run.Format;
    FontSpec font;
    font.face = f.FontName;
    // The font height comes in tenths of a unit and is rounded to the nearest unit: 1234 becomes
    // 123, and a super- or subscript then takes 75 percent of that, 92. The sum is done in 64 bits
    // so that adding 5 cannot overflow.
    std::int64_t units = (std::int64_t{FontNumHeight(f.FontNum)} + 5) / 10;
    if (f.SenType == 1 || f.SenType == 2) units = units * 75 / 100;
    font.height = std::max(3, view.ToDevice(static_cast<int>(units)));
    font.weight = f.Weight;
    font.italic = f.Italic != 0;
    font.underline = f.UnderLine != 0;
    font.strikeout = f.DeleteLine != 0;
    if (const CEmend* last = RevisionOf(run)) {
        // The run's own italic is dropped for either kind of revision, while its underline stays.
        // A deletion also keeps the run's weight.
        font.italic = false;
        font.strikeout = last->Kind == kEmendDeletion;
        if (last->Kind == kEmendInsertion) {
            font.weight = 700;
            font.italic = printing;
        }
    }
    font.charset = IsLatinRun(run) ? 1 : 134;  // DEFAULT_CHARSET, GB2312
    return font;
}

Colour RunTextColour(const ObjectView& view, const CSentence& run, bool printing, bool monochrome) {
    // The revision is tested before monochrome printing; in the other order marked text would
    // print black like the rest.
    if (const CEmend* last = RevisionOf(run)) {
        const CVorelData* doc = view.Document();
        if (!doc) return kRevisionFallbackColour;
        return last->Kind == kEmendDeletion ? DeleteColor(*doc, last->Author)
                                            : InsertColor(*doc, last->Author);
    }
    if (printing && monochrome) return 0;
    return run.Format->FontColor;
}

RunGlyphs RunGlyphsFor(const ObjectView& view, const CSentence& run,
                       const std::vector<int>& cellAdvances100) {
    RunGlyphs g;
    const int n = CellCount(run);
    const char* bytes = run.Text.data();
    int sum = 0;
    int start = 0;  // pixels: where the next character begins
    std::string& text = g.text.bytes();
    for (int i = 0; i < n; ++i) {
        const unsigned char c0 = static_cast<unsigned char>(bytes[2 * i]);
        const unsigned char c1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        // A cell beyond the end of the advance list adds no width, so a short list is allowed and
        // the remaining characters get advance 0.
        if (static_cast<std::size_t>(i) < cellAdvances100.size())
            sum += cellAdvances100[static_cast<std::size_t>(i)];
        // Rounding the running sum keeps errors from piling up. With cells of 125 and one pixel
        // per unit the sums 125, 250 and 375 give 13, 25 and 38, so the advances are 13, 12 and
        // 13; rounding each cell alone would end at 39.
        const int end = view.ToDevice((sum + 5) / 10);
        if (c0 >= 0x80) {
            text += static_cast<char>(c0);
            text += static_cast<char>(c1);
            g.advances.push_back(end - start);
        } else if (c1 == 0 && c0 >= 0x20 && c0 <= 0x7F) {
            text += static_cast<char>(c0);
            g.advances.push_back(end - start);
        } else if (!g.advances.empty()) {
            // The width is kept although nothing is drawn, otherwise the characters after this
            // cell would slide left of their laid-out places.
            g.advances.back() += end - start;  // a mark or control cell draws nothing
        } else {
            // No character exists yet to take the width, so it moves the start of the text: a
            // leading mark 250 wide sets x to 25 units' worth of pixels.
            g.x = end;
        }
        start = end;
    }
    return g;
}

void DrawRun(CTableView* view, Canvas& canvas, const CSentence& run, const RunPlacement& place) {
    const int n = CellCount(run);
    if (n == 0) return;
    ObjectView* v = ObjectViewOf(view);
    if (!v) return;
    const CharFormat& f = run.Format;
    const Rect& d = place.device;
    // A run that holds nothing but a paragraph mark gets no background, so an empty paragraph does
    // not show a coloured patch.
    const bool markOnly = n == 1 && CellByte(run.Text, 0) == kParagraphMark;
    if (f.SenGroundColor != 0xFFFFFF && f.SenGroundColor != kAutoColour && !markOnly)
        canvas.FillRect(d, f.SenGroundColor);
    if (f.FollowObj) {
        // The object draws itself with its own top-left corner on the run's.
        const Rect r = f.FollowObj->GetRect();
        canvas.Save();
        // The object draws at its own stored rectangle, so its corner is subtracted: with the
        // object at 30 pixels and the run at 200, the origin moves by 170.
        canvas.Translate(d.left - v->ToDevice(r.left), d.top - v->ToDevice(r.top));
        f.FollowObj->Draw(view, canvas);
        canvas.Restore();
        return;
    }
    const RunGlyphs g = RunGlyphsFor(*v, run, CellAdvances(run, place.justified, place.rowLastRun));
    if (g.text.empty()) return;
    const bool latin = IsLatinRun(run);
    const bool printing = canvas.IsPrinting();
    FontSpec font = RunFontSpec(*v, run, printing);
    canvas.Save();
    bool created = canvas.TrySetFont(font);
    if (created && f.WidthScale != 100 && f.WidthScale > 0) {
        // The scaled width depends on the font's natural average width, which is known only after
        // the font has been set once; hence the second TrySetFont with the width filled in.
        const int avg = canvas.GetFontMetrics().averageCharWidth;
        // A wide run starts from half the font height, a Latin run from the average width: at 150
        // percent a height of 40 gives 30 and an average of 18 gives 27. The limits keep the
        // result between 1 and 2 to the power of 30, so it fits an int.
        font.width = std::max(1, static_cast<int>(std::min<std::int64_t>(
                                     latin ? std::int64_t{avg} * f.WidthScale / 100
                                           : std::int64_t{font.height} * f.WidthScale / 200,
                                     1 << 30)));
        created = canvas.TrySetFont(font);
    }
    if (!created) {
        canvas.Restore();
        return;
    }
    const FontMetricsInfo metrics = canvas.GetFontMetrics();
    const Colour colour = RunTextColour(*v, run, printing, canvas.MonochromePrint());
    canvas.SetTransparentText(true);
    // From here on positions count from the run's corner. The clip is set after the move and is
    // therefore given from 0,0.
    canvas.Translate(d.left, d.top);
    canvas.SetClipRect(Rect{0, 0, d.Width(), d.Height()});
    // A Latin run stands up by the internal leading, a wide run at the top.
    const int y = latin ? -metrics.internalLeading : 0;
    // The height grows by what y was raised, so the box still ends at the run's bottom: height 30
    // with leading 4 gives y = -4 and h = 34. The effect sizes are worked out from this larger
    // height.
    const int h = d.Height() + (latin ? metrics.internalLeading : 0);
    PaintEffect(canvas, f.CharEffect, g, y, h, colour);
    canvas.Restore();
}

void DrawTextRows(CTableView* view, Canvas& canvas, const CTextObj& obj) {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return;
    const Rect o = obj.GetRect();
    const TextObjFormat& of = obj.Content.ObjFormat;
    const int height = obj.GetSize().cy;
    const bool ruled = of.DrawRowLine != 0;
    const int left = v->ToDevice(o.left), right = v->ToDevice(o.right);
    auto ruleBelow = [&](int bottom) {
        // The extra pixel is added after the conversion, so the line lies exactly one pixel below
        // the row at whatever zoom.
        const int y = SaturatedCoord(
            std::int64_t{v->ToDevice(SaturatedCoord(std::int64_t{o.top} + bottom))} + 1);
        canvas.SetPen(Pen{of.RowLineColor, 1, PenStyle::Solid});
        canvas.DrawLine(Point{left, y}, Point{right, y});
    };
    const auto& rows = obj.Content.Rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CTextRow& row = *rows[i];
        const Rect rr = row.GetRect();
        const bool justified = RowIsJustified(obj, static_cast<int>(i));
        for (int j = 0; j < row.RunCount(); ++j) {
            const CSentence& run = *row.Runs[static_cast<std::size_t>(j)];
            const Rect r = run.GetRect();
            RunPlacement place;
            // In 64 bits: stored rectangles can be anything.
            const std::int64_t x = std::int64_t{o.left} + rr.left, y = std::int64_t{o.top} + rr.top;
            place.device =
                ToPixels(*v, Rect{SaturatedCoord(x + r.left), SaturatedCoord(y + r.top),
                                  SaturatedCoord(x + r.right), SaturatedCoord(y + r.bottom)});
            // Both conditions are needed: the row as a whole must be justified, and this run must
            // be one that takes a share of the spare width.
            place.justified = justified && RunTakesJustification(row, j);
            place.rowLastRun = j + 1 == row.RunCount();
            DrawRun(view, canvas, run, place);
        }
        if (ruled && rr.bottom <= height) ruleBelow(rr.bottom);
    }
    if (!ruled) return;
    // Below the text: one line per empty row of the object's default format.
    std::int64_t fontHeight = FontNumHeight(obj.DefaultFormat.FontNum);
    if (obj.DefaultFormat.SenType != 0) fontHeight = fontHeight * 75 / 100;
    // With a font height of 500 tenths and a line space of 10 the pitch is 50 + 10 = 60 units. A
    // negative line space can bring it to zero or below, and then no lines are drawn, since y
    // would not move down.
    const std::int64_t pitch = (fontHeight + 5) / 10 + obj.DefaultPara.LineSpace;
    if (pitch <= 0) return;
    // No more lines than the tallest page (9999 mm) holds at the finest
    // pitch: a stored height can be anything.
    std::int64_t y = rows.empty() ? of.TopMargin : rows.back()->GetBottom();
    int lines = 0;
    // With the last row ending at 120, a pitch of 60 and a height of 300, lines follow at 180, 240
    // and 300. y is 64 bits wide and at most the height inside the loop, so the cast keeps its
    // value.
    for (y += pitch; y <= height && lines < 100000; y += pitch, ++lines)
        ruleBelow(static_cast<int>(y));
}

void CTextObj::Draw(CTableView* view, Canvas& canvas) {
    ObjectView* v = ObjectViewOf(view);
    if (!v) return;
    if (canvas.IsPrinting() && GetNoPrint() == 1) return;
    const Rect d = ToPixels(*v, GetRect().Normalized());
    canvas.Save();
    // The angle counts 3600 to the full turn, so whole turns are skipped as if there were no
    // rotation.
    if (const auto* rotated = dynamic_cast<const CRotateRow*>(this);
        rotated && rotated->Rotation % 3600 != 0) {
        // Turned about the object's centre.
        const int cx = d.left + d.Width() / 2, cy = d.top + d.Height() / 2;
        // Moves the centre to the origin, turns, and moves it back; without the two moves the
        // object would swing round the canvas origin.
        canvas.Translate(cx, cy);
        canvas.Rotate(rotated->Rotation);
        canvas.Translate(-cx, -cy);
    }
    // The order is the stacking: the fill lies under the text, and the frame lines come after the
    // text so that run backgrounds do not cover them.
    DrawFill(view, *v, canvas, *this, d);
    const auto* button = dynamic_cast<const TButton*>(this);
    if (button) DrawButtonEdge(*v, canvas, *button, d);
    DrawTextRows(view, canvas, *this);
    if (const auto* frame = dynamic_cast<const CTextFrame*>(this))
        DrawFrameLines(*v, canvas, *frame, d);
    // Undoes the rotation before the base class draws, so that part is painted unturned.
    canvas.Restore();
    CFilledObj::Draw(view, canvas);
}

}  // namespace corvane
