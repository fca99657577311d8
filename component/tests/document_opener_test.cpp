// What the open dispatcher refuses and why, on real files and real servers on
// 127.0.0.1: FIFOs and oversized files (local and downloaded), downloads that
// trickle, the open password's messages, and the progress dialog whose Cancel
// stops a download that takes long.
#include "component/document_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/tests/headless_run.h"
#include "component/tests/test_app.h"
#include "document/native_file.h"
#include "document/vorel_data.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "platform/tests/test_servers.h"

namespace corvane {
namespace {

using namespace test_servers;
namespace fs = std::filesystem;

// With the error code overload a directory that cannot be opened gives an empty list instead of an
// exception.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

// The scratch directory, the locked file and the HTTP server are made once and shared by the
// tests, while the document and the opener are new for each. Files a test adds stay for the later
// ones, so names must not repeat: mkfifo fails on an existing path.
class DocumentOpenerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::App();
        root_ = new ScopedTempDirectory("component-opener");
        for (const char* d : {"http", "tmp", "local"}) MakeDirectories(Path(d));
        // A null pointer records that TMPDIR was not set at all, so the teardown can remove the
        // variable again instead of leaving it empty.
        if (const char* t = std::getenv("TMPDIR")) savedTmpdir_ = new std::string(t);
        // Temporary files now land in a directory that belongs to the suite, which is what lets
        // the tests prove that a stopped download left nothing behind.
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        // A proxy configured on the machine would otherwise receive the requests meant for the
        // local servers.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // 1 MiB and a byte: past a limit of 1 MB.
        const std::string big((1 << 20) + 1, 'x');
        ASSERT_TRUE(ReplaceFile(Path("http/big.txt"), big));
        ASSERT_TRUE(ReplaceFile(Path("local/big.txt"), big));
        {
            // The prompter is declared before the component that points to it, so it is destroyed
            // after it.
            ScriptedPrompter silent;
            DocumentComponent writer;
            writer.SetPrompter(&silent);
            // The password is set on the document before it is saved, which makes the written file
            // one that asks for a password on opening.
            writer.Private()->document.OpenPassword = Gbk("secret");
            writer.Private()->document.SetModified(true);
            writer.SaveDocument(QString::fromStdString(Path("local/locked.vwd")));
        }
        // The fixture takes over ownership through release, so the teardown has to delete the
        // server. It does so before it removes the directory the server reads from.
        http_ = StartHttpServer(Path("http"), Path("http.log")).release();
    }
    static void TearDownTestSuite() {
        delete http_;
        http_ = nullptr;
        if (savedTmpdir_)
            setenv("TMPDIR", savedTmpdir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        delete savedTmpdir_;
        savedTmpdir_ = nullptr;
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        // The services hold pointers to fixture members, and the document and the readers share
        // them. A setting written to the profile by a test therefore reaches the opener without
        // another installation.
        services = EngineServices{&prompter, &dialogs, nullptr, &profile};
        doc = std::make_unique<CVorelData>(services);
        // This name is a marker: if an open replaces the document's contents, the name is gone.
        doc->GetWorkForm(0)->WorkFormName = Gbk("打开前");
        InstallEngineReaders(opener, services);
    }
    static std::string Path(const std::string& rel) { return JoinPath(root_->path(), rel); }

    static ScopedTempDirectory* root_;
    static std::string* savedTmpdir_;
    static ServerProcess* http_;
    // Members are destroyed in reverse order, so the profile, the prompter and the dialog host
    // must stay above the document and the opener that use them.
    MemoryProfile profile;
    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    EngineServices services;
    std::unique_ptr<CVorelData> doc;
    DocumentOpener opener;
};

ScopedTempDirectory* DocumentOpenerTest::root_ = nullptr;
std::string* DocumentOpenerTest::savedTmpdir_ = nullptr;
ServerProcess* DocumentOpenerTest::http_ = nullptr;

TEST_F(DocumentOpenerTest, RefusalsLeaveTheDocumentAndSayWhy) {
    ASSERT_TRUE(http_->error().empty()) << http_->error();
    // Nobody ever writes to these pipes, so an ordinary blocking open for reading would wait
    // forever. The opener has to notice the file type before that.
    ASSERT_EQ(mkfifo(Path("local/pipe.vwd").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("local/pipe.txt").c_str(), 0600), 0);
    TrickleHttpServer trickle(1 << 20, 2, std::chrono::milliseconds(1000));
    // The same error code can carry different messages: both pipes give kNotRegularFile, but the
    // .vwd name leads to the document message and the .txt name to the text message.
    const struct {
        const char* name;
        std::string path;
        int maxMB;  // 0: the default limit
        ErrorCode code;
        const char* message;  // the start of the message
    } cases[] = {
        {"a FIFO named like a document", Path("local/pipe.vwd"), 0, ErrorCode::kNotRegularFile,
         "打开文档失败。"},
        {"a FIFO named like a text", Path("local/pipe.txt"), 0, ErrorCode::kNotRegularFile,
         "打不开文件!"},
        {"a text past the limit", Path("local/big.txt"), 1, ErrorCode::kTooLarge,
         "文件太大，超出了文档的容量限度，不能打开!"},
        // Stopped when it passes the limit; no file is left.
        {"a download past the limit", "http://" + http_->HostAndPort() + "/big.txt", 1,
         ErrorCode::kTooLarge, "文件太大，超出了文档的容量限度，不能打开!"},
        {"a download that trickles", trickle.Url("/slow.vwd"), 0, ErrorCode::kTooSlow, "无法下载"},
        {"a password that is missing", Path("local/locked.vwd"), 0, ErrorCode::kPasswordNeeded,
         "该文档设有打开密码，请输入密码后再打开！"},
    };
    profile.SetInt("Settings", "MinDownloadRateTime", 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is written again for each row, so the 1 MB of one row does not carry over to
        // the next, where 0 restores the default.
        profile.SetInt("Settings", "MaxDocumentMB", c.maxMB);
        // Asynchronous, so a blocking open shows as a failure, not a hang.
        auto opened = std::async(std::launch::async,
                                 [&] { return opener.Open(*doc, c.path, GbkString(), false); });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // The future of std::async waits for its task when it is destroyed, so leaving the
            // test with an open still stuck would hang. Opening the write end releases a blocked
            // reader, and closing it gives that reader the end of the file. With O_NONBLOCK the
            // call fails at once when nobody is reading.
            for (const char* fifo : {"local/pipe.vwd", "local/pipe.txt"}) {
                int fd = open(Path(fifo).c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
            FAIL() << "the open did not return";
        }
        Result<void> r = opened.get();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, c.code) << r.error().message.ToUtf8();
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with the expected text. Details such as a path may follow it.
        EXPECT_EQ(r.error().message.ToUtf8().rfind(c.message, 0), 0u) << r.error().message.ToUtf8();
        if (c.code == ErrorCode::kTooSlow) {
            EXPECT_NE(r.error().message.ToUtf8().find("下载速度太慢"), std::string::npos);
        }
        // A password that cannot be given leaves a new document instead.
        if (c.code != ErrorCode::kPasswordNeeded) {
            // The password row has to stay last: it replaces the document, and a row after it
            // would no longer find this name.
            EXPECT_EQ(doc->GetWorkForm(0)->WorkFormName, Gbk("打开前"));
        }
        // This is checked after local files as well as downloads, so a leftover is reported under
        // the row that caused it.
        EXPECT_TRUE(Entries(Path("tmp")).empty()) << "a downloaded file was left";
    }
    // The password that is given but wrong, and the right one.
    Result<void> wrong = opener.Open(*doc, Path("local/locked.vwd"), Gbk("Secret"), false);
    // The two passwords differ only in the case of the first letter, so the comparison must be
    // case sensitive.
    EXPECT_EQ(wrong.error().code, ErrorCode::kPasswordWrong);
    EXPECT_EQ(wrong.error().message, Gbk("密码错误!"));
    // The earlier refusals must not keep the same opener and document from opening the file once
    // the password is right.
    EXPECT_TRUE(opener.Open(*doc, Path("local/locked.vwd"), Gbk("secret"), false).ok());
}

TEST_F(DocumentOpenerTest, TheHeadlessRunnerPrintsThePasswordMessages) {
    const std::string locked = Path("local/locked.vwd");
    const struct {
        // The first run gives no password and the second a wrong one, so the two messages are told
        // apart on the command line too.
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--headless", "--dump", locked}, "该文档设有打开密码，请输入密码后再打开！"},
        {{"--headless", "--password", "Secret", "--dump", locked}, "密码错误!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testing_headless::RunOutput run = testing_headless::RunHeadlessWith(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing may be dumped from a locked file; the reason goes to the error stream alone and
        // the exit status is 1.
        EXPECT_TRUE(run.out.empty());
    }
}

// The component shows the same messages in its boxes; a password dialog the
// user cancels needs none.
TEST_F(DocumentOpenerTest, TheComponentShowsWhyAnOpenFailed) {
    ASSERT_EQ(mkfifo(Path("local/shown.vwd").c_str(), 0600), 0);
    DocumentComponent component;
    component.SetPrompter(&prompter);
    component.SetDialogHost(&dialogs);
    const struct {
        const char* name;
        std::string path;
        // When asking is not allowed, the missing password has to be explained in a message. When
        // it is allowed, the user's own cancel is the answer and a message would only repeat it.
        bool askForPassword;
        const char* message;  // "": no message
    } cases[] = {
        {"a FIFO", Path("local/shown.vwd"), true, "打开文档失败。"},
        {"a password nobody may ask for", Path("local/locked.vwd"), false,
         "该文档设有打开密码，请输入密码后再打开！"},
        {"a password dialog cancelled", Path("local/locked.vwd"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are emptied for each row, so the counts below belong to this open alone.
        prompter.Clear();
        dialogs.Clear();
        // The answer is queued before the open because the dialog is asked for while OpenDocument
        // runs. An empty optional plays the user's cancel.
        dialogs.QueueAskPassword(std::nullopt);
        EXPECT_FALSE(component.OpenDocument(QString::fromStdString(c.path), QString(), false,
                                            c.askForPassword));
        if (*c.message) {
            ASSERT_EQ(prompter.count(), 1u) << prompter.Log();
            EXPECT_EQ(prompter.last().text, Gbk(c.message));
        } else {
            EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
            // Silence alone could also mean that the password was never asked for, so the dialog's
            // single appearance is checked as well.
            EXPECT_EQ(dialogs.CountOf("AskPassword"), 1u);
        }
    }
}

// Through the component as the user meets it: the dialog comes after a
// second, and its Cancel ends the download at once with nothing shown and
// nothing left.
TEST_F(DocumentOpenerTest, CancelInTheProgressDialogStopsADownload) {
    TrickleHttpServer trickle(1 << 20, 512, std::chrono::milliseconds(200));
    DocumentComponent component;
    component.SetPrompter(&prompter);
    component.SetDialogHost(&dialogs);
    component.Private()->document.GetWorkForm(0)->WorkFormName = Gbk("打开前");
    component.show();

    QPointer<QProgressDialog> seen;  // null again once the dialog is gone
    bool shown = false;
    double shownAfter = 0;
    const auto start = std::chrono::steady_clock::now();
    QTimer poll;
    // OpenDocument blocks this function, so the timer can tick only if the download keeps
    // processing events. The same holds for the click on Cancel, which could not take effect
    // otherwise.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer keeps ticking after the click, and this guard prevents a second click and a
        // second measurement.
        if (shown) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            // A progress dialog can exist for a while before it becomes visible, so only a visible
            // one counts as shown.
            if (!dialog || !dialog->isVisible()) continue;
            seen = dialog;
            shown = true;
            // The time is taken at a timer tick, so it can lie about 50 ms after the dialog really
            // appeared.
            shownAfter =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(dialog->objectName(), QStringLiteral("downloadProgress"));
            EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("正在下载")));
            EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("/slow.vwd")));
            QPushButton* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    poll.start(50);
    const bool opened = component.OpenDocument(QString::fromStdString(trickle.Url("/slow.vwd")));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    poll.stop();
    EXPECT_FALSE(opened);
    ASSERT_TRUE(shown) << "no progress dialog was shown";
    // The bound is a little under the expected second to allow for timer inaccuracy; a dialog that
    // came up at once would still fail.
    EXPECT_GE(shownAfter, 0.9);
    // The bound is generous because it only has to tell a cancelled download from one that ran on.
    EXPECT_LT(seconds, 10.0) << "Cancel did not stop the download";
    std::printf("progress dialog shown after %.2f s, download over %.2f s after the start\n",
                shownAfter, seconds);
    EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
    EXPECT_EQ(component.Private()->document.GetWorkForm(0)->WorkFormName, Gbk("打开前"));
    EXPECT_TRUE(Entries(Path("tmp")).empty()) << "a downloaded file was left";
    EXPECT_TRUE(seen.isNull()) << "the dialog outlived its download";
}

}  // namespace
}  // namespace corvane
