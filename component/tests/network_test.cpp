// Documents opened from web and FTP addresses and uploaded with SaveToFtp,
// against real servers on 127.0.0.1 (Python's HTTP server, pyftpdlib with an
// account and an anonymous one), and the headless runner's downloads.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/document_opener.h"
#include "component/headless.h"
#include "component/tests/headless_run.h"
#include "component/tests/test_app.h"
#include "document/native_file.h"
#include "document/text_format.h"
#include "document/vorel_data.h"
#include "platform/paths.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "platform/tests/test_servers.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

using namespace test_servers;
namespace fs = std::filesystem;

// Opens, uploads and converts documents over real connections and checks the document, the events,
// the messages and the files left behind. The suite's set-up fills the served folders with a
// native and a text document and starts three servers that the fixture's tests share. Each of
// these tests then gets a fresh component with its own scripted prompter, dialog host and
// listener. Uploaded files stay in the FTP folder for the tests that follow. Downloads and upload
// copies go to the suite's "tmp" folder, which has to be empty again after each operation.
constexpr char kUser[] = "corvane";
constexpr char kPassword[] = "s3cret pw";
// The same password with its space escaped, as a URL needs it. SaveToFtp takes the password as an
// argument of its own and gets the plain form.
constexpr char kPasswordInUrl[] = "s3cret%20pw";
// Unlike any ordinary wording, so finding it in a message can only mean that the password was
// shown.
constexpr char kWrongPassword[] = "Wr0ngSecret";

// Keeps the calls in order: a successful open leaves "5", "6", a failed one just "5".
struct RecordingListener : ComponentEventListener {
    QStringList events;
    void OnBeforeOpen() override { events << "5"; }
    void OnAfterOpen() override { events << "6"; }
};

std::string Bytes(const std::string& path) {
    return ReadWholeFile(path, 64 << 20).value_or("<missing>");
}

// The last line has no line end, so three lines make three rows, those of kNotesRows.
std::string NotesText() {
    return Gbk("会议纪要\r\nplain text notes\r\n第三段").bytes();
}

// The rows of the body text of worksheet 0 (one frame), as UTF-8.
std::vector<std::string> BodyRows(const CVorelData& doc) {
    std::vector<std::string> rows;
    // Without a worksheet, or when the body is not a CTextObj, this is null and the loop below
    // adds nothing. The comparison then fails instead of the test crashing.
    const auto* body = doc.WorkFormCount() > 0
                           ? dynamic_cast<const CTextObj*>(doc.GetWorkForm(0)->GetBodyText(0))
                           : nullptr;
    for (int r = 0; body && r < body->RowCount(); ++r)
        rows.push_back(CellsToUtf8(body->RowText(r)));
    return rows;
}

// A new paragraph's carriage return is kept at the head of its row and the line feed is dropped:
// "a\r\nb" reads back as "a", "\rb".
const std::vector<std::string> kNotesRows = {"会议纪要", "\rplain text notes", "\r第三段"};

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty list.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

class NetworkDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::App();
        root_ = new ScopedTempDirectory("component-net");
        for (const char* d : {"http", "ftp", "ftp/docs", "tmp", "local", "out"})
            MakeDirectories(Path(d));
        // Downloads and the upload copy land in a folder of our own, so "no
        // file left behind" can be seen.
        if (const char* t = std::getenv("TMPDIR")) savedTmpdir_ = new std::string(t);
        // The old value is copied before this call, because setenv may invalidate the pointer
        // getenv returned. This also comes before the servers start, so they inherit the new
        // folder.
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        // Keeps a proxy configured on the machine from being asked for the local servers.
        setenv("no_proxy", "127.0.0.1,localhost", 1);

        // A document of two worksheets, on both servers.
        {
            ScriptedPrompter silent;
            DocumentComponent writer;
            writer.SetPrompter(&silent);
            writer.GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
            writer.SaveDocument(QString::fromStdString(Path("http/two.vwd")));
        }
        // This overload throws when the source is missing, so a save that failed above shows up
        // here.
        fs::copy_file(Path("http/two.vwd"), Path("ftp/two.vwd"));
        // A plain-text file (GBK, as the system writes text) on both servers.
        EXPECT_TRUE(ReplaceFile(Path("http/notes.txt"), NotesText()));
        fs::copy_file(Path("http/notes.txt"), Path("ftp/notes.txt"));

        // The suite owns the servers through plain static pointers from here on, and
        // TearDownTestSuite deletes them.
        http_ = StartHttpServer(Path("http"), Path("http.log")).release();
        ftp_ = StartFtpServer(Path("ftp"), kUser, kPassword, Path("ftp.log")).release();
        // The port is chosen first because both the server's command line and ServerProcess need
        // it. This server gets no account and serves the same folder as the one with a login.
        const int anonymousPort = FreePort();
        anonymous_ = new ServerProcess({"-m", "pyftpdlib", "-i", "127.0.0.1", "-p",
                                        std::to_string(anonymousPort), "-d", Path("ftp")},
                                       anonymousPort, Path("ftp-anonymous.log"));
    }

    static void TearDownTestSuite() {
        // The servers go before root_, since they serve from that folder and their logs lie in it.
        delete anonymous_;
        delete ftp_;
        delete http_;
        // Null means that TMPDIR was not set before, so it is removed rather than set to an empty
        // value.
        if (savedTmpdir_)
            setenv("TMPDIR", savedTmpdir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        delete savedTmpdir_;
        delete root_;
        // The suite may be set up again in the same process, as with --gtest_repeat. savedTmpdir_
        // is assigned only when TMPDIR is set, so a stale pointer could otherwise be used.
        anonymous_ = ftp_ = http_ = nullptr;
        savedTmpdir_ = nullptr;
        root_ = nullptr;
    }

    void SetUp() override {
        // A server that did not start skips the test instead of failing it. The skip leaves SetUp
        // before the component is made, and the test body does not run.
        for (ServerProcess* server : {http_, ftp_, anonymous_})
            if (!server->error().empty()) GTEST_SKIP() << "test server: " << server->error();
        component = std::make_unique<DocumentComponent>();
        component->SetPrompter(&prompter);
        component->SetDialogHost(&dialogs);
        component->SetEventListener(&listener);
    }

    static std::string Path(const std::string& rel) { return JoinPath(root_->path(), rel); }
    static QString Http(const std::string& file) {
        return QString::fromStdString("http://" + http_->HostAndPort() + "/" + file);
    }
    // The password goes into the address as it is, so it must already be escaped: kPasswordInUrl,
    // not kPassword.
    static QString FtpWithLogin(const std::string& file, const std::string& password) {
        return QString::fromStdString("ftp://" + std::string(kUser) + ":" + password + "@" +
                                      ftp_->HostAndPort() + "/" + file);
    }

    CVorelData& Doc() { return component->Private()->document; }

    // A local document of three worksheets, opened: what a failure must keep.
    QString OpenLocalThreeSheets() {
        // A separate component and prompter write the file, so the counts of the fixture's own
        // prompter stay at zero.
        ScriptedPrompter silent;
        DocumentComponent writer;
        writer.SetPrompter(&silent);
        writer.GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
        writer.GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
        const QString path = QString::fromStdString(Path("local/three.vwd"));
        EXPECT_TRUE(writer.SaveDocument(path));
        EXPECT_TRUE(component->OpenDocument(path)) << prompter.Log();
        // Drops the events of this opening, so the caller sees those of its own step alone.
        listener.events.clear();
        return path;
    }

    static ScopedTempDirectory* root_;
    static std::string* savedTmpdir_;
    static ServerProcess* http_;
    static ServerProcess* ftp_;
    static ServerProcess* anonymous_;

    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    RecordingListener listener;
    // Declared last and so destroyed first, while the prompter, dialog host and listener it points
    // to still exist.
    std::unique_ptr<DocumentComponent> component;
};

ScopedTempDirectory* NetworkDocumentTest::root_ = nullptr;
std::string* NetworkDocumentTest::savedTmpdir_ = nullptr;
ServerProcess* NetworkDocumentTest::http_ = nullptr;
ServerProcess* NetworkDocumentTest::ftp_ = nullptr;
ServerProcess* NetworkDocumentTest::anonymous_ = nullptr;

TEST(AddressKinds, SecureWebAddressesCountAsWebAddresses) {
    EXPECT_TRUE(IsWebAddress("HTTP://h/a.vwd"));
    EXPECT_TRUE(IsWebAddress("HTTPS://h/a.vwd"));
    EXPECT_TRUE(IsWebAddress("https://h/a.vwd"));
    EXPECT_FALSE(IsWebAddress("/home/u/http://a.vwd"));
    EXPECT_TRUE(IsFtpAddress("FTP:h/a.vwd"));
    // "FTP:" is enough without slashes, but the colon is required.
    EXPECT_FALSE(IsFtpAddress("ftpx/a.vwd"));
}

TEST_F(NetworkDocumentTest, AddressesAreDownloadedOpenedAndLeaveNoFile) {
    const QString addresses[] = {
        Http("two.vwd"),
        QString::fromStdString("HTTP://" + http_->HostAndPort() + "/two.vwd"),
        FtpWithLogin("two.vwd", kPasswordInUrl),
        // No login in the address: anonymous.
        QString::fromStdString("ftp://" + anonymous_->HostAndPort() + "/two.vwd"),
        QString::fromStdString("FTP:" + anonymous_->HostAndPort() + "/two.vwd"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        // Removes the document of the previous round, so the two worksheets counted below must
        // come from this download.
        component->NewBlankDocument();
        listener.events.clear();
        ASSERT_TRUE(component->OpenDocument(address)) << prompter.Log();
        EXPECT_EQ(Doc().WorkFormCount(), 2);
        // The document keeps the address it came from, not the download's name.
        EXPECT_EQ(component->DocumentPath(), address);
        EXPECT_FALSE(component->IsModified());
        EXPECT_EQ(listener.events, (QStringList{"5", "6"}));
        EXPECT_TRUE(Entries(Path("tmp")).empty());
        EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
    }
}

TEST_F(NetworkDocumentTest, TextFilesFromAddressesAreImportedAsText) {
    const QString addresses[] = {Http("notes.txt"), FtpWithLogin("notes.txt", kPasswordInUrl)};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        // Makes the open document differ from the expected one and leaves it with changes. A
        // single worksheet and IsModified() false can then only come from the import.
        component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
        listener.events.clear();
        ASSERT_TRUE(component->OpenDocument(address)) << prompter.Log();
        EXPECT_EQ(listener.events, (QStringList{"5", "6"}));
        EXPECT_EQ(Doc().WorkFormCount(), 1);
        EXPECT_EQ(BodyRows(Doc()), kNotesRows);
        EXPECT_TRUE(Doc().IsImported());
        EXPECT_FALSE(component->IsModified());
        EXPECT_EQ(component->DocumentPath(), address);
        EXPECT_TRUE(Entries(Path("tmp")).empty());
        // No question was asked either, although the document replaced had unsaved changes.
        EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
    }
}

TEST_F(NetworkDocumentTest, FailedDownloadsSayWhyAndKeepTheOpenDocument) {
    const QString path = OpenLocalThreeSheets();
    // `why` only labels the row in a failure. The message shown is not compared with it, as its
    // wording may differ.
    const struct {
        QString address;
        const char* why;
    } cases[] = {
        {Http("missing.vwd"), "404"},
        {QString::fromStdString("http://127.0.0.1:" + std::to_string(FreePort()) + "/two.vwd"),
         "refused"},
        {FtpWithLogin("two.vwd", kWrongPassword), "wrong password"},
        {FtpWithLogin("missing.vwd", kPasswordInUrl), "missing on FTP"},
    };
    // The rows share one open document, so each also shows that the failure before it left the
    // component usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        prompter.Clear();
        listener.events.clear();
        EXPECT_FALSE(component->OpenDocument(c.address));
        // An ASSERT, because last() below needs an entry.
        ASSERT_EQ(prompter.count(), 1u) << prompter.Log();
        const std::string shown = prompter.last().text.ToUtf8();
        EXPECT_FALSE(shown.empty());
        // The same text must be shown to the user and kept for callers that ask the component
        // afterwards.
        EXPECT_EQ(QString::fromStdString(shown), component->PendingError());
        EXPECT_EQ(prompter.last().icon, MsgIcon::Error);
        EXPECT_EQ(shown.find(kWrongPassword), std::string::npos) << shown;
        // Nothing was opened and nothing changed.
        EXPECT_EQ(listener.events, QStringList{"5"});
        // Three worksheets, while the remote document has two, so a download that slipped in would
        // be seen.
        EXPECT_EQ(Doc().WorkFormCount(), 3);
        EXPECT_EQ(component->DocumentPath(), path);
        EXPECT_TRUE(Entries(Path("tmp")).empty());
    }
}

TEST_F(NetworkDocumentTest, NewDocumentGoesUpFromATemporaryCopy) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    ASSERT_TRUE(component->IsModified());
    // The document has no path yet, so there is no file of its own to send.
    ASSERT_TRUE(component->SaveToFtp(QString::fromStdString(ftp_->HostAndPort()), kUser, kPassword,
                                     QStringLiteral("docs/new.vwd")))
        << prompter.Log();
    EXPECT_EQ(prompter.count(), 0u) << prompter.Log();
    const ByteBuffer expected = WriteNativeBytes(Doc());
    // The bytes are made again from the document in memory. The comparison relies on writing an
    // unchanged document twice giving the same bytes.
    EXPECT_EQ(Bytes(Path("ftp/docs/new.vwd")), std::string(expected.begin(), expected.end()));
    // The copy is gone; the document still has no file and its changes are
    // still to be saved.
    EXPECT_TRUE(Entries(Path("tmp")).empty());
    EXPECT_TRUE(component->DocumentPath().isEmpty());
    EXPECT_TRUE(component->IsModified());
    // The login must not outlive the upload in the component's state.
    EXPECT_TRUE(component->Private()->ftpUser.isEmpty());
    EXPECT_TRUE(component->Private()->ftpPassword.isEmpty());

    // What arrived opens again.
    DocumentComponent reader;
    reader.SetPrompter(&prompter);
    ASSERT_TRUE(reader.OpenDocument(QString::fromStdString(Path("ftp/docs/new.vwd"))));
    EXPECT_EQ(reader.Private()->document.WorkFormCount(), 2);
}

TEST_F(NetworkDocumentTest, OpenedDocumentIsSavedThenReplacesTheRemoteFile) {
    const QString path = OpenLocalThreeSheets();
    // Something already lies at the target, so the upload has to replace a file and not merely
    // create one.
    EXPECT_TRUE(ReplaceFile(Path("ftp/docs/three.vwd"), "an older upload"));
    // An unsaved change, so the file on disk is out of date until SaveToFtp saves it.
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    // The remote path starts with a slash here and has none in the test before. Both forms lead to
    // docs below the server's root.
    ASSERT_TRUE(component->SaveToFtp(QString::fromStdString(ftp_->HostAndPort()), kUser, kPassword,
                                     QStringLiteral("/docs/three.vwd")))
        << prompter.Log();
    // Saved to its own file first, which is what went up, byte for byte.
    EXPECT_FALSE(component->IsModified());
    EXPECT_EQ(component->DocumentPath(), path);
    // Compared with the saved file and not with the document in memory: this is the copy the user
    // has.
    EXPECT_EQ(Bytes(Path("ftp/docs/three.vwd")), Bytes(path.toStdString()));
    EXPECT_TRUE(Entries(Path("tmp")).empty());
    // No upload leftovers beside the file on the server.
    for (const std::string& name : Entries(Path("ftp/docs")))
        EXPECT_TRUE(name == "three.vwd" || name == "new.vwd") << name;
}

TEST_F(NetworkDocumentTest, FailedUploadSaysWhyWithoutThePassword) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    // The first row reaches a server that refuses the login, the second a port where none listens,
    // so both a late and an early failure are covered.
    const struct {
        std::string server;
        const char* password;
    } cases[] = {
        {ftp_->HostAndPort(), kWrongPassword},
        {"127.0.0.1:" + std::to_string(FreePort()), kWrongPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        prompter.Clear();
        EXPECT_FALSE(component->SaveToFtp(QString::fromStdString(c.server), kUser, c.password,
                                          QStringLiteral("docs/failed.vwd")));
        ASSERT_EQ(prompter.count(), 1u) << prompter.Log();
        const std::string shown = prompter.last().text.ToUtf8();
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown.find(c.password), std::string::npos) << shown;
        // The stored error is searched as well as the message shown, since either could carry the
        // password.
        EXPECT_EQ(component->PendingError().toStdString().find(c.password), std::string::npos);
        EXPECT_TRUE(component->Private()->ftpUser.isEmpty());
        EXPECT_TRUE(component->Private()->ftpPassword.isEmpty());
        // A failed upload must not count as a save, or the changes could be lost without a
        // question.
        EXPECT_TRUE(component->IsModified());
        EXPECT_TRUE(Entries(Path("tmp")).empty());
    }
    // The file would be visible here at once, because the server's folder is a local one.
    EXPECT_FALSE(FileExists(Path("ftp/docs/failed.vwd")));
}

using testing_headless::RunHeadlessWith;
using testing_headless::RunOutput;

TEST_F(NetworkDocumentTest, HeadlessConvertsFromWebAndFtpAddresses) {
    // The reference: the same conversion of the file the servers hold.
    MakeDirectories(Path("out-local"));
    // The local run uses the same file and format, so equal bytes below show that fetching the
    // document over the network changes nothing in the result.
    ASSERT_EQ(RunHeadlessWith({"--headless", "--convert-to", "vwd", "--outdir", Path("out-local"),
                               Path("http/two.vwd")})
                  .status,
              0);
    const std::string expected = Bytes(Path("out-local/two.vwd"));
    const std::string sources[] = {Http("two.vwd").toStdString(),
                                   FtpWithLogin("two.vwd", kPasswordInUrl).toStdString()};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        std::error_code ec;
        // Without this the second round could pass on the file of the first. The error code keeps
        // a missing file from throwing.
        fs::remove(Path("out/two.vwd"), ec);
        RunOutput run =
            RunHeadlessWith({"--headless", "--convert-to", "vwd", "--outdir", Path("out"), source});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Bytes(Path("out/two.vwd")), expected);
        EXPECT_TRUE(Entries(Path("tmp")).empty());
    }
    // A text file from a web address becomes a native file that reopens
    // with its text.
    std::error_code ec;
    // The target takes the name of the remote file with the new extension: notes.txt becomes
    // notes.vwd.
    fs::remove(Path("out/notes.vwd"), ec);
    RunOutput text = RunHeadlessWith({"--headless", "--convert-to", "vwd", "--outdir", Path("out"),
                                      Http("notes.txt").toStdString()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Entries(Path("tmp")).empty());
    DocumentComponent reader;
    reader.SetPrompter(&prompter);
    ASSERT_TRUE(reader.OpenDocument(QString::fromStdString(Path("out/notes.vwd"))))
        << prompter.Log();
    // The same rows as when the text is opened directly, so saving and reopening lose none of
    // them.
    EXPECT_EQ(BodyRows(reader.Private()->document), kNotesRows);

    RunOutput missing = RunHeadlessWith({"--headless", "--convert-to", "vwd", "--outdir",
                                         Path("out"), Http("none.vwd").toStdString()});
    EXPECT_NE(missing.status, 0);
    // The message has to name the source, so a user who converts several addresses can tell which
    // one failed.
    EXPECT_NE(missing.err.find("none.vwd"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace corvane
