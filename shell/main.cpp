// corvane: the word processor. With --headless it converts or dumps documents
// without a window; otherwise it shows the main window.
#include <QApplication>
#include <cstring>

#include "component/headless.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return corvane::RunHeadless(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));

    corvane::ShellState state;
    corvane::MainWindow window(state);
    window.StartUp(QApplication::arguments().mid(1));
    return QApplication::exec();
}
