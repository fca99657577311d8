// Qt's own texts in Chinese when Qt's translations are installed, and the
// file dialog's first folder.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "shell/file_dialog.h"
#include "shell/qt_translations.h"
#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

// Runs `trigger`, which shows a modal dialog, and hands it to `onModal`,
// which must close it.
void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& onModal) {
    // The timer and this flag live on this stack frame and the lambda captures by reference, so
    // the timer is destroyed before what it refers to goes.
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    // `trigger` blocks inside the dialog's own event loop, which still delivers timer ticks, so
    // the check every 10 ms runs while `trigger` has not returned yet. The flag is set and the
    // timer stopped before `onModal` runs, because `onModal` may process events itself and must
    // not be entered a second time.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || handled) return;
        handled = true;
        poll.stop();
        onModal(modal);
    });
    poll.start();
    trigger();
    EXPECT_TRUE(handled) << "no modal dialog appeared";
}

class ChineseQtTexts : public ShellTest {
protected:
    void SetUp() override {
        // A null result means the translation file was not found; the skip then keeps the test
        // body from comparing Chinese texts with Qt's English ones.
        translator_ = LoadQtChineseTranslations();
        if (!translator_)
            GTEST_SKIP() << "qtbase_zh_CN.qm is not installed (qt6-translations-l10n)";
        QCoreApplication::installTranslator(translator_.get());
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there is no translator to remove.
        if (translator_) QCoreApplication::removeTranslator(translator_.get());
    }
    std::unique_ptr<QTranslator> translator_;
};

TEST_F(ChineseQtTexts, MessageBoxButtons) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示！"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(ChineseQtTexts, FileDialogOfTheFileCommands) {
    FileDialog dialog(nullptr);
    dialog.setMode(FileDialog::SaveMode);
    dialog.setTitle(QStringLiteral("另存为"));
    // Rejecting the dialog inside the callback is what ends Run, and it is also why Run is
    // expected to return false.
    WithModal([&] { EXPECT_FALSE(dialog.Run()); },
              [](QWidget* modal) {
                  auto* files = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(files, nullptr);
                  EXPECT_EQ(files->windowTitle(), QStringLiteral("另存为"));
                  auto* buttons = files->findChild<QDialogButtonBox*>();
                  ASSERT_NE(buttons, nullptr);
                  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                            QStringLiteral("取消"));
                  files->reject();
              });
}

// A home of the test's own, with or without a documents folder.
class FileDialogFolder : public ::testing::Test {
protected:
    // The initializers read the old environment before the body overwrites it. The flag is kept
    // apart because qgetenv gives an empty array both for an unset and for an empty variable.
    // XDG_CONFIG_HOME has to go as well: Qt looks there for the user's folder settings, and only
    // without it falls back to .config under HOME.
    FileDialogFolder()
        : home_("dialog_home"),
          oldHome_(qgetenv("HOME")),
          oldConfig_(qgetenv("XDG_CONFIG_HOME")),
          hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QByteArray::fromStdString(home_.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~FileDialogFolder() override {
        qputenv("HOME", oldHome_);
        if (hadConfig_) qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString Home() const { return QString::fromStdString(home_.path()); }
    ScopedTempDirectory home_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
    bool hadConfig_;
};

TEST_F(FileDialogFolder, StartsInTheDocumentsFolderThenWhereTheLastFileWas) {
    FileDialog dialog(nullptr);
    EXPECT_EQ(dialog.InitialDirectory(), Home()) << "no documents folder: the home";
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // This must hold before the next line creates the folder, or the test would write outside its
    // temporary home.
    ASSERT_TRUE(documents.startsWith(Home()));
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(dialog.InitialDirectory(), documents);
    WithModal([&] { dialog.Run(); },
              [&](QWidget* modal) {
                  auto* files = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(files, nullptr);
                  EXPECT_EQ(QDir(files->directory()).absolutePath(),
                            QDir(documents).absolutePath());
                  files->reject();
              });
    // A web address is no folder to start from.
    dialog.setFileName(QStringLiteral("http://127.0.0.1/a.vwd"));
    EXPECT_EQ(dialog.InitialDirectory(), documents);
    const QString folder = QDir::tempPath();
    // With a chooser set, Run takes its answer from the function, so no modal window has to be
    // handled here.
    dialog.setChooser(
        [&](const FileDialog&) -> std::optional<QString> { return folder + "/a.vwd"; });
    ASSERT_TRUE(dialog.Run());
    EXPECT_EQ(dialog.InitialDirectory(), folder);
}

}  // namespace
}  // namespace corvane::testing
