// Qt's own texts (the buttons of message boxes, the file dialog's labels) in
// Chinese, from Qt's translation catalogue installed with the system.
#pragma once

#include <QTranslator>
#include <memory>

namespace corvane {

// The Chinese catalogue of Qt's base texts (qtbase_zh_CN.qm in Qt's
// translations folder), or nullptr when it is not installed: the texts then
// stay in English. The caller installs it and keeps it alive.
std::unique_ptr<QTranslator> LoadQtChineseTranslations();

}  // namespace corvane
