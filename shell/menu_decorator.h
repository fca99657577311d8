// MenuDecorator: puts the pictures of the shared image strip beside the menu
// items that have a toolbar twin, so menu and toolbar show the same picture.
#pragma once

#include <QAction>
#include <QObject>
#include <utility>
#include <vector>

#include "shell/image_strip.h"

namespace corvane {

class MenuDecorator : public QObject {
public:
    explicit MenuDecorator(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("MenuDecorator"));
    }
    // Remembers which item shows which image of the strip.
    void Add(QAction* item, int image) { items_.emplace_back(item, image); }
    // Gives the strip to the menu: every remembered item receives its image.
    void SetImageStrip(const SharedImageStrip& strip) {
        for (auto& [item, image] : items_) item->setIcon(strip.icon(image));
    }

private:
    std::vector<std::pair<QAction*, int>> items_;
};

}  // namespace corvane
