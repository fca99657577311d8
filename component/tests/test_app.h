// The one QApplication of the component tests, made on first use (the tests
// run under the offscreen platform).
#pragma once

#include <QApplication>

namespace corvane::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "component_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("Corvane"));
        return a;
    }();
    return *app;
}

}  // namespace corvane::test
