/*
 * Answers the layout's font questions with Qt metrics, rounded to whole pixels. Both measuring
 * methods build a QFont from the LogicalFont and read it against the paint device when one is set,
 * so SetDevice has to run before the measuring it should affect. Installing hands out one static
 * measurer that lives as long as the process.
 */
#include "component/qt_font_measurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/fonts.h"

namespace corvane {

namespace {

QFont MakeFont(const LogicalFont& f) {
    QFont font(QString::fromStdString(f.face.ToUtf8()));
    // Qt takes pixel sizes above zero, hence the floor of 1; the measuring methods return nullopt
    // before a height of 0 or less gets here.
    font.setPixelSize(std::max(1, f.height));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}

}  // namespace

int QtFontMeasurer::DotsPerInch() const {
    if (device_) return device_->logicalDpiX();
    return dpi_;
}

std::optional<int> QtFontMeasurer::AverageCharWidth(const LogicalFont& f) {
    if (f.height <= 0) return std::nullopt;
    QFont font = MakeFont(f);
    QFontMetricsF fm = device_ ? QFontMetricsF(font, device_) : QFontMetricsF(font);
    return static_cast<int>(std::lround(fm.averageCharWidth()));
}

std::optional<LatinAdvances> QtFontMeasurer::MeasureLatin(const LogicalFont& f) {
    if (f.height <= 0) return std::nullopt;
    QFont font = MakeFont(f);
    if (f.width > 0) {
        // A width given: stretch the face so that its average width matches.
        QFontMetricsF plain = device_ ? QFontMetricsF(font, device_) : QFontMetricsF(font);
        const double avg = plain.averageCharWidth();
        // Guards the division. A width of 10 against an average of 8 gives a stretch of 125
        // percent.
        if (avg > 0)
            font.setStretch(
                std::clamp(static_cast<int>(std::lround(f.width * 100.0 / avg)), 1, 4000));
    }
    QFontMetricsF fm = device_ ? QFontMetricsF(font, device_) : QFontMetricsF(font);
    LatinAdvances advances{};
    // Slot 0 holds the space and slot 95 holds 0x7F.
    for (int c = 0x20; c <= 0x7F; ++c)
        advances[static_cast<std::size_t>(c - 0x20)] =
            static_cast<int>(std::lround(fm.horizontalAdvance(QChar(c))));
    return advances;
}

QtFontMeasurer& InstallQtFontMeasurer() {
    static QtFontMeasurer measurer;
    LoadFontAliases();
    SetFontMeasurer(&measurer);
    return measurer;
}

}  // namespace corvane
