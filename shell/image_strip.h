// SharedImageStrip: the one image list of the four toolbars and the menu,
// 213 images of 16 by 15 pixels on a transparent background, named by index.
// The pictures come from the desktop's icon theme where a fitting icon exists;
// every other index gets a small drawn glyph, so no image is ever blank.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <vector>

namespace corvane {

class SharedImageStrip {
public:
    static constexpr int kCount = 213;
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 15;

    SharedImageStrip();

    int count() const { return static_cast<int>(images_.size()); }
    // The image at the index; a null pixmap outside 0 .. count - 1.
    QPixmap image(int index) const;
    QIcon icon(int index) const;
    // True when the image came from the icon theme, false when it was drawn.
    bool fromTheme(int index) const;

private:
    std::vector<QPixmap> images_;
    std::vector<bool> themed_;
};

}  // namespace corvane
