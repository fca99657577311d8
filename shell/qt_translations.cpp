/*
 * Loads Qt's Chinese base catalogue into a fresh translator, which the caller gets only when the
 * load succeeded.
 */
#include "shell/qt_translations.h"

#include <QLibraryInfo>

namespace corvane {

std::unique_ptr<QTranslator> LoadQtChineseTranslations() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

}  // namespace corvane
