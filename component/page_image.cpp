#include "component/page_image.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

#include "component/qt_canvas.h"
#include "document/units.h"
#include "document/work_form.h"
#include "drawing/table_view.h"

namespace corvane {

QImage RenderPageImage(CTableView& view, int index, int scalePercent, int dpi, bool mirror) {
    CWorkForm* form = view.WorkForm();
    if (!form || index < 0 || index >= form->PageCount()) return QImage();
    const int zoom = std::clamp(scalePercent, 10, 400);
    if (dpi <= 0) dpi = 96;
    const int width = std::max(1, UnitsToPixels(form->PageWidth, zoom, dpi));
    const int height = std::max(1, UnitsToPixels(form->PageHeight, zoom, dpi));
    // A page of a few hundred megabytes is refused rather than allocated.
    constexpr qint64 kMaxPixels = 100'000'000;
    if (static_cast<qint64>(width) * height > kMaxPixels) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image;  // too large to allocate
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, dpi);
        view.RenderPage(canvas, index, zoom, dpi);
    }
    if (mirror) image = image.mirrored(true, false);
    return image;
}

bool WriteWindowsBitmap(const QImage& image, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (!image.save(&file, "BMP")) return false;
    return file.flush() && file.error() == QFileDevice::NoError;
}

bool WritePngImage(const QImage& image, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QImageWriter writer(&file, "png");
    // Qt's PNG writer maps quality q to zlib level (100 - q) * 9 / 91: 89 is level 1.
    writer.setQuality(89);
    if (!writer.write(image)) return false;
    return file.flush() && file.error() == QFileDevice::NoError;
}

}  // namespace corvane
