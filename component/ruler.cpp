/*
 * Paints a strip that follows the current page of a view, obtained through a callback each time it
 * is needed. PageEdges turns the page and its margins into ruler pixels, and paintEvent builds on
 * them: either the centimetre scale or, while Mode is not 0, the current table's columns or rows.
 * Desk positions become ruler positions by subtracting the scroll position and adding the view
 * offset. The marker goes on last because it inverts what is already painted.
 */
#include "component/ruler.h"

#include <QFontMetrics>
#include <QPainter>

#include "component/qt_text.h"
#include "document/work_form.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"

namespace corvane {

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("horizontalRuler")
                                                : QStringLiteral("verticalRuler"));
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

int Ruler::Thickness() const {
    QFontMetrics metrics(font());
    // A font height of 12 gives 12 * 3 / 2 + 6 = 24 pixels.
    int t = metrics.height() * 3 / 2 + 6;
    // The vertical ruler writes its labels across: room for "88".
    if (orientation_ == Qt::Vertical)
        t = std::max(t, metrics.horizontalAdvance(QStringLiteral("88")) + 10);
    return t;
}

QSize Ruler::sizeHint() const {
    int t = Thickness();
    return orientation_ == Qt::Horizontal ? QSize(100, t) : QSize(t, 100);
}

void Ruler::SetViewOffset(int offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    update();
}

void Ruler::SetMarker(int deskPos) {
    if (marker_ == deskPos) return;
    // Only the old and the new marker's strips are painted again.
    auto strip = [this](int desk) {
        // The view is fetched anew since the callback may return another one, or null, after a
        // switch of worksheet.
        CTableView* view = source_ ? source_() : nullptr;
        if (desk < 0 || !view || !view->Host()) return QRect();
        const Point scroll = view->Host()->ScrollPosition();
        const bool horizontal = orientation_ == Qt::Horizontal;
        // Desk position 500 with a scroll of 120 and an offset of 24 lands at ruler pixel 404. The
        // strip is three pixels wide, one to spare on each side of the marker line.
        const int pos = desk - (horizontal ? scroll.x : scroll.y) + offset_;
        return horizontal ? QRect(pos - 1, 0, 3, height()) : QRect(0, pos - 1, width(), 3);
    };
    // The old strip must be computed before marker_ changes, or the old line would stay on screen.
    const QRect before = strip(marker_);
    marker_ = deskPos;
    const QRect after = strip(marker_);
    // Neither position gives a strip, for instance when there is no view, so the whole ruler is
    // repainted.
    if (before.isNull() && after.isNull()) {
        update();
        return;
    }
    if (!before.isNull()) update(before);
    if (!after.isNull()) update(after);
}

int Ruler::PixelsPerCentimetre() const {
    CTableView* view = source_ ? source_() : nullptr;
    // At least 1 with a view, because paintEvent divides by this value at very small zooms.
    return view ? std::max(1, view->ToDevice(100)) : 0;
}

std::vector<int> Ruler::PageEdges() const {
    CTableView* view = source_ ? source_() : nullptr;
    if (!view || !view->WorkForm() || !view->Host()) return {};
    const CWorkForm& form = *view->WorkForm();
    // A negative page index counts as the first page.
    Rect page = view->PageDeviceRect(std::max(0, view->CurrentPageIndex()));
    Point scroll = view->Host()->ScrollPosition();
    if (orientation_ == Qt::Horizontal) {
        int start = page.left - scroll.x + offset_;
        // Each edge is converted from the page start in one go, so rounding errors do not add up
        // from edge to edge.
        return {start, start + view->ToDevice(form.PageLeftMargin),
                start + view->ToDevice(form.PageWidth - form.PageRightMargin),
                start + view->ToDevice(form.PageWidth)};
    }
    int start = page.top - scroll.y + offset_;
    return {start, start + view->ToDevice(form.PageTopMargin),
            start + view->ToDevice(form.PageHeight - form.PageBottomMargin),
            start + view->ToDevice(form.PageHeight)};
}

QString Ruler::ColumnLetters(int column) {
    // A ... Z, then AA, AB ...: the column part of the cell names.
    QString letters;
    // Worked for 27: 27 % 26 = 1 gives "B", then 27 / 26 - 1 = 0 gives "A", then -1 ends the loop,
    // so the result is "AB". A negative column gives an empty string.
    for (int n = column; n >= 0; n = n / 26 - 1) letters.prepend(QChar(u'A' + n % 26));
    return letters;
}

int Ruler::Mode() const {
    CTableView* view = source_ ? source_() : nullptr;
    if (!view || !view->Frame().CurrentRulerTable()) return 0;
    return orientation_ == Qt::Horizontal ? view->Frame().HorizontalRulerMode()
                                          : view->Frame().VerticalRulerMode();
}

// The current table's columns (horizontal) or rows (vertical) instead of the scale.
void Ruler::PaintTableMarks(QPainter& p, int origin, int thick) {
    // No null checks here: paintEvent calls this after Mode() returned something other than 0,
    // which takes both a view and a current table.
    CTableView* view = source_();
    const COFrame::RulerTable& table = *view->Frame().CurrentRulerTable();
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int mode = Mode();
    const auto& spans = horizontal ? table.columns : table.rows;
    p.setPen(palette().color(QPalette::WindowText));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int from = origin + view->ToDevice(spans[i].first);
        const int to = origin + view->ToDevice(spans[i].second);
        QRect span = horizontal ? QRect(from, 2, to - from, thick - 4)
                                : QRect(2, from, thick - 4, to - from);
        p.fillRect(span, palette().color(QPalette::Base));
        // drawRect's outline reaches one pixel beyond the rectangle's width and height, so it is
        // shrunk to stay inside the span.
        p.drawRect(span.adjusted(0, 0, -1, -1));
        QString label;
        if (!horizontal) {
            label = QString::number(static_cast<int>(i) + 1);
        } else if (mode == 2 && i < table.headers.size()) {
            label = ToQString(table.headers[i]);
        } else {
            label = ColumnLetters(static_cast<int>(i));
        }
        p.drawText(span, Qt::AlignCenter, label);
    }
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool horizontal = orientation_ == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int thick = horizontal ? height() : width();
    const QColor shadow = palette().color(QPalette::Dark);
    p.fillRect(rect(), palette().color(QPalette::Button));

    auto band = [&](int from, int to) {
        return horizontal ? QRect(from, 2, to - from, thick - 4)
                          : QRect(2, from, thick - 4, to - from);
    };
    std::vector<int> edges = PageEdges();
    // Without a page the strip stays in the plain button colour, with no scale and no marker.
    if (edges.empty()) return;
    p.fillRect(band(0, length), shadow);
    p.fillRect(band(edges[1], edges[2]), palette().color(QPalette::Base));
    if (Mode() != 0) {
        PaintTableMarks(p, edges[0], thick);
        PaintMarker(p, thick);
        return;
    }

    // Divisions of one centimetre: a = label height, b = pixels per cm.
    const int b = PixelsPerCentimetre();
    const int a = QFontMetrics(font()).height() * 3 / 2;
    // With a = 18, a centimetre of 100 pixels gets ten divisions, one of 40 gets two and one of 15
    // gets none. At 9 pixels or fewer the labels would collide, so every second centimetre is
    // labelled.
    int divisions = a < b / 5 ? 10 : (a < b ? 2 : 1);
    int labelEvery = a >= 2 * b ? 2 : 1;
    p.setPen(palette().color(QPalette::WindowText));
    const int origin = edges[0];
    // Centimetres on both sides of the page edge, as far as the strip reaches.
    int firstCm = -(origin / b) - 1;
    // The extra centimetre at either end makes up for the truncating division; positions outside
    // the strip are skipped below.
    int lastCm = (length - origin) / b + 1;
    for (int cm = firstCm; cm <= lastCm; ++cm) {
        for (int d = 0; d < divisions; ++d) {
            // Multiplying before dividing keeps the ticks even: with b = 38 and ten divisions, d =
            // 5 falls at 19.
            int pos = origin + cm * b + d * b / divisions;
            if (pos < 0 || pos >= length) continue;
            int tick;
            if (d == 0) {
                tick = 0;  // the labelled centimetre itself
            } else if (divisions == 10 && d == 5) {
                tick = thick / 3;  // half centimetre, longer than the others
            } else if (divisions == 2) {
                tick = thick / 3;
            } else {
                tick = thick / 5;
            }
            if (d == 0) {
                // Before the page edge the numbers grow again, away from the edge.
                int value = cm < 0 ? -cm : cm;
                if (value % labelEvery != 0) {
                    tick = thick / 3;
                } else {
                    QString label = QString::number(value);
                    QRect box = horizontal ? QRect(pos - 20, 0, 40, thick)
                                           : QRect(0, pos - thick / 2, thick, thick);
                    p.drawText(box, Qt::AlignCenter, label);
                    // The number stands in place of a tick.
                    continue;
                }
            }
            int from = thick - 3 - tick;
            if (horizontal) {
                p.drawLine(pos, from, pos, thick - 3);
            } else {
                p.drawLine(from, pos, thick - 3, pos);
            }
        }
    }
    p.setPen(shadow.darker());
    if (horizontal) {
        p.drawLine(0, thick - 1, length, thick - 1);
    } else {
        p.drawLine(thick - 1, 0, thick - 1, length);
    }
    PaintMarker(p, thick);
}

// The thin marker at the cursor, inverted.
void Ruler::PaintMarker(QPainter& p, int thick) {
    if (marker_ < 0 || !source_ || !source_() || !source_()->Host()) return;
    const bool horizontal = orientation_ == Qt::Horizontal;
    Point scroll = source_()->Host()->ScrollPosition();
    int pos = marker_ - (horizontal ? scroll.x : scroll.y) + offset_;
    // Inverts the pixels below, so the line shows on light and dark parts alike; the black of the
    // fill plays no part.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(horizontal ? QRect(pos, 2, 1, thick - 4) : QRect(2, pos, thick - 4, 1), Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace corvane
