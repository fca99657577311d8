// Automatic recovery copies: written for a modified document only, without
// touching its path or modified flag; offered after a window ended without
// closing; recovered as a new unsaved document; removed by a save and by a
// clean close; never taken from an instance that still runs.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTabBar>

#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

const char kModifiedQuestion[] = "文件已被修改，是否保存？";

class RecoveryTest : public ShellTest {
protected:
    int Worksheets(MainWindow& w) {
        QTabBar* tabs = w.Component()->findChild<QTabBar*>();
        return tabs ? tabs->count() : -1;
    }
    QStringList CopiesInFolder() const {
        return QDir(RecoveryFolder()).entryList({QStringLiteral("recovery-*.vwd")}, QDir::Files);
    }
    // A copy left by an instance that is gone: its document, its note and,
    // when `withLock`, the lock file of a process that has ended.
    QString LeaveCopy(const QString& name, int sheets, const QString& documentPath, bool withLock) {
        MakeDirectories(RecoveryFolder().toStdString());
        const QString base = RecoveryFolder() + "/" + name;
        const QString written = MakeDocumentFile(name.toStdString() + ".vwd", sheets);
        EXPECT_TRUE(QFile::rename(written, base + ".vwd"));
        QFile note(base + ".txt");
        EXPECT_TRUE(note.open(QIODevice::WriteOnly));
        note.write(documentPath.toUtf8() + '\n');
        note.close();
        if (withLock) {
            const pid_t child = fork();
            if (child == 0) _exit(0);
            waitpid(child, nullptr, 0);
            QFile lock(base + ".lock");
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(child) + "\ncorvane\n" +
                       QSysInfo::machineHostName().toUtf8() + "\n");
        }
        return base + ".vwd";
    }
};

TEST_F(RecoveryTest, IntervalComesFromTheSettings) {
    const struct {
        const char* value;  // nullptr: no key
        int minutes;
    } cases[] = {{nullptr, 10}, {"3", 3}, {"0", 0}, {"-5", 0}, {"99999", 1440}};
    for (const auto& c : cases) {
        WriteSettings(std::string("[Corvane]\r\n工具条1状态=1\r\n") +
                      (c.value ? std::string("AutoSaveMinutes=") + c.value + "\r\n" : ""));
        MainWindow& w = Start();
        EXPECT_EQ(w.AutoSaveMinutes(), c.minutes) << (c.value ? c.value : "none");
        EXPECT_EQ(w.AutoSaveTimer()->isActive(), c.minutes > 0);
        if (c.minutes > 0) {
            EXPECT_EQ(w.AutoSaveTimer()->interval(), c.minutes * 60 * 1000);
        }
        window_.reset();
    }
}

TEST_F(RecoveryTest, ModifiedDocumentGetsACopyThatASaveRemoves) {
    MainWindow& w = Start();
    w.AutoSaveNow();
    EXPECT_TRUE(CopiesInFolder().isEmpty()) << "an unmodified document needs no copy";

    state_.worksheet.InsertWorksheet(PlaceAtEnd);
    w.AutoSaveNow();
    const QString copy = w.RecoveryFilePath();
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(copy.startsWith(RecoveryFolder() + "/"));
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // The document is still the user's: no path, still modified.
    EXPECT_TRUE(w.Component()->IsModified());
    EXPECT_TRUE(w.Component()->DocumentPath().isEmpty());
    EXPECT_TRUE(state_.documentPath.isEmpty());
    // The copy holds the document.
    {
        ScriptedPrompter silent;
        DocumentComponent reader;
        reader.SetPrompter(&silent);
        ASSERT_TRUE(reader.OpenDocument(copy)) << silent.Log();
        EXPECT_EQ(reader.findChild<QTabBar*>()->count(), 2);
    }

    chosenFiles_.push_back(QString::fromStdString(root_.path()) + "/saved.vwd");
    w.MenuItem(QStringLiteral("保存(&S)"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "a save leaves nothing to recover";

    // Changed again and closed without saving: nothing left either.
    state_.worksheet.InsertWorksheet(PlaceAtEnd);
    w.AutoSaveNow();
    ASSERT_TRUE(QFileInfo::exists(copy));
    prompter_.Script({MsgAnswer::No});
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(CopiesInFolder().isEmpty());
}

TEST_F(RecoveryTest, LeftoverOfACrashIsOfferedAndRecoveredAsANewDocument) {
    const QString original = QString::fromStdString(root_.path()) + "/报告.vwd";
    const QString leftover = LeaveCopy("recovery-gone", 3, original, true);
    prompter_.Script({MsgAnswer::Yes});
    MainWindow& w = Start();

    ASSERT_EQ(prompter_.count(), 1u);
    const std::string question = Utf8(prompter_.messages()[0].text);
    EXPECT_NE(question.find("报告.vwd"), std::string::npos) << question;
    EXPECT_NE(question.find("是否恢复"), std::string::npos) << question;
    EXPECT_EQ(prompter_.messages()[0].buttons, MsgButtons::YesNo);

    EXPECT_EQ(Worksheets(w), 3);
    EXPECT_TRUE(w.IsDocumentModified());
    EXPECT_TRUE(state_.documentPath.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.1 "));
    EXPECT_FALSE(QFileInfo::exists(original)) << "the user's file is never written by itself";
    // The copy is this window's own now, and a second crash keeps it.
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(w.RecoveryFilePath()));

    // Saving asks for a name; the copy goes with the save.
    const QString target = QString::fromStdString(root_.path()) + "/kept.vwd";
    chosenFiles_.push_back(target);
    w.MenuItem(QStringLiteral("保存(&S)"))->trigger();
    ASSERT_EQ(dialogLog_.size(), 1);
    EXPECT_EQ(dialogLog_[0], QStringLiteral("1:保存"));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(w.IsDocumentModified());
    EXPECT_TRUE(CopiesInFolder().isEmpty());
}

TEST_F(RecoveryTest, RecoveredCopyCountsAsChangesWhenClosing) {
    LeaveCopy("recovery-nolock", 2, QString(), false);
    prompter_.Script({MsgAnswer::Yes});
    MainWindow& w = Start();
    EXPECT_NE(Utf8(prompter_.messages()[0].text).find("未保存过的新文档"), std::string::npos);
    EXPECT_EQ(Worksheets(w), 2);
    prompter_.Script({MsgAnswer::Cancel});
    EXPECT_FALSE(w.close());
    EXPECT_EQ(CountMessages(kModifiedQuestion), 1);
    prompter_.Script({MsgAnswer::No});
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(CopiesInFolder().isEmpty());
}

TEST_F(RecoveryTest, DeclinedCopyGoesToTheTrashAndIsNotOfferedAgain) {
    LeaveCopy("recovery-declined", 2, QStringLiteral("/x/a.vwd"), true);
    prompter_.Script({MsgAnswer::No});
    MainWindow& w = Start();
    EXPECT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(Worksheets(w), 1);
    EXPECT_FALSE(w.IsDocumentModified());
    EXPECT_TRUE(CopiesInFolder().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(root_.path()) +
                                  "/data/Trash/files/recovery-declined.vwd"));
    window_.reset();
    prompter_.Clear();
    Start();
    EXPECT_EQ(prompter_.count(), 0u);
}

TEST_F(RecoveryTest, CopiesOfRunningInstancesAreLeftAlone) {
    // Another instance runs and holds its lock.
    const QString live = LeaveCopy("recovery-live", 2, QString(), false);
    QLockFile lock(RecoveryFolder() + "/recovery-live.lock");
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock(0));
    MainWindow& a = Start();
    EXPECT_EQ(prompter_.count(), 0u);
    EXPECT_TRUE(QFileInfo::exists(live));

    // A second window (as a second instance would) keeps a copy of its own.
    ShellState otherState;
    auto b = std::make_unique<MainWindow>(otherState, Options());
    b->StartUp({});
    EXPECT_EQ(prompter_.count(), 0u) << "the first window's lock is held too";
    state_.worksheet.InsertWorksheet(PlaceAtEnd);
    otherState.worksheet.InsertWorksheet(PlaceAtEnd);
    otherState.worksheet.InsertWorksheet(PlaceAtEnd);
    a.AutoSaveNow();
    b->AutoSaveNow();
    ASSERT_NE(a.RecoveryFilePath(), b->RecoveryFilePath());
    EXPECT_TRUE(QFileInfo::exists(a.RecoveryFilePath()));
    EXPECT_TRUE(QFileInfo::exists(b->RecoveryFilePath()));

    // The second ends without closing its window; a third start offers its
    // copy only, neither the first window's nor the live one.
    const QString bCopy = b->RecoveryFilePath();
    b.reset();
    EXPECT_TRUE(QFileInfo::exists(bCopy));
    ShellState thirdState;
    prompter_.Script({MsgAnswer::Yes});
    auto c = std::make_unique<MainWindow>(thirdState, Options());
    c->StartUp({});
    EXPECT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(c->Component()->findChild<QTabBar*>()->count(), 3);
    EXPECT_TRUE(QFileInfo::exists(a.RecoveryFilePath()));
    EXPECT_TRUE(QFileInfo::exists(live));
    prompter_.SetDefaultAnswer(MsgAnswer::No);
    c->close();
    a.close();
}

}  // namespace
}  // namespace corvane::testing
