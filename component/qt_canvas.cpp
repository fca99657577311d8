#include "component/qt_canvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPolygon>

#include "component/qt_text.h"

namespace corvane {

QColor ToQColor(Colour colour) {
    // The automatic colour draws as black (the window text colour).
    if (colour == kAutoColour) return QColor(0, 0, 0);
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Colour FromQColor(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}

QFont ToQFont(const FontSpec& wanted) {
    QFont font(ToQString(wanted.face));
    font.setPixelSize(std::max(1, wanted.height < 0 ? -wanted.height : wanted.height));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(wanted.weight == 0 ? 400 : wanted.weight, 1, 1000)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeout);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

namespace {

QRect ToQRect(const Rect& r) {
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
        default:
            return Qt::SolidPattern;
    }
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int dpi, bool printing)
    : painter_(painter), dpi_(dpi), printing_(printing) {
    QPaintEngine* engine = painter_.paintEngine();
    rasterOps_ = engine && engine->hasFeature(QPaintEngine::RasterOpModes);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBackground(QColor(255, 255, 255));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    qfont_ = ToQFont(state_.font);
    painter_.setFont(qfont_);
    ApplyPen();
    ApplyBrush();
}

void QtCanvas::Save() {
    saved_.push_back(state_);
    painter_.save();
}

void QtCanvas::Restore() {
    if (saved_.empty()) return;  // unbalanced Restore: keep the painter intact
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
    qfont_ = painter_.font();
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
    qfont_ = ToQFont(font);
    painter_.setFont(qfont_);
}

void QtCanvas::SetTextColour(Colour colour) {
    state_.textColour = colour;
}

void QtCanvas::SetTransparentText(bool transparent) {
    state_.transparent = transparent;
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
        painter_.fillRect(q, Qt::black);
    } else {
        painter_.setCompositionMode(QPainter::CompositionMode_Difference);
        painter_.fillRect(q, Qt::white);
    }
    painter_.restore();
}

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
    painter_.drawText(QPoint(0, metrics.ascent()), s);
    painter_.restore();
}

Size QtCanvas::TextExtent(const GbkString& text) {
    QFontMetrics metrics(qfont_, painter_.device());
    return Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

}  // namespace corvane
