// One page of a worksheet as an image: the rendering that IPage::ExportPageImage
// and the headless --convert-to png|bmp share, and the bitmap and PNG writers.
#pragma once

#include <QImage>
#include <QString>

#include "platform/result.h"

namespace corvane {

class CTableView;

// Page `index` of the view's worksheet at `scalePercent` (clamped to 10 ... 400)
// and `dpi`: background, watermark and contents on the page's own size,
// mirrored left to right when asked. A null image for a page that is not
// there or one too large to hold (over 100 million pixels).
QImage RenderPageImage(CTableView& view, int index, int scalePercent, int dpi, bool mirror);

// Writes the image as a Windows bitmap file ("BM", bitmap information,
// pixels) whatever the path's extension, through the atomic writer; its
// errors, or kFailed when the image cannot be encoded.
Result<void> WriteWindowsBitmap(const QImage& image, const QString& path);

// Writes the image as PNG, fast: unfiltered rows at zlib level 1, greyscale
// when every pixel is grey (a page of black text), else RGB; an image with
// an alpha channel keeps it. The errors of the atomic writer, or kFailed
// when the image is null or cannot be encoded.
Result<void> WritePngImage(const QImage& image, const QString& path);

}  // namespace corvane
