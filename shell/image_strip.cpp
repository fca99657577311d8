/*
 * Prepares all toolbar pictures once, in the constructor, and afterwards only hands them out by
 * index. Each slot first gets a glyph of its own number; then each table entry replaces its slot
 * with a theme icon or, failing that, with the entry's glyph. The icon theme must be settled
 * before the table is walked, because the pictures are not fetched again later. Two vectors of
 * equal length hold the results: the images and whether each came from the theme.
 */
#include "shell/image_strip.h"

#include <QFont>
#include <QPainter>
#include <QStandardPaths>

namespace corvane {

namespace {

// Freedesktop icon names tried in order for an index, then the glyph drawn
// when the theme has none of them. Indexes without an entry get their number.
struct StripEntry {
    // Used directly as a position in the image vector, so it must lie within 0 to kCount - 1.
    int index;
    // Names not given are null pointers, which end the search; an entry with {} goes straight to
    // its glyph.
    const char* names[3];
    const char* glyph;
};

// The order of the entries does not matter as long as no index appears twice; a second entry would
// overwrite the picture of the first.
const StripEntry kEntries[] = {
    // Standard toolbar.
    {158, {"document-new"}, "新"},
    {159, {"document-open"}, "开"},
    {160, {"document-save"}, "存"},
    {20, {"window-close", "application-exit"}, "关"},
    {108, {"mail-message-new", "mail-send"}, "@"},
    {109, {"document-print-preview"}, "览"},
    {110, {"document-print"}, "印"},
    {111, {"edit-find"}, "查"},
    {112, {"edit-cut"}, "剪"},
    {113, {"edit-copy"}, "复"},
    {114, {"edit-paste"}, "贴"},
    {115, {"edit-undo"}, "撤"},
    {116, {"edit-redo"}, "恢"},
    {117, {"insert-text"}, "文"},
    {118, {"x-office-spreadsheet", "view-grid"}, "表"},
    {119, {"insert-image"}, "图"},
    {120, {"x-office-presentation", "applications-office"}, "▥"},
    {121, {"accessories-character-map"}, "Ω"},
    {16, {"view-fullscreen"}, "全"},
    {122, {"view-fullscreen"}, "全"},
    {123, {"view-dual"}, "⇔"},
    {124, {"view-paged"}, "⇕"},
    {125, {"system-file-manager", "folder"}, "库"},
    {126, {"view-grid"}, "表"},
    {127, {"applications-graphics"}, "绘"},
    {128, {"view-refresh"}, "刷"},
    // Text format toolbar.
    {177, {"format-text-bold"}, "B"},
    {178, {"format-text-italic"}, "I"},
    {179, {"format-text-underline"}, "U"},
    {180, {}, "底"},
    {181, {"preferences-color", "color-select"}, "色"},
    {182, {"format-justify-left"}, "左"},
    {183, {"format-justify-center"}, "中"},
    {184, {"format-justify-right"}, "右"},
    {185, {"format-justify-fill"}, "均"},
    {186, {}, "全"},
    {187, {"format-indent-more"}, "缩"},
    {188, {"zoom-in", "value-increase"}, "A+"},
    {189, {"zoom-out", "value-decrease"}, "A-"},
    {190, {}, "x²"},
    {191, {}, "x₂"},
    {197, {"changes-prevent", "system-lock-screen"}, "锁"},
    // Align/database toolbar.
    {82, {}, "⊢"},
    {83, {}, "⊣"},
    {84, {}, "⊤"},
    {85, {}, "⊥"},
    {86, {}, "≡"},
    {87, {}, "‖"},
    {88, {}, "↔"},
    {89, {}, "↕"},
    {90, {}, "宽"},
    {91, {}, "高"},
    {92, {}, "大"},
    {93, {"go-top"}, "顶"},
    {94, {"go-bottom"}, "底"},
    {95, {"go-up"}, "上"},
    {96, {"go-down"}, "下"},
    {166, {"x-office-address-book", "drive-harddisk"}, "库"},
    {167, {}, "名"},
    {168, {"go-first"}, "|◀"},
    {169, {"go-previous"}, "◀"},
    {170, {"go-next"}, "▶"},
    {171, {"go-last"}, "▶|"},
    {172, {"list-add"}, "+"},
    {173, {"document-save-as"}, "存"},
    {174, {"list-remove", "edit-delete"}, "-"},
    {175, {"document-properties"}, "览"},
    {176, {"edit-find-replace", "system-search"}, "查"},
    // Table toolbar.
    {40, {"document-edit"}, "画"},
    {41, {"edit-clear"}, "擦"},
    {43, {}, "合"},
    {44, {}, "分"},
    {45, {}, "⊟"},
    {46, {}, "⊞"},
    {47, {}, "◫"},
    {48, {}, "⊞"},
    {49, {}, "行↑"},
    {50, {}, "行↓"},
    {51, {}, "删行"},
    {52, {}, "列←"},
    {53, {}, "列→"},
    {54, {}, "删列"},
    {55, {"go-top"}, "⊤"},
    {56, {}, "≡"},
    {57, {"go-bottom"}, "⊥"},
    {58, {}, "等高"},
    {59, {}, "等宽"},
    {64, {"accessories-calculator"}, "="},
    {65, {"preferences-desktop-theme"}, "样"},
};

// The theme's icon by name, trying the symbolic variant the theme may carry
// at small sizes; null when the theme has neither.
QPixmap ThemePixmap(const char* name) {
    // The plain name goes first. For "go-up" the second try is "go-up-symbolic", made also when
    // the plain icon exists but yields no pixmap.
    for (const QString& candidate :
         {QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("-symbolic")}) {
        if (!QIcon::hasThemeIcon(candidate)) continue;
        const QPixmap pm = QIcon::fromTheme(candidate).pixmap(
            QSize(SharedImageStrip::kHeight, SharedImageStrip::kHeight));
        if (!pm.isNull()) return pm;
    }
    return {};
}

// A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
QPixmap BlankImage() {
    QPixmap pm(SharedImageStrip::kWidth, SharedImageStrip::kHeight);
    pm.fill(Qt::transparent);
    return pm;
}

// Scales the source to fit 16 by 15 without distortion and puts it in the middle. A 32 by 16
// picture shrinks to 16 by 8 and is drawn at x = 0, y = (15 - 8) / 2 = 3.
QPixmap Centred(const QPixmap& source) {
    QPixmap pm = BlankImage();
    QPainter p(&pm);
    const QPixmap scaled = source.scaled(SharedImageStrip::kWidth, SharedImageStrip::kHeight,
                                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((pm.width() - scaled.width()) / 2, (pm.height() - scaled.height()) / 2, scaled);
    return pm;
}

// A short text in a light frame: the picture of an index the theme cannot serve.
QPixmap Glyph(const QString& text) {
    QPixmap pm = BlankImage();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(0x70, 0x80, 0xA0));
    p.setBrush(QColor(0xF4, 0xF6, 0xFA));
    // The half-pixel inset puts the one-pixel outline on pixel centres, from 0.5 to 15.5 across,
    // so it stays sharp and inside the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, pm.width() - 1.0, pm.height() - 1.0), 2, 2);
    QFont font;
    // One character gets 11 pixels; longer texts such as "A+", "删行" or the number "158" get 7 to
    // fit the width.
    font.setPixelSize(text.size() > 1 ? 7 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x30, 0x60));
    p.drawText(QRect(0, 0, pm.width(), pm.height()), Qt::AlignCenter, text);
    return pm;
}

}  // namespace

// Needs a running QGuiApplication, as QPixmap does. Where the fallback theme is chosen, the choice
// holds for the whole program, since Qt keeps one icon theme name for all icons.
SharedImageStrip::SharedImageStrip() {
    // Without a desktop session (and on the offscreen platform) Qt knows no
    // theme; the program's pictures come from the installed Adwaita theme.
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(QStringLiteral("document-new"))) {
        // The paths already known stay in front, and folders are added only once.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(dir)) paths << dir;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    images_.resize(kCount);
    themed_.assign(kCount, false);
    // The placeholders guarantee a picture for the indexes that the table leaves out; index 0, for
    // example, shows "0".
    for (int i = 0; i < kCount; ++i) images_[i] = Glyph(QString::number(i));
    for (const StripEntry& entry : kEntries) {
        QPixmap pm;
        for (const char* name : entry.names) {
            // At the first missing name `pm` is still null, which leads to the glyph below.
            if (name == nullptr) break;
            pm = ThemePixmap(name);
            // The first name that yields a picture wins: index 20 tries "window-close" and turns
            // to "application-exit" only if that gives nothing.
            if (!pm.isNull()) break;
        }
        if (!pm.isNull()) {
            // The flag is set together with the picture, so fromTheme always matches what image
            // returns.
            images_[entry.index] = Centred(pm);
            themed_[entry.index] = true;
        } else {
            images_[entry.index] = Glyph(QString::fromUtf8(entry.glyph));
        }
    }
}

QPixmap SharedImageStrip::image(int index) const {
    if (index < 0 || index >= count()) return {};
    return images_[index];
}

// An index out of range gives an empty icon, so a button or menu item can take the result without
// a check of its own.
QIcon SharedImageStrip::icon(int index) const {
    const QPixmap pm = image(index);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// The range tests come first and keep the vector from being read outside its bounds; an index out
// of range answers false.
bool SharedImageStrip::fromTheme(int index) const {
    return index >= 0 && index < count() && themed_[index];
}

}  // namespace corvane
