// The File menu's document commands on the real component: save and save as
// with the close check, New's two questions, Open URL's input box, the
// caption forms, the companion database's trash step, the template folder,
// and the FTP window and web documents against real servers on 127.0.0.1.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/tests/test_servers.h"
#include "shell/ftp_save_window.h"
#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

using namespace test_servers;

// The shell asks this question through prompter_, while the component asks the next one through
// componentPrompter_. The tests count them apart to see which side asked.
const char kModifiedQuestion[] = "文件已被修改，是否保存？";
const char kComponentQuestion[] = "文档已修改，是否保存？";
const char kAccessFailed[] =
    "文件无法访问，请检查您是否有此目录的访问权限或请以管理员身份运行后重试！";
// Three spaces end this prefix and the path follows directly. It also stands alone after a failed
// open or save, which tells that state from a new document's caption with its single trailing
// space.
const QString kWithPath = QStringLiteral("Corvane V1.1   ");

// A file that cannot be read yields "<missing>", so comparing it with a real document fails the
// expectation and names the cause in the output.
std::string Bytes(const QString& path) {
    return ReadWholeFile(path.toStdString(), 64 << 20).value_or("<missing>");
}

// Runs `trigger`, which shows a modal window, and hands that window to
// `onModal` once it is up; `onModal` must close it.
void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& onModal) {
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    // The tick arrives through the event loop that the modal window runs inside `trigger`.
    // Stopping the timer first keeps a callback that processes events, such as one sending clicks,
    // from being started again for the same window.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || handled) return;
        handled = true;
        poll.stop();
        onModal(modal);
    });
    poll.start();
    trigger();
    EXPECT_TRUE(handled) << "no modal window appeared";
}

// Adding a worksheet through the shared state changes the component's document without any key or
// mouse input. The callers rely on the modified flag, since saving and closing behave differently
// without it.
void MakeModified(ShellState& state, MainWindow& w) {
    state.worksheet.InsertWorksheet(PlaceAtEnd);
    ASSERT_TRUE(w.Component()->IsModified());
}

// The menu item and the toolbar button are both triggered, as both must end without a dialog, a
// question or a path.
TEST_F(ShellTest, SaveOfAnUnchangedNewDocumentDoesNothing) {
    MainWindow& w = Start();
    w.MenuItem(QStringLiteral("保存(&S)"))->trigger();
    w.Button(0, 2)->trigger();
    EXPECT_TRUE(dialogLog_.isEmpty());
    EXPECT_EQ(prompter_.count(), 0u);
    EXPECT_EQ(componentPrompter_.count(), 0u);
    EXPECT_TRUE(state_.documentPath.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.2 Beta "));
    // The dialog was still set up for saving.
    EXPECT_EQ(w.Dialog().mode(), FileDialog::SaveMode);
    EXPECT_EQ(w.Dialog().title(), QStringLiteral("保存"));
    // The part before the bar is the text shown, and the part after it lists the patterns,
    // separated by semicolons.
    EXPECT_EQ(w.Dialog().filter(),
              QStringLiteral("Corvane（*.vwd;*.rtf;*.txt）|*.vwd;*.rtf;*.txt"));
    EXPECT_EQ(w.Dialog().defaultExtension(), QStringLiteral(".vwd"));
}

// Follows one document through two names: a.vwd is opened and changed, b.vwd is written as a copy,
// and the later save on closing must go to b.vwd and leave a.vwd untouched.
TEST_F(ShellTest, SaveAsWritesACopySoClosingAsksAndYesSavesToTheNewName) {
    const QString a = MakeDocumentFile("a.vwd");
    // Taken before the window opens the file, so the comparison at the end shows that neither save
    // wrote to it.
    const std::string original = Bytes(a);
    MainWindow& w = Start({a});
    MakeModified(state_, w);

    const QString b = QString::fromStdString(root_.path()) + "/b.vwd";
    // The queued name answers the next file dialog in place of a user. Each dialog shown leaves an
    // entry in dialogLog_, which is how the tests tell a silent save from one that asked.
    chosenFiles_.push_back(b);
    w.MenuItem(QStringLiteral("另存为(&A)..."))->trigger();
    EXPECT_EQ(dialogLog_, QStringList{"1:另存为"});
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(state_.documentPath, b);
    EXPECT_EQ(w.Dialog().fileName(), b);
    EXPECT_EQ(w.windowTitle(), kWithPath + b);
    // Only a copy was written: the document still counts as modified.
    EXPECT_TRUE(w.Component()->IsModified());

    // One more change, then close: the question, and Yes saves to b without
    // a dialog.
    state_.worksheet.InsertWorksheet(PlaceAtEnd);
    // The answer must be queued before close(), which asks its question before it returns.
    prompter_.Script({MsgAnswer::Yes});
    EXPECT_TRUE(w.close());
    EXPECT_EQ(CountMessages(kModifiedQuestion), 1);
    // Still the single entry from Save As: the closing save already had a name.
    EXPECT_EQ(dialogLog_.size(), 1);
    EXPECT_FALSE(w.Component()->IsModified());
    // A fresh copy of the document in memory is the reference for b.vwd. The two match only if the
    // closing save also wrote the second worksheet, which was added after Save As.
    const QString check = QString::fromStdString(root_.path()) + "/check.vwd";
    ASSERT_TRUE(w.Component()->SaveDocumentCopy(check));
    EXPECT_EQ(Bytes(b), Bytes(check));
    EXPECT_EQ(Bytes(a), original);
}

// The action is hidden but can still be triggered. Unlike closing the window with changes, it
// saves without a question, and needs no dialog because the document has a path.
TEST_F(ShellTest, HiddenCloseButtonSavesThenEnds) {
    const QString a = MakeDocumentFile("a.vwd");
    MainWindow& w = Start({a});
    w.show();
    QAction* button = w.Button(0, 3);
    EXPECT_EQ(button->toolTip(), QStringLiteral("关闭"));
    // The window is shown by now, so the action is hidden for its own sake and not because of its
    // parent.
    EXPECT_FALSE(button->isVisible());
    MakeModified(state_, w);
    button->trigger();
    EXPECT_FALSE(w.Component()->IsModified());
    EXPECT_TRUE(dialogLog_.isEmpty());
    EXPECT_EQ(prompter_.count(), 0u);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ShellTest, FailedSaveAsWarnsAndKeepsTheOldName) {
    const QString a = MakeDocumentFile("a.vwd");
    MainWindow& w = Start({a});
    MakeModified(state_, w);
    // The parent folder does not exist, so the write fails whatever rights the user running the
    // test has.
    chosenFiles_.push_back(QStringLiteral("/nonexistent-folder/b.vwd"));
    w.MenuItem(QStringLiteral("另存为(&A)..."))->trigger();
    EXPECT_EQ(CountMessages(kAccessFailed), 1);
    EXPECT_EQ(Utf8(prompter_.last().caption), "提示！");
    EXPECT_EQ(prompter_.last().icon, MsgIcon::Warning);
    // The path, the dialog's file name and the caption must all still agree on the old name,
    // otherwise a later Save would go to a file that was never written.
    EXPECT_EQ(state_.documentPath, a);
    EXPECT_EQ(w.Dialog().fileName(), a);
    EXPECT_EQ(w.windowTitle(), kWithPath + a);
    EXPECT_TRUE(w.Component()->IsModified());

    // A cancelled dialog changes nothing and shows nothing.
    prompter_.Clear();
    // An empty optional stands for a dialog the user cancelled.
    chosenFiles_.push_back(std::nullopt);
    w.MenuItem(QStringLiteral("另存为(&A)..."))->trigger();
    EXPECT_EQ(prompter_.count(), 0u);
    EXPECT_EQ(state_.documentPath, a);
}

// The database name comes from the target document's name with the other extension, so saving as
// b.vwd concerns b.vdb. The file already there is moved, not overwritten or deleted.
TEST_F(ShellTest, SaveAsOntoANameWithADatabaseMovesThatDatabaseToTheTrash) {
    const QString a = MakeDocumentFile("a.vwd");
    const std::string root = root_.path();
    ASSERT_TRUE(ReplaceFile(root + "/b.vdb", "stale database"));
    ASSERT_TRUE(ReplaceFile(root + "/c.vdb", "kept database"));
    MainWindow& w = Start({a});

    chosenFiles_.push_back(QString::fromStdString(root + "/b.vwd"));
    w.MenuItem(QStringLiteral("另存为(&A)..."))->trigger();
    EXPECT_FALSE(FileExists(root + "/b.vdb"));
    EXPECT_EQ(ReadWholeFile(root + "/data/Trash/files/b.vdb", 100).value_or(""), "stale database");
    // The desktop trash keeps the moved file under files and a record of its origin under info.
    // The Path line is what lets a file manager restore it to its old place.
    const std::string info =
        ReadWholeFile(root + "/data/Trash/info/b.vdb.trashinfo", 4096).value_or("");
    EXPECT_NE(info.find("Path=" + root + "/b.vdb\n"), std::string::npos) << info;
    // Save As changes the document's name but leaves the open database at a.vdb.
    EXPECT_EQ(state_.database.path, QString::fromStdString(root + "/a.vdb"));

    // A document without a path has no database to copy: nothing is moved.
    prompter_.Script({MsgAnswer::No});
    componentPrompter_.Script({MsgAnswer::No});
    // New drops the path, and with it the database, before the second Save As. That is the only
    // difference from the first half, and it leaves c.vdb where it is.
    w.MenuItem(QStringLiteral("新建(&N)..."))->trigger();
    chosenFiles_.push_back(QString::fromStdString(root + "/c.vwd"));
    w.MenuItem(QStringLiteral("另存为(&A)..."))->trigger();
    EXPECT_EQ(ReadWholeFile(root + "/c.vdb", 100).value_or(""), "kept database");
}

TEST_F(ShellTest, NewAfterNoIsAskedOnceOnly) {
    const QString a = MakeDocumentFile("a.vwd");
    MainWindow& w = Start({a});
    MakeModified(state_, w);
    // Set before New so that the 100% expected below is looked for after the zoom box has been
    // used.
    w.ZoomBox()->setCurrentIndex(0);
    prompter_.Script({MsgAnswer::No});
    // An answer is queued for the component too, although none should be needed. If it did ask,
    // the question would be answered and show up in the count below.
    componentPrompter_.Script({MsgAnswer::No});
    w.Button(0, 0)->trigger();
    EXPECT_EQ(CountMessages(kModifiedQuestion), 1);
    // The No is recorded in the shared state as 1.
    EXPECT_EQ(state_.MayCloseAnswer, 1);
    // The shell's answer stands for the component's question.
    EXPECT_EQ(componentPrompter_.count(), 0u) << componentPrompter_.Log();
    EXPECT_EQ(CountMessages(kComponentQuestion), 0);
    EXPECT_FALSE(w.Component()->IsModified());
    EXPECT_TRUE(state_.documentPath.isEmpty());
    EXPECT_TRUE(w.Dialog().fileName().isEmpty());
    EXPECT_TRUE(w.Component()->DocumentPath().isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.1 "));
    // Database controls off: 100% and every database control disabled.
    EXPECT_EQ(w.ZoomBox()->currentText(), QStringLiteral("100%"));
    EXPECT_FALSE(w.RecordNumberBox()->isEnabled());
    for (int button : {22, 23, 28, 29, 30, 31, 32, 34})
        EXPECT_FALSE(w.Button(2, button)->isEnabled()) << button;
    EXPECT_FALSE(w.MenuItem(QStringLiteral("首记录(&P)"))->isEnabled());

    // Cancel in the shell's question stops New.
    MakeModified(state_, w);
    // The document is modified again by now, so the shell asks first. Cancel must end the command
    // there: the component is not asked and the changes survive.
    prompter_.Script({MsgAnswer::Cancel});
    w.Button(0, 0)->trigger();
    EXPECT_EQ(componentPrompter_.count(), 0u);
    EXPECT_TRUE(w.Component()->IsModified());
}

// Walks one window through its captions in order: start, opened file, new document, failed open,
// first save and failed save. Each step starts from the state the one before it left, so the order
// matters.
TEST_F(ShellTest, CaptionForms) {
    const QString a = MakeDocumentFile("a.vwd");
    MainWindow& w = Start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.2 Beta "));
    ASSERT_TRUE(w.OpenDocumentPath(a));
    EXPECT_EQ(w.windowTitle(), kWithPath + a);
    w.NewDocument();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.1 "));
    // This failure shows the access message once, which is the first of the two counted further
    // down. It also clears the path, so the save that follows has to ask for a name.
    EXPECT_FALSE(w.OpenDocumentPath(QString::fromStdString(root_.path()) + "/missing.vwd"));
    EXPECT_EQ(w.windowTitle(), kWithPath);
    EXPECT_TRUE(state_.documentPath.isEmpty());
    EXPECT_TRUE(w.Dialog().fileName().isEmpty());

    MakeModified(state_, w);
    const QString saved = QString::fromStdString(root_.path()) + "/saved.vwd";
    chosenFiles_.push_back(saved);
    // The path is empty at this point, so the save goes through the dialog and takes the queued
    // name.
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(w.windowTitle(), kWithPath + saved);
    EXPECT_EQ(w.Dialog().fileName(), saved);

    // A save that cannot write forgets the path, so the next Save asks.
    MakeModified(state_, w);
    ASSERT_TRUE(QFile::remove(saved));
    // A folder cannot be replaced by a file of the same name, so the save fails even for a user
    // who may write everywhere.
    ASSERT_TRUE(QDir().mkdir(saved));  // a folder where the file was
    EXPECT_FALSE(w.SaveCommand());
    EXPECT_EQ(w.windowTitle(), kWithPath);
    EXPECT_TRUE(state_.documentPath.isEmpty());
    // One message is from the missing file opened earlier and one from this save.
    EXPECT_EQ(CountMessages(kAccessFailed), 2);
    chosenFiles_.push_back(std::nullopt);
    EXPECT_FALSE(w.SaveCommand());
    // The first dialog gave the name for the saved file and the second is the one just cancelled.
    // The failed save in between showed none, because it still had a path.
    EXPECT_EQ(dialogLog_.size(), 2);
}

// The box is run twice, once with an empty clipboard and rejected, once with a path and accepted,
// so that both the starting text and the result of each button are checked.
TEST_F(ShellTest, OpenUrlBoxStartsWithTheClipboardText) {
    const QString a = MakeDocumentFile("a.vwd");
    MainWindow& w = Start();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The clipboard is shared by the whole process, so text left by an earlier test would
    // otherwise appear in the box.
    clipboard->clear();
    WithModal([&] { w.MenuItem(QStringLiteral("打开(URL)..."))->trigger(); },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QInputDialog*>(modal);
                  ASSERT_NE(box, nullptr);
                  EXPECT_EQ(box->windowTitle(), QStringLiteral("打开URL"));
                  EXPECT_EQ(box->labelText(),
                            QStringLiteral("请输入全球广域网地址(URL)或指定您要打开的本地文件"));
                  EXPECT_TRUE(box->textValue().isEmpty());
                  box->reject();
              });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane V1.2 Beta "));

    // A plain local path is enough here. It is accepted unchanged and opens the document directly,
    // without the file dialog.
    clipboard->setText(a);
    WithModal([&] { w.MenuItem(QStringLiteral("打开(URL)..."))->trigger(); },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QInputDialog*>(modal);
                  ASSERT_NE(box, nullptr);
                  EXPECT_EQ(box->textValue(), a);
                  box->accept();
              });
    EXPECT_EQ(state_.documentPath, a);
    EXPECT_EQ(w.windowTitle(), kWithPath + a);
    EXPECT_TRUE(dialogLog_.isEmpty());
}

TEST_F(ShellTest, TemplateFolderAndProtectionCommands) {
    MainWindow& w = Start();
    w.MenuItem(QStringLiteral("打开模板"))->trigger();
    EXPECT_EQ(openedBySystem_, QStringList{programDirectory_ + "模板"});
    // The password items warn first when the component offers their
    // dialogs; while it has none they are greyed and ask nothing.
    const struct {
        // Two items share one command number, so the component enables or disables them together.
        const char* item;
        int command;
    } protection[] = {{"设置文档密码(&M)...", 33186},
                      {"保护文档(&M)...", 33078},
                      {"设置当前工作表密码(&W)...", 33186}};
    for (const auto& p : protection) {
        prompter_.Clear();
        QAction* item = w.MenuItem(QString::fromUtf8(p.item));
        // The items are only compared with the component after a refresh, since their enabled
        // state is set by it.
        w.RefreshCommandStates();
        const bool offered = w.Component()->IsCommandEnabled(p.command);
        EXPECT_EQ(item->isEnabled(), offered) << p.item;
        // Triggered in both cases: a disabled action ignores the call, which the zero count
        // confirms, while an enabled one has to warn.
        item->trigger();
        if (!offered) {
            EXPECT_EQ(prompter_.count(), 0u) << p.item;
            continue;
        }
        // More messages may follow, so only the first is checked. Its place at index 0 shows that
        // the warning comes before anything else.
        ASSERT_GE(prompter_.count(), 1u) << p.item;
        EXPECT_EQ(Utf8(prompter_.messages()[0].text), "注意：密码忘记将无法找回，请牢记您的密码！");
        EXPECT_EQ(Utf8(prompter_.messages()[0].caption), "注意！");
    }
}

// The FTP window and web documents, with a web server and an FTP server of
// the test's own.
class ShellNetworkTest : public ShellTest {
protected:
    // The servers are started once for the whole suite and shared by its tests. Ownership passes
    // to the static pointers through release(), and TearDownTestSuite deletes them.
    static void SetUpTestSuite() {
        serverRoot_ = new ScopedTempDirectory("shell-net");
        for (const char* d : {"http", "ftp", "tmp"})
            MakeDirectories(JoinPath(serverRoot_->path(), d));
        // Keeps requests to the local servers from going through a proxy set in the environment.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        http_ = StartHttpServer(JoinPath(serverRoot_->path(), "http"),
                                JoinPath(serverRoot_->path(), "http.log"))
                    .release();
        ftp_ = StartFtpServer(JoinPath(serverRoot_->path(), "ftp"), "writer", "pass word",
                              JoinPath(serverRoot_->path(), "ftp.log"))
                   .release();
    }
    static void TearDownTestSuite() {
        // The servers go before the directory, because they serve their files from it and keep
        // their logs in it.
        delete ftp_;
        delete http_;
        delete serverRoot_;
        ftp_ = http_ = nullptr;
        serverRoot_ = nullptr;
    }
    void SetUp() override {
        // A server that could not start reports why in error(), and the tests are then skipped
        // with that text instead of failing.
        for (ServerProcess* server : {http_, ftp_})
            if (!server->error().empty()) GTEST_SKIP() << "test server: " << server->error();
    }
    static std::string ServerPath(const std::string& rel) {
        return JoinPath(serverRoot_->path(), rel);
    }

    static ScopedTempDirectory* serverRoot_;
    static ServerProcess* http_;
    static ServerProcess* ftp_;
};

ScopedTempDirectory* ShellNetworkTest::serverRoot_ = nullptr;
ServerProcess* ShellNetworkTest::http_ = nullptr;
ServerProcess* ShellNetworkTest::ftp_ = nullptr;

// Everything inside the callback happens while the menu command is still waiting for the window. A
// refused and an accepted login are tried in the same window, as it closes only on Cancel.
TEST_F(ShellNetworkTest, FtpWindowUploadsAndStaysOpenUntilCancel) {
    MainWindow& w = Start();
    MakeModified(state_, w);
    const std::string uploaded = ServerPath("ftp/up.vwd");
    WithModal([&] { w.MenuItem(QStringLiteral("保存到FTP"))->trigger(); },
              [&](QWidget* modal) {
                  auto* window = qobject_cast<FtpSaveWindow*>(modal);
                  ASSERT_NE(window, nullptr);
                  EXPECT_EQ(window->windowTitle(), QStringLiteral("保存FTP"));
                  EXPECT_EQ(window->size(), QSize(313, 219));
                  QStringList labels;
                  for (QLabel* label : window->findChildren<QLabel*>()) labels << label->text();
                  // The whole list is compared, so an additional label or a changed order fails as
                  // well.
                  EXPECT_EQ(labels, (QStringList{"服务器：", "用户名：", "密码：", "文件名："}));
                  EXPECT_TRUE(window->ServerBox()->text().isEmpty());
                  EXPECT_EQ(window->UserBox()->text(), QStringLiteral("anonymous"));
                  EXPECT_TRUE(window->PasswordBox()->text().isEmpty());
                  EXPECT_EQ(window->PasswordBox()->echoMode(), QLineEdit::Password);
                  EXPECT_TRUE(window->FileNameBox()->text().isEmpty());
                  EXPECT_EQ(window->ConfirmButton()->text(), QStringLiteral("确认"));
                  EXPECT_EQ(window->CancelButton()->text(), QStringLiteral("取消"));

                  // The host and the port go into the one server box together.
                  QTest::keyClicks(window->ServerBox(),
                                   QString::fromStdString(ftp_->HostAndPort()));
                  // The box already holds "anonymous". setText replaces it, while typed keys would
                  // be added to the text.
                  window->UserBox()->setText(QStringLiteral("writer"));
                  QTest::keyClicks(window->PasswordBox(), QStringLiteral("wrong"));
                  QTest::keyClicks(window->FileNameBox(), QStringLiteral("up.vwd"));
                  // A refused login: the component says so, the window stays.
                  QTest::mouseClick(window->ConfirmButton(), Qt::LeftButton);
                  EXPECT_EQ(componentPrompter_.count(), 1u);
                  EXPECT_FALSE(FileExists(uploaded));
                  EXPECT_TRUE(window->isVisible());

                  // Replaces the wrong password for the second try; the other boxes keep what was
                  // entered.
                  window->PasswordBox()->setText(QStringLiteral("pass word"));
                  QTest::mouseClick(window->ConfirmButton(), Qt::LeftButton);
                  // Still the one message from the refused login, so a successful upload reports
                  // nothing.
                  EXPECT_EQ(componentPrompter_.count(), 1u) << componentPrompter_.Log();
                  EXPECT_TRUE(FileExists(uploaded));
                  EXPECT_TRUE(window->isVisible());
                  // Closing the window ends its event loop and lets the menu command return.
                  QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
              });
    EXPECT_EQ(prompter_.count(), 0u);
    // The uploaded bytes must equal a copy written locally from the same document, which shows
    // that the unsaved worksheet was sent too.
    const QString check = QString::fromStdString(root_.path()) + "/check.vwd";
    ASSERT_TRUE(w.Component()->SaveDocumentCopy(check));
    EXPECT_EQ(Bytes(QString::fromStdString(uploaded)), Bytes(check));
    // The upload does not make the document a file of its own.
    EXPECT_TRUE(state_.documentPath.isEmpty());
}

TEST_F(ShellNetworkTest, WebDocumentOpensUnderItsAddressAndSavesUnderANewName) {
    const QString local = MakeDocumentFile("web.vwd", 2);
    // The server's folder outlives a single test, so a file left there by an earlier run of this
    // test is overwritten.
    std::filesystem::copy_file(local.toStdString(), ServerPath("http/web.vwd"),
                               std::filesystem::copy_options::overwrite_existing);
    // The scheme is in capitals to check that it is recognised in that form, and that the path and
    // caption keep the address as it was given.
    const QString address = QString::fromStdString("HTTP://" + http_->HostAndPort() + "/web.vwd");
    MainWindow& w = Start({address});
    EXPECT_EQ(state_.documentPath, address);
    EXPECT_EQ(w.windowTitle(), kWithPath + address);
    EXPECT_EQ(componentPrompter_.count(), 0u) << componentPrompter_.Log();

    // There is no file to write back to: Save asks for a name.
    MakeModified(state_, w);
    const QString saved = QString::fromStdString(root_.path()) + "/from-web.vwd";
    // The save must use this name and not the address, even though documentPath is not empty.
    chosenFiles_.push_back(saved);
    EXPECT_TRUE(w.SaveCommand());
    EXPECT_EQ(dialogLog_, QStringList{"1:保存"});
    EXPECT_EQ(state_.documentPath, saved);
    EXPECT_TRUE(QFileInfo::exists(saved));

    // A missing remote document: the component's message, then the shell's.
    EXPECT_FALSE(w.OpenDocumentPath(
        QString::fromStdString("http://" + http_->HostAndPort() + "/missing.vwd")));
    EXPECT_EQ(componentPrompter_.count(), 1u);
    EXPECT_EQ(CountMessages(kAccessFailed), 1);
    // The failed open leaves the component with the document it had, still under its saved name.
    EXPECT_EQ(w.Component()->DocumentPath(), saved);
}

}  // namespace
}  // namespace corvane::testing
