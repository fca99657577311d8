#include "component/page_image.h"

#include <libdeflate.h>
#include <zlib.h>
#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "component/qt_canvas.h"
#include "document/units.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "platform/files.h"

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

namespace {

// An image file is made whole in memory and replaced through the atomic
// writer, so a failed or killed export never leaves half a picture where
// the old file stood.
Result<void> ReplaceWith(const QByteArray& bytes, const QString& path) {
    return ReplaceFile(path.toStdString(), bytes.constData(),
                       static_cast<std::size_t>(bytes.size()));
}

Error NotEncoded(const char* format) {
    return MakeError(ErrorCode::kFailed,
                     std::string("the image could not be encoded as ") + format);
}

}  // namespace

Result<void> WriteWindowsBitmap(const QImage& image, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP")) return NotEncoded("BMP");
    return ReplaceWith(bytes, path);
}

namespace {

// A PNG file written by hand: libpng's adaptive row filters and zlib take
// most of the time of Qt's writer. Rows go unfiltered through libdeflate at
// level 1, and a page whose every pixel is grey (black text on white paper)
// is stored as 8-bit greyscale, a third of the data of RGB. Chunk CRCs come
// from zlib.
class PngFile {
public:
    explicit PngFile(QIODevice& file) : file_(file) {}

    bool Chunk(const char* type, const unsigned char* data, std::size_t size) {
        unsigned char head[8];
        Put32(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (size) crc = crc32(crc, data, static_cast<uInt>(size));
        unsigned char tail[4];
        Put32(tail, static_cast<std::uint32_t>(crc));
        return Write(head, 8) && (size == 0 || Write(data, size)) && Write(tail, 4);
    }

    static void Put32(unsigned char* to, std::uint32_t v) {
        to[0] = static_cast<unsigned char>(v >> 24);
        to[1] = static_cast<unsigned char>(v >> 16);
        to[2] = static_cast<unsigned char>(v >> 8);
        to[3] = static_cast<unsigned char>(v);
    }

private:
    bool Write(const unsigned char* data, std::size_t size) {
        return file_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
    }
    QIODevice& file_;
};

// The rows as PNG scanlines, each behind its filter byte 0 (None): one grey
// byte a pixel when every pixel is grey, else three. `grey` tells which.
std::vector<unsigned char> Scanlines(const QImage& image, bool& grey) {
    const std::size_t width = static_cast<std::size_t>(image.width());
    const std::size_t height = static_cast<std::size_t>(image.height());
    std::vector<unsigned char> data((1 + width) * height);
    grey = true;
    unsigned char* to = data.data();
    for (std::size_t y = 0; y < height && grey; ++y) {
        const auto* pixels =
            reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        *to++ = 0;
        for (std::size_t x = 0; x < width; ++x) {
            const QRgb p = pixels[x];
            // Bits 0-7 blue, 8-15 green, 16-23 red: grey when all three agree.
            if (((p >> 8) ^ p) & 0xFFFF) {
                grey = false;
                break;
            }
            *to++ = static_cast<unsigned char>(p);
        }
    }
    if (grey) return data;
    data.assign((1 + 3 * width) * height, 0);
    to = data.data();
    for (std::size_t y = 0; y < height; ++y) {
        const auto* pixels =
            reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        *to++ = 0;
        for (std::size_t x = 0; x < width; ++x) {
            *to++ = static_cast<unsigned char>(qRed(pixels[x]));
            *to++ = static_cast<unsigned char>(qGreen(pixels[x]));
            *to++ = static_cast<unsigned char>(qBlue(pixels[x]));
        }
    }
    return data;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

bool WriteOpaquePng(const QImage& image, QIODevice& file) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool grey = true;
    const std::vector<unsigned char> scanlines = Scanlines(image, grey);
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(1));
    if (!compressor) return false;
    std::vector<unsigned char> compressed(
        libdeflate_zlib_compress_bound(compressor.get(), scanlines.size()));
    const std::size_t size = libdeflate_zlib_compress(
        compressor.get(), scanlines.data(), scanlines.size(), compressed.data(), compressed.size());
    if (size == 0) return false;

    PngFile png(file);
    unsigned char header[13];
    PngFile::Put32(header, static_cast<std::uint32_t>(image.width()));
    PngFile::Put32(header + 4, static_cast<std::uint32_t>(image.height()));
    header[8] = 8;                             // bits per sample
    header[9] = grey ? 0 : 2;                  // greyscale or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, the standard filters, no interlace
    if (file.write(reinterpret_cast<const char*>(kSignature), 8) != 8) return false;
    if (!png.Chunk("IHDR", header, sizeof header)) return false;
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < size; at += kChunk)
        if (!png.Chunk("IDAT", compressed.data() + at, std::min(kChunk, size - at))) return false;
    return png.Chunk("IEND", nullptr, 0);
}

}  // namespace

Result<void> WritePngImage(const QImage& image, const QString& path) {
    if (image.isNull()) return MakeError(ErrorCode::kFailed, "a null image");
    QByteArray bytes;
    QBuffer file(&bytes);
    if (!file.open(QIODevice::WriteOnly)) return NotEncoded("PNG");
    bool written;
    if (image.hasAlphaChannel()) {
        // Not a page: Qt's writer keeps the alpha channel.
        QImageWriter writer(&file, "png");
        writer.setQuality(89);  // Qt maps quality q to zlib level (100 - q) * 9 / 91: 1
        written = writer.write(image);
    } else {
        written = WriteOpaquePng(image.format() == QImage::Format_RGB32
                                     ? image
                                     : image.convertToFormat(QImage::Format_RGB32),
                                 file);
    }
    if (!written) return NotEncoded("PNG");
    return ReplaceWith(bytes, path);
}

}  // namespace corvane
