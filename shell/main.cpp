// corvane: the word processor. With --headless it converts or dumps documents
// without a window; otherwise it shows the main window.
#include <QApplication>
#include <optional>

#include "component/headless.h"
#include "shell/main_window.h"
#include "shell/qt_translations.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    // --help, --version and a wrong command line need no display.
    if (std::optional<int> status = corvane::HandleEarlyOptions(argc, argv)) return *status;
    if (corvane::WantsHeadless(argc, argv)) return corvane::RunHeadless(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    // Qt's own buttons and dialog labels in Chinese; English when Qt's
    // translations are not installed.
    const std::unique_ptr<QTranslator> qtTexts = corvane::LoadQtChineseTranslations();
    if (qtTexts) QApplication::installTranslator(qtTexts.get());

    corvane::ShellState state;
    corvane::MainWindow window(state);
    window.StartUp(QApplication::arguments().mid(1));
    return QApplication::exec();
}
