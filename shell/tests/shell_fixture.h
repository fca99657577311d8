// A main window with the real document component inside, its files under a
// temporary root, scripted answers for every box and dialog, and the open verb
// recorded instead of launching programs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace corvane::testing {

inline QString Q(const GbkString& text) {
    return QString::fromStdString(text.ToUtf8());
}
inline std::string Utf8(const GbkString& text) {
    return text.ToUtf8();
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : root_("shell_tests"),
          programDirectory_(QString::fromStdString(root_.path()) + "/program/") {
        MakeDirectories(programDirectory_.toStdString());
    }

    ~ShellTest() override { window_.reset(); }

    // Where the recovery copies live: $XDG_STATE_HOME of the test.
    QString StateHome() const { return QString::fromStdString(root_.path()) + "/state"; }
    QString RecoveryFolder() const { return StateHome() + "/corvane"; }

    // The shown document view inside the component (the widget keys go to).
    static QWidget* DocumentView(MainWindow& w) {
        for (QWidget* child : w.Component()->findChildren<QWidget*>(QStringLiteral("documentView")))
            if (child->isVisible()) return child;
        return nullptr;
    }

    // Where the settings file lives (the program directory is writable).
    std::string SettingsPath() const { return programDirectory_.toStdString() + "配置项.ini"; }

    void WriteSettings(const std::string& utf8Content) {
        const GbkString gbk = GbkString::FromUtf8(utf8Content);
        ASSERT_TRUE(ReplaceFile(SettingsPath(), gbk.bytes()));
    }

    std::string ReadSettings() const {
        const auto bytes = ReadWholeFile(SettingsPath(), 1 << 20);
        return bytes ? GbkString(*bytes).ToUtf8() : std::string();
    }

    // A document file under the root with plain text content.
    QString MakeTextFile(const std::string& name, const std::string& text = "正文") {
        const std::string path = root_.path() + "/" + name;
        EXPECT_TRUE(ReplaceFile(path, GbkString::FromUtf8(text).bytes()));
        return QString::fromStdString(path);
    }

    // A native document on disk with `sheets` worksheets, written by a
    // component of its own.
    QString MakeDocumentFile(const std::string& name, int sheets = 1) {
        ScriptedPrompter silent;
        DocumentComponent writer;
        writer.SetPrompter(&silent);
        for (int i = 1; i < sheets; ++i)
            writer.GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
        const QString path = QString::fromStdString(root_.path() + "/" + name);
        EXPECT_TRUE(writer.SaveDocument(path)) << silent.Log();
        return path;
    }

    ShellOptions Options() {
        ShellOptions options;
        options.programDirectory = programDirectory_;
        options.configHome = QString::fromStdString(root_.path()) + "/config";
        options.dataHome = QString::fromStdString(root_.path()) + "/data";
        options.registryRoot = QString::fromStdString(root_.path()) + "/registry";
        options.stateHome = StateHome();
        options.programPath = programDirectory_ + "corvane";
        options.prompter = &prompter_;
        options.componentPrompter = &componentPrompter_;
        options.componentDialogHost = &dialogs_;
        options.chooseFile = [this](const FileDialog& dialog) -> std::optional<QString> {
            dialogLog_ << QStringLiteral("%1:%2").arg(dialog.mode()).arg(dialog.title());
            dialogEvents_.push_back(prompter_.count());
            dialogFilters_ << dialog.filter();
            if (chosenFiles_.empty()) return std::nullopt;
            auto next = chosenFiles_.front();
            chosenFiles_.pop_front();
            return next;
        };
        options.openWithSystem = [this](const QString& target) {
            openedBySystem_ << target;
            return true;
        };
        return options;
    }

    MainWindow& Start(const QStringList& arguments = {}) {
        window_ = std::make_unique<MainWindow>(state_, Options());
        window_->StartUp(arguments);
        return *window_;
    }

    // Messages of the shell's prompter whose text is this UTF-8 text.
    int CountMessages(const std::string& text) const {
        int n = 0;
        for (const Message& m : prompter_.messages())
            if (m.text.ToUtf8() == text) ++n;
        return n;
    }

    ScopedTempDirectory root_;
    QString programDirectory_;
    ShellState state_;
    ScriptedPrompter prompter_;
    ScriptedPrompter componentPrompter_;
    ScriptedDialogHost dialogs_;
    std::deque<std::optional<QString>> chosenFiles_;
    QStringList dialogLog_;
    QStringList dialogFilters_;
    std::vector<std::size_t> dialogEvents_;  // prompter message count when a dialog ran
    QStringList openedBySystem_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace corvane::testing
