// A ruler strip along the top or left of the view: the page's area between
// the margins in the window colour, the rest in the button-shadow colour, and
// a centimetre scale counted from the page's edge at the current zoom.
#pragma once

#include <QPainter>
#include <QWidget>
#include <functional>

namespace corvane {

class CTableView;

class Ruler : public QWidget {
    Q_OBJECT
public:
    Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The view whose current page the ruler follows, and the x (or y) of the
    // view's client area inside this ruler's coordinates.
    void SetViewSource(std::function<CTableView*()> source) { source_ = std::move(source); }
    void SetViewOffset(int offset);
    Qt::Orientation orientation() const { return orientation_; }
    int Thickness() const;

    // The thin marker at the cursor position (desk coordinates of the view).
    void SetMarker(int deskPos);

    // The page edge and margin edges in ruler pixels, for tests and the
    // marker: {page start, content start, content end, page end}; empty when
    // there is no view.
    std::vector<int> PageEdges() const;
    // Pixel length of one centimetre at the current zoom.
    int PixelsPerCentimetre() const;

    // 0 the centimetre scale; otherwise the current table's marks (the
    // frame's ruler mode while a table is current).
    int Mode() const;
    // The column part of a cell name: 0 "A", 25 "Z", 26 "AA".
    static QString ColumnLetters(int column);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintTableMarks(QPainter& p, int origin, int thick);
    void PaintMarker(QPainter& p, int thick);

    Qt::Orientation orientation_;
    std::function<CTableView*()> source_;
    int offset_ = 0;
    int marker_ = -1;
};

}  // namespace corvane
