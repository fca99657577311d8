/*
 * Draws the program's canvas calls through a QPainter and keeps a view's picture in an off-screen
 * image, so that scrolling and repainting redraw only what is stale. The pen, brush and font live
 * both in state_, in the program's own terms, and in the painter, in Qt's; the setters write both,
 * and Save and Restore move both together. Text methods work from the current font entry, which
 * comes from a cache shared by all canvases and carries the Qt font, its raw font and its metrics.
 * The back buffer wraps a temporary canvas around its image, lets the view fill the stale part,
 * copies the result to the target and replays outlines on top.
 */
#include "component/qt_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "component/qt_text.h"
#include "drawing/table_view.h"

namespace corvane {

QColor ToQColor(Colour colour) {
    // The automatic colour draws as black (the window text colour).
    if (colour == kAutoColour) return QColor(0, 0, 0);
    // Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red, not blue.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Colour FromQColor(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// The sign of the height is dropped, so -16 and 16 both give 16 pixels, and 0 becomes 1 because Qt
// refuses a pixel size below one. Width and escapement are not part of the QFont: FontFor turns
// the width into a horizontal scale, and the text methods rotate the painter.
QFont ToQFont(const FontSpec& wanted) {
    QFont font(ToQString(wanted.face));
    font.setPixelSize(std::max(1, wanted.height < 0 ? -wanted.height : wanted.height));
    // Weight 0 stands for no preference and becomes 400, the normal weight; the clamp keeps the
    // rest within the range Qt accepts.
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(wanted.weight == 0 ? 400 : wanted.weight, 1, 1000)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeout);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

namespace {

struct FontSpecHash {
    std::size_t operator()(const FontSpec& f) const {
        std::size_t h = std::hash<std::string>()(f.face.bytes());
        // Each step folds shifted copies of the running hash into the next value, so the order of
        // the fields counts and the same number as height or as weight hashes differently. The
        // three style flags share one value: italic with strikeout is 1 | 4 = 5.
        auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(f.height));
        mix(static_cast<std::size_t>(f.weight));
        mix(static_cast<std::size_t>(f.italic) | static_cast<std::size_t>(f.underline) << 1 |
            static_cast<std::size_t>(f.strikeout) << 2);
        mix(static_cast<std::size_t>(f.escapement));
        mix(static_cast<std::size_t>(f.charset));
        mix(static_cast<std::size_t>(f.width));
        return h;
    }
};

// Kept for the process and never destroyed: Qt's font objects must not
// outlive the application object at exit.
auto& FontCache() {
    static auto* cache =
        new std::unordered_map<FontSpec, std::shared_ptr<const QtCanvas::FontEntry>,
                               FontSpecHash>();
    return *cache;
}
constexpr std::size_t kFontCacheLimit = 512;

// Number of characters of a GBK text (a byte of 0x80 or above and the next
// form one).
int GbkCharCount(const GbkString& text) {
    const std::string& b = text.bytes();
    int n = 0;
    // The bytes 41 B0 A1 count as two characters: 41 moves on by one byte, B0 by two. A high byte
    // at the very end has no partner and counts as one, so the loop never steps past the text.
    for (std::size_t i = 0; i < b.size(); ++n)
        i += static_cast<unsigned char>(b[i]) >= 0x80 && i + 1 < b.size() ? 2 : 1;
    return n;
}

// Angle of the ray from the centre of r to p, degrees counter-clockwise from
// +x with y up.
double RayAngle(const Rect& r, Point p) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Pixel y grows downwards, so the vertical difference is taken as cy - p.y. For a rectangle
    // from 0,0 to 100,100 the point 50,0 gives atan2(50, 0), which is 90 degrees.
    return std::atan2(cy - p.y, p.x - cx) * 180.0 / 3.14159265358979323846;
}

// Start and span in 1/16 degree, counter-clockwise from start to end.
std::pair<int, int> ArcAngles(const Rect& r, Point start, Point end) {
    const double a = RayAngle(r, start), b = RayAngle(r, end);
    // The span must end up positive to run counter-clockwise: from 90 to 0 degrees it is -90,
    // which becomes 270, or 4320 sixteenths. Equal directions give 0, which becomes 360, the whole
    // ellipse.
    double span = b - a;
    while (span <= 0) span += 360.0;
    return {static_cast<int>(std::lround(a * 16)), static_cast<int>(std::lround(span * 16))};
}

QRect ToQRect(const Rect& r) {
    // Normalizing first lets callers pass corners in either order. Right and bottom stay
    // exclusive: 0,0 to 10,10 covers the pixels 0 to 9.
    Rect n = r.Normalized();
    return QRect(n.left, n.top, n.Width(), n.Height());
}

Qt::PenStyle ToQtPenStyle(PenStyle style) {
    switch (style) {
        case PenStyle::Solid:
            return Qt::SolidLine;
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case PenStyle::None:
            return Qt::NoPen;
    }
    // Reached only by a value outside the enumeration, which draws as a solid line.
    return Qt::SolidLine;
}

// Windows hatch styles: 0 horizontal, 1 vertical, 2 "\\\" (forward diagonal,
// downward left to right), 3 "///", 4 cross, 5 diagonal cross.
Qt::BrushStyle ToQtHatch(int hatch) {
    switch (hatch) {
        case 0:
            return Qt::HorPattern;
        case 1:
            return Qt::VerPattern;
        case 2:
            return Qt::FDiagPattern;
        case 3:
            return Qt::BDiagPattern;
        case 4:
            return Qt::CrossPattern;
        case 5:
            return Qt::DiagCrossPattern;
        // Any number outside 0 to 5 means no hatch, and the brush fills solidly.
        default:
            return Qt::SolidPattern;
    }
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int dpi, bool printing)
    : painter_(painter), dpi_(dpi), printing_(printing) {
    QPaintEngine* engine = painter_.paintEngine();
    // Not every paint engine has bitwise raster operations. The answer is kept because both
    // ApplyRasterOp and InvertRect choose between them and the difference mode by it.
    rasterOps_ = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBackground(QColor(255, 255, 255));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    // The text methods dereference fontEntry_ without a check, so it must be set before the
    // constructor ends. The calls below likewise bring the painter into line with the defaults in
    // state_.
    fontEntry_ = FontFor(state_.font);
    qfont_ = fontEntry_->font;
    painter_.setFont(qfont_);
    ApplyPen();
    ApplyBrush();
}

void QtCanvas::Save() {
    // The two stacks must stay equally deep, since Restore pops one level from each.
    saved_.push_back(state_);
    painter_.save();
}

void QtCanvas::Restore() {
    if (saved_.empty()) return;  // unbalanced Restore: keep the painter intact
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
    // The font entry is not part of the saved state and is looked up again from the restored font.
    // The painter needs no setFont here, as its own restore has brought its font back.
    fontEntry_ = FontFor(state_.font);
    qfont_ = fontEntry_->font;
}

void QtCanvas::Translate(int dx, int dy) {
    painter_.translate(dx, dy);
}

void QtCanvas::SetClipRect(const Rect& r) {
    // Clips narrow within Save/Restore, like IntersectClipRect.
    painter_.setClipRect(ToQRect(r), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::SetRasterOp(RasterOp op) {
    state_.rop = op;
    ApplyRasterOp();
}

void QtCanvas::ApplyRasterOp() {
    switch (state_.rop) {
        case RasterOp::CopyPen:
            painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case RasterOp::XorPen:
            painter_.setCompositionMode(rasterOps_ ? QPainter::RasterOp_SourceXorDestination
                                                   : QPainter::CompositionMode_Difference);
            break;
        case RasterOp::Not:
            // Difference with white gives 255 - d for each channel: 200 becomes 55, and drawing
            // again brings back 200. This relies on the white pen that ApplyPen picks when this
            // operation is already in state_.
            painter_.setCompositionMode(rasterOps_ ? QPainter::RasterOp_NotDestination
                                                   : QPainter::CompositionMode_Difference);
            break;
    }
}

void QtCanvas::ApplyPen() {
    const Pen& p = state_.pen;
    if (p.style == PenStyle::None) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QColor colour = ToQColor(p.colour);
    // Under the difference fallback a NOT pen must be white to invert.
    if (state_.rop == RasterOp::Not) colour = Qt::white;
    QPen pen(colour);
    pen.setWidth(p.width <= 1 ? 0 : p.width);  // 0: cosmetic one-pixel pen
    pen.setStyle(ToQtPenStyle(p.style));
    // Flat caps end a wide line exactly at its end points; square or round ones would lengthen it
    // by half the pen width at each end.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
}

void QtCanvas::ApplyBrush() {
    const Brush& b = state_.brush;
    if (b.none) {
        painter_.setBrush(Qt::NoBrush);
        return;
    }
    painter_.setBrush(QBrush(ToQColor(b.colour), ToQtHatch(b.hatch)));
}

void QtCanvas::SetPen(const Pen& pen) {
    state_.pen = pen;
    ApplyPen();
}

void QtCanvas::SetBrush(const Brush& brush) {
    state_.brush = brush;
    ApplyBrush();
}

void QtCanvas::SetFont(const FontSpec& font) {
    state_.font = font;
    // The entry, qfont_ and the painter's font must change together, because measuring and drawing
    // read different ones of the three.
    fontEntry_ = FontFor(font);
    qfont_ = fontEntry_->font;
    painter_.setFont(qfont_);
}

void QtCanvas::SetTextColour(Colour colour) {
    // The painter is not touched here: its pen belongs to lines and shapes, and the text methods
    // set this colour as the pen only between their own save and restore.
    state_.textColour = colour;
}

void QtCanvas::SetTransparentText(bool transparent) {
    state_.transparent = transparent;
    // The background mode also decides whether the gaps of dashed lines are filled, so this
    // setting reaches beyond text.
    painter_.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
}

void QtCanvas::FillRect(const Rect& r, Colour colour) {
    painter_.fillRect(ToQRect(r), ToQColor(colour));
}

void QtCanvas::DrawRect(const Rect& r) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    if (state_.pen.style == PenStyle::None) {
        // Without a pen Windows fills up to, not including, right and bottom.
        if (!state_.brush.none) painter_.fillRect(q, painter_.brush());
        return;
    }
    // The outline lies inside the rectangle, as with a Windows inside pen.
    int inset = state_.pen.width > 1 ? state_.pen.width / 2 : 0;
    // Qt's outline runs along x and x + width, one pixel beyond the rectangle, hence the extra 1.
    // For 0,0 to 10,10 and a pen 3 wide the inset is 1 and the outline runs along 1 and 8, so the
    // pen covers exactly the pixels 0 to 9.
    QRect inner = q.adjusted(inset, inset, -inset - 1, -inset - 1);
    painter_.drawRect(inner);
}

void QtCanvas::DrawEllipse(const Rect& r) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    painter_.drawEllipse(q.adjusted(0, 0, -1, -1));
}

void QtCanvas::DrawLine(Point a, Point b) {
    painter_.drawLine(a.x, a.y, b.x, b.y);
}

void QtCanvas::DrawPolyline(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const Point& p : points) poly << QPoint(p.x, p.y);
    painter_.drawPolyline(poly);
}

void QtCanvas::DrawPolygon(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const Point& p : points) poly << QPoint(p.x, p.y);
    painter_.drawPolygon(poly, Qt::OddEvenFill);  // ALTERNATE, the Windows default
}

void QtCanvas::InvertRect(const Rect& r) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    painter_.save();
    if (rasterOps_) {
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The colour is irrelevant here, as the result depends only on the destination; in the
        // difference branch it must be white to invert.
        painter_.fillRect(q, Qt::black);
    } else {
        painter_.setCompositionMode(QPainter::CompositionMode_Difference);
        painter_.fillRect(q, Qt::white);
    }
    painter_.restore();
}

// The point is the top left of the text cell, not the baseline, so the text is drawn one ascent
// further down. Escapement counts tenths of a degree counter-clockwise while Qt turns clockwise,
// hence the minus sign: 900 becomes rotate(-90). The translation comes first so that the text
// turns about x, y.
void QtCanvas::DrawText(int x, int y, const GbkString& text) {
    if (text.empty()) return;
    QString s = ToQString(text);
    QFontMetrics metrics(qfont_, painter_.device());
    painter_.save();
    painter_.translate(x, y);
    if (state_.font.escapement != 0) painter_.rotate(-state_.font.escapement / 10.0);
    if (!state_.transparent) {
        painter_.fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()),
                          painter_.background());
    }
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setPen(ToQColor(state_.textColour));
    if (fontEntry_->scaleX != 1.0) painter_.scale(fontEntry_->scaleX, 1.0);
    painter_.drawText(QPoint(0, metrics.ascent()), s);
    painter_.restore();
}

Size QtCanvas::TextExtent(const GbkString& text) {
    QFontMetrics metrics(qfont_, painter_.device());
    return Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

}  // namespace corvane

namespace corvane {

std::shared_ptr<const QtCanvas::FontEntry> QtCanvas::FontFor(const FontSpec& wanted) {
    auto& cache = FontCache();
    if (auto it = cache.find(wanted); it != cache.end()) return it->second;
    // The whole cache is dropped at the limit. Entries still in use survive, because each canvas
    // holds its own by shared pointer.
    if (cache.size() >= kFontCacheLimit) cache.clear();
    auto entry = std::make_shared<FontEntry>();
    FontSpec natural = wanted;
    natural.width = 0;
    entry->font = ToQFont(natural);
    // Charset 134 selects the GB2312 treatment: the Simplified Chinese raw font, no internal
    // leading and an average width of half an em.
    const bool wide = wanted.charset == 134;
    entry->raw = QRawFont::fromFont(entry->font,
                                    wide ? QFontDatabase::SimplifiedChinese : QFontDatabase::Latin);
    const QFontMetricsF fm(entry->font);
    const double em = entry->font.pixelSize();
    double ascent = fm.ascent(), descent = fm.descent();
    bool chineseFace = false;
    // The raw font's own figures win when it is valid, since DrawTextAdvances takes its glyphs
    // from it; otherwise those of QFontMetricsF stand.
    if (entry->raw.isValid()) {
        ascent = entry->raw.ascent();
        descent = entry->raw.descent();
        chineseFace =
            entry->raw.supportedWritingSystems().contains(QFontDatabase::SimplifiedChinese);
    }
    // A GB2312 font's cell is its em box with the baseline of the face's
    // ideographic box, as the double-byte faces of the platform have it (no
    // internal leading); other fonts keep the face's proportions and carry
    // the rest of its ascent and descent as internal leading.
    FontMetricsInfo& m = entry->metrics;
    const int emPx = std::max(1, static_cast<int>(em));
    const double proportional = ascent + descent > 0 ? em * ascent / (ascent + descent) : em;
    // With em 16, ascent 15 and descent 4, the proportional baseline is 16 * 15 / 19 = 12.6,
    // rounded to 13. A GB2312 font whose face covers Chinese gets 16 * 0.88 = 14.08, so 14.
    int baseline = static_cast<int>(std::lround(wide && chineseFace ? em * 0.88 : proportional));
    baseline = std::clamp(baseline, 1, emPx);
    m.internalLeading =
        wide ? 0 : std::max(0, static_cast<int>(std::lround(ascent + descent - em)));
    // Height always equals ascent plus descent. In the example the leading is 15 + 4 - 16 = 3,
    // giving height 19, ascent 16 and descent 3; the Chinese case gives 16, 14 and 2. The clamp
    // above keeps the descent from going negative.
    m.height = m.internalLeading + emPx;
    m.ascent = m.internalLeading + baseline;
    m.descent = emPx - baseline;
    const int naturalAverage =
        wide ? std::max(1, emPx / 2)
             : std::max(1, static_cast<int>(std::lround(fm.averageCharWidth())));
    m.averageCharWidth = naturalAverage;
    // A requested average width becomes a horizontal scale on the natural font: 12 wanted over a
    // natural 8 stretches by 1.5. Zero keeps the natural width.
    if (wanted.width > 0) {
        entry->scaleX = static_cast<double>(wanted.width) / naturalAverage;
        m.averageCharWidth = wanted.width;
    }
    cache.emplace(wanted, entry);
    return entry;
}

// Always succeeds, because Qt substitutes another font when the face is not installed.
bool QtCanvas::TrySetFont(const FontSpec& font) {
    SetFont(font);
    return true;
}

FontMetricsInfo QtCanvas::GetFontMetrics() {
    return fontEntry_->metrics;
}

void QtCanvas::DrawTextAdvances(int x, int y, const GbkString& text,
                                const std::vector<int>& advances) {
    if (text.empty()) return;
    const FontEntry& fe = *fontEntry_;
    const QString s = ToQString(text);
    // Advances are counted per GBK character but applied per UTF-16 unit, so the two counts must
    // agree or the positions would slip.
    if (s.size() != GbkCharCount(text)) {
        DrawText(x, y, text);  // a text that did not convert one to one
        return;
    }
    const QFontMetricsF fm(fe.font);
    std::vector<double> xs(static_cast<std::size_t>(s.size()));
    double pos = 0, total = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Each character starts where the advances before it end: with advances 8 and 16 for three
        // characters the starts are 0, 8 and 24. A character without an advance uses its natural
        // width times the scale.
        xs[static_cast<std::size_t>(i)] = pos;
        const double adv = static_cast<std::size_t>(i) < advances.size()
                               ? advances[static_cast<std::size_t>(i)]
                               : fm.horizontalAdvance(s[i]) * fe.scaleX;
        pos += adv;
    }
    total = pos;
    painter_.save();
    painter_.translate(x, y);
    if (state_.font.escapement != 0) painter_.rotate(-state_.font.escapement / 10.0);
    // Filled before the horizontal scale is set, because the total is already in final pixels and
    // would otherwise be stretched twice.
    if (!state_.transparent)
        painter_.fillRect(QRectF(0, 0, total, fe.metrics.height), painter_.background());
    if (fe.scaleX != 1.0) painter_.scale(fe.scaleX, 1.0);
    painter_.setPen(ToQColor(state_.textColour));
    const double baseline = fe.metrics.ascent;
    QList<quint32> glyphs;
    if (fe.raw.isValid()) glyphs = fe.raw.glyphIndexesForString(s);
    QList<quint32> present;
    QList<QPointF> positions;
    present.reserve(s.size());
    positions.reserve(s.size());
    std::vector<qsizetype> missing;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Glyph 0 means the face lacks the character, and without a valid raw font the list is
        // empty and every character lands here as 0. Such characters are drawn one by one further
        // down; spaces are skipped, as they leave no mark.
        const quint32 glyph = i < glyphs.size() ? glyphs[i] : 0;
        // The painter's scale multiplies positions too, so they are divided by it first: 24 under
        // a scale of 1.5 is placed at 16 and lands at 24.
        const double gx = xs[static_cast<std::size_t>(i)] / fe.scaleX;
        if (glyph != 0) {
            present.push_back(glyph);
            positions.push_back(QPointF(gx, baseline));
        } else if (!s[i].isSpace()) {
            missing.push_back(i);
        }
    }
    if (!present.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(fe.raw);
        run.setGlyphIndexes(present);
        run.setPositions(positions);
        // A glyph run built from a raw font knows nothing of the QFont's underline and strikeout,
        // so both are passed on here.
        run.setUnderline(state_.font.underline);
        run.setStrikeOut(state_.font.strikeout);
        painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    if (!missing.empty()) {
        // Drawing through the QFont lets Qt find the character in another font, which a glyph run
        // on one raw font cannot do.
        painter_.setFont(fe.font);
        for (qsizetype i : missing)
            painter_.drawText(QPointF(xs[static_cast<std::size_t>(i)] / fe.scaleX, baseline),
                              QString(s[i]));
    }
    painter_.restore();
}

// The character becomes a path, outlined with the current pen and filled with the current brush;
// the text colour plays no part. When fitting, the natural width and the font height are stretched
// to the cell separately: a character 16 wide in a cell 32 wide is scaled by 2 across.
void QtCanvas::DrawTextOutline(const Rect& cell, const GbkString& character, bool fitToCell) {
    const QString s = ToQString(character);
    if (s.isEmpty()) return;
    const FontEntry& fe = *fontEntry_;
    QPainterPath path;
    path.addText(QPointF(0, fe.metrics.ascent), fe.font, s);
    const double natural = QFontMetricsF(fe.font).horizontalAdvance(s);
    painter_.save();
    painter_.translate(cell.left, cell.top);
    if (fitToCell && natural > 0 && fe.metrics.height > 0)
        painter_.scale(cell.Width() / natural,
                       static_cast<double>(cell.Height()) / fe.metrics.height);
    else if (fe.scaleX != 1.0)
        painter_.scale(fe.scaleX, 1.0);
    painter_.drawPath(path);
    painter_.restore();
}

void QtCanvas::Rotate(int tenths) {
    // Tenths of a degree counter-clockwise about the current origin, the same convention as the
    // escapement of a font.
    painter_.rotate(-tenths / 10.0);
}

void QtCanvas::DrawRoundRect(const Rect& r, int cornerWidth, int cornerHeight) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    // The corner sizes are the full width and height of the corner ellipse while Qt wants radii,
    // so 20 becomes 10.
    painter_.drawRoundedRect(QRectF(q.adjusted(0, 0, -1, -1)), cornerWidth / 2.0,
                             cornerHeight / 2.0, Qt::AbsoluteSize);
}

void QtCanvas::DrawArc(const Rect& r, Point start, Point end) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    // Only the directions of start and end from the centre count, so neither point has to lie on
    // the ellipse. DrawPie and DrawChord work the same way.
    const auto [a, span] = ArcAngles(r, start, end);
    painter_.drawArc(q.adjusted(0, 0, -1, -1), a, span);
}

void QtCanvas::DrawPie(const Rect& r, Point start, Point end) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    const auto [a, span] = ArcAngles(r, start, end);
    painter_.drawPie(q.adjusted(0, 0, -1, -1), a, span);
}

void QtCanvas::DrawChord(const Rect& r, Point start, Point end) {
    QRect q = ToQRect(r);
    if (q.isEmpty()) return;
    const auto [a, span] = ArcAngles(r, start, end);
    painter_.drawChord(q.adjusted(0, 0, -1, -1), a, span);
}

void QtCanvas::DrawImage(const Rect& dest, const CanvasImage& image, const Rect& source) {
    if (image.IsNull()) return;
    // Wraps the caller's pixels without copying them, at four bytes a pixel and with no padding
    // between rows; the wrapper is used only within this call.
    const QImage wrapped(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                         image.height, image.width * 4, QImage::Format_ARGB32);
    const Rect n = dest.Normalized();
    if (n.IsEmpty()) return;
    const Rect src = source.Normalized();
    painter_.save();
    // A reversed destination mirrors, as a negative extent does on Windows.
    painter_.translate(dest.right < dest.left ? n.right : n.left,
                       dest.bottom < dest.top ? n.bottom : n.top);
    // With left 100 and right 60 the origin moves to 100 and x runs backwards, so the width of 40
    // covers 100 down to 60.
    painter_.scale(dest.right < dest.left ? -1 : 1, dest.bottom < dest.top ? -1 : 1);
    painter_.drawImage(QRectF(0, 0, n.Width(), n.Height()), wrapped,
                       QRectF(src.left, src.top, src.Width(), src.Height()));
    painter_.restore();
}

void QtCanvas::SetClipPolygon(const std::vector<Point>& points) {
    QPolygon poly;
    for (const Point& p : points) poly << QPoint(p.x, p.y);
    // Like SetClipRect, this can only narrow an existing clip; a wider one comes back with
    // Restore.
    painter_.setClipRegion(QRegion(poly, Qt::OddEvenFill),
                           painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtCanvas::SetClipEllipse(const Rect& r) {
    painter_.setClipRegion(QRegion(ToQRect(r), QRegion::Ellipse),
                           painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// --- the view's back buffer -----------------------------------------------------------

void ViewBackBuffer::Invalidate(const QRect& client) {
    // Only notes the area, in client coordinates at the scroll position last painted; the drawing
    // waits for a Paint whose dirty area touches it.
    stale_ += client;
}

void ViewBackBuffer::InvalidateAll() {
    // Before the first Paint the image is null and this region empty, which does no harm to the
    // result: Paint marks everything stale when it creates the image.
    stale_ = QRegion(image_.rect());
}

// Brings the image up to date within the dirty area and copies that area to the target. Changes of
// size and scroll are noticed here; any other change, such as new contents or another dpi, must be
// announced through Invalidate or InvalidateAll, or the old picture is shown.
void ViewBackBuffer::Paint(QPainter& target, const QRect& dirty, CTableView& view, Point scroll,
                           QSize client, int dpi) {
    if (client.isEmpty()) return;
    if (image_.size() != client) {
        image_ = QImage(client, QImage::Format_RGB32);
        scroll_ = scroll;
        stale_ = QRegion(image_.rect());
    } else if (scroll != scroll_) {
        // The picture moves with the scroll; the strip it leaves is drawn anew.
        const QPoint shift(scroll_.x - scroll.x, scroll_.y - scroll.y);
        // A second image keeps the copy from reading pixels it has already overwritten. The part
        // the shifted picture does not cover holds no defined pixels until it is redrawn, so it
        // has to be marked stale below.
        QImage moved(client, QImage::Format_RGB32);
        {
            QPainter p(&moved);
            p.drawImage(shift, image_);
        }
        image_ = std::move(moved);
        const QRegion kept = QRegion(image_.rect()).intersected(image_.rect().translated(shift));
        // Stale areas travel with the picture, and what moved in from outside is added. Scrolling
        // down by 30 in a client 100 high shifts by -30: rows 0 to 69 are kept and rows 70 to 99
        // become stale.
        stale_ = stale_.translated(shift).intersected(kept) + (QRegion(image_.rect()) - kept);
        scroll_ = scroll;
    }
    const QRect area = dirty.intersected(image_.rect());
    if (area.isEmpty()) return;
    const QRegion redraw = stale_.intersected(area);
    if (!redraw.isEmpty()) {
        // One Draw call covers the bounding box, even if valid pixels between stale pieces are
        // drawn again. Stale parts outside the dirty area stay marked for a later Paint.
        const QRect r = redraw.boundingRect();
        QPainter p(&image_);
        p.setClipRect(r);
        // The view draws in unscrolled coordinates, so the origin moves back by the scroll. The
        // clip is set before this because it is in image coordinates.
        p.translate(-scroll.x, -scroll.y);
        QtCanvas canvas(p, dpi);
        // QRect's right and bottom are the last pixels inside, while Rect's lie one past them:
        // columns 0 to 9 at scroll 50 become 50 to 60.
        view.Draw(canvas, Rect{r.left() + scroll.x, r.top() + scroll.y, r.right() + 1 + scroll.x,
                               r.bottom() + 1 + scroll.y});
        stale_ -= r;
        ++draws_;
    }
    target.drawImage(area.topLeft(), image_, area);
    // Outlines go straight to the target and are never stored in the image, so they can change
    // without the page beneath being drawn again.
    if (!view.HasOutlines()) return;
    const Rect bounds = view.OutlineBounds();
    const QRect outlines(bounds.left - scroll.x, bounds.top - scroll.y, bounds.Width(),
                         bounds.Height());
    if (!outlines.intersects(area)) return;
    target.save();
    target.setClipRect(area);
    target.translate(-scroll.x, -scroll.y);
    {
        QtCanvas canvas(target, dpi);
        view.ReplayOutlines(canvas);
    }
    target.restore();
}

}  // namespace corvane
