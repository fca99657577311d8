// The command line without a window: the new document as JSON, the options
// that need no display (--help, --version, a wrong command line), the
// conversions to text and PDF, the output folder, password-protected
// documents and failing opens.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/headless.h"
#include "component/tests/headless_run.h"
#include "component/tests/test_app.h"
#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "platform/gbk_string.h"
#include "platform/paths.h"
#include "platform/scripted_prompter.h"
#include "platform/version.h"
#include "text/text_import.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

using testing_headless::RunHeadlessWith;
using testing_headless::RunOutput;

// Checks the command line by its exit status, by the text on each stream and by the files on disk.
// Plain tests call the entry point in this process through RunHeadlessWith, and one starts the
// built program as a process of its own. The fixture tests build a document with a
// DocumentComponent, save it in a temporary folder and hand its path to the runner. The run reads
// that saved file, so a change to the document counts only if it comes before Save. Status 0 is
// success, 1 a failed open or conversion, 2 a mistake in the command line.
std::string ReadBytes(const std::string& path) {
    // An absent result becomes the text "<missing>", so a comparison fails with a readable value
    // instead of an exception from an empty optional.
    return ReadWholeFile(path, 64u << 20).value_or("<missing>");
}

TEST(HeadlessTest, DumpWithoutAFilePrintsTheNewDocument) {
    RunOutput run = RunHeadlessWith({"--headless", "--dump"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("工作表1"), std::string::npos) << run.out;
    // The number is looked for anywhere in the output, not under a certain key.
    EXPECT_NE(run.out.find("2100"), std::string::npos);
    // The brace must be the very first byte: a log line before it would spoil the JSON for a
    // program that reads stdout.
    EXPECT_EQ(run.out.front(), '{');
}

TEST(HeadlessTest, FailuresGoToStderrWithANonZeroExit) {
    // The file does not exist, so the run has to stop at opening it. The name holds non-ASCII
    // characters to show that they reach the message unchanged.
    RunOutput open =
        RunHeadlessWith({"--headless", "--dump", "--password", "pw", "/tmp/无此文件.vwd"});
    EXPECT_EQ(open.status, 1);
    // A caller that pipes the dump must get nothing at all from a failed run, not the start of a
    // document.
    EXPECT_TRUE(open.out.empty());
    EXPECT_NE(open.err.find("/tmp/无此文件.vwd"), std::string::npos) << open.err;
    EXPECT_NE(open.err.find("无法找到该文件"), std::string::npos) << open.err;
}

// Options and mistakes of the command line: printed and answered before
// anything is opened; a mistake is one line on stderr and status 2.
TEST(HeadlessTest, OptionsAndMistakesOfTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of stdout
        std::string err;  // a part of stderr (one line when the status is 2)
    } cases[] = {
        {{"--headless", "--help"}, 0, "--convert-to FORMAT", ""},
        {{"--help", "--headless", "a.vwd"}, 0, "--encoding ENC", ""},
        {{"--headless", "--version"}, 0, std::string("Corvane ") + CORVANE_VERSION + "\n", ""},
        {{"--headless", "--bogus", "a.vwd"}, 2, "", "unknown option --bogus"},
        {{"--headless", "--password"}, 2, "", "--password needs a value"},
        {{"--headless", "--encoding", "latin1", "a.vwd"}, 2, "", "utf-8 or gbk"},
        {{"--headless", "--convert-to", "doc", "a.vwd"}, 2, "", "cannot convert to doc"},
        {{"--headless", "--dpi", "10", "a.vwd"}, 2, "", "--dpi"},
    };
    for (const auto& c : cases) {
        // The second argument labels the row in a failure message, so a row needs at least two
        // arguments.
        SCOPED_TRACE(c.args[1]);
        RunOutput run = RunHeadlessWith(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty expected text is found at position 0 of any string, so for such rows this line
        // proves nothing. The emptiness checks below cover them.
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_TRUE(run.out.empty());
            // The first newline must also be the last character, which allows exactly one line: in
            // "ab\n" it is at 2 and the size is 3. Empty output would also pass, since npos equals
            // the wrapped size() - 1, but the search for a non-empty c.err above rules that out.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        } else {
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
    }
    // --version prints the version alone.
    EXPECT_EQ(RunHeadlessWith({"--version"}).out, std::string("Corvane ") + kProgramVersion + "\n");
}

TEST(HeadlessTest, ConvertingAndDumpingImplyTheRunWithoutAWindow) {
    // Each row is a full argv with the program name, which RunHeadlessWith would otherwise add.
    // The --password row catches a plain scan for option names that forgets that some options take
    // the next argument as their value.
    const struct {
        std::vector<const char*> args;
        bool headless;
    } cases[] = {
        {{"corvane", "a.vwd"}, false},
        {{"corvane", "--headless"}, true},
        {{"corvane", "--convert-to", "pdf", "a.vwd"}, true},
        {{"corvane", "--dump"}, true},
        {{"corvane", "--password", "--dump"}, false},  // the password "--dump"
        {{"corvane", "--help"}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        // argv needs char*, but these point to string literals, so WantsHeadless must not write
        // through them.
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // The closing null is there as in main's argv, but it is not counted in the argc passed
        // below.
        argv.push_back(nullptr);
        EXPECT_EQ(WantsHeadless(static_cast<int>(c.args.size()), argv.data()), c.headless)
            << c.args[1];
    }
}

// The real program, with a platform that aborts without a display: --help,
// --version and mistakes never start Qt, with or without --headless.
TEST(HeadlessTest, TheProgramAnswersWithoutADisplay) {
    // Qt needs an application object before it can tell the program's folder, so this comes first.
    test::App();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/corvane");
    if (!QFile::exists(program)) GTEST_SKIP() << "corvane is not built beside the tests";
    // Runs the program to its end, fills both streams and returns its exit code. A crash gives -1,
    // which no row of the table expects, so an abort cannot pass for an ordinary exit.
    auto run = [&](const QStringList& args, QString* out, QString* err) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Insert replaces an inherited value, such as an offscreen platform set for the test run.
        // With that left in place the program could start Qt unnoticed.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(program, args);
        // False when the program did not start or ran longer than 60 seconds. EXPECT only records
        // this, and the streams are still read for the messages below.
        EXPECT_TRUE(process.waitForFinished(60000));
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    const struct {
        QStringList args;
        int status;
        QString out;
        QString err;
    } cases[] = {
        {{"--help"}, 0, "Usage: corvane", ""},
        {{"--headless", "--help"}, 0, "Usage: corvane", ""},
        {{"--version"}, 0, QStringLiteral("Corvane " CORVANE_VERSION "\n"), ""},
        {{"--version", "--headless"}, 0, QStringLiteral("Corvane " CORVANE_VERSION "\n"), ""},
        {{"--bogus", "a.vwd"}, 2, "", "unknown option --bogus"},
        {{"--headless", "--bogus"}, 2, "", "unknown option --bogus"},
        {{"--outdir", "x", "a.vwd"}, 2, "", "--outdir works only without a window"},
        {{"--style", "fusion", "--version"}, 0, "Corvane", ""},  // Qt's own options pass
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString out, err;
        EXPECT_EQ(run(c.args, &out, &err), c.status) << err.toStdString();
        // As in the table above, an empty expected text is contained in every output and asserts
        // nothing.
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    }
    // The platform really is unusable here: the window cannot start.
    QString out, err;
    // Any failing exit code or a crash (-1) will do. Without this check the rows above could pass
    // merely because a display was within reach.
    EXPECT_NE(run({"a.vwd"}, &out, &err), 0);
}

// Documents made through the component, saved, then converted by the runner.
class HeadlessConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        ASSERT_TRUE(dir.isValid());
        component = std::make_unique<DocumentComponent>();
        component->SetPrompter(&prompter);
    }
    // Gives the component's own document, not a copy, so tests can set page sizes or a password
    // directly and Save then writes them.
    CVorelData& Doc() { return component->Private()->document; }
    std::string Path(const std::string& name) { return dir.path().toStdString() + "/" + name; }
    // Appends the paragraphs (UTF-8, separated by "\r\n") to the body of worksheet `sheet`.
    void AddText(int sheet, const std::string& utf8) {
        CTablePage* page = Doc().GetWorkForm(sheet)->GetPage(0);
        auto* body = dynamic_cast<CTextObj*>(page->BodyTexts.front().get());
        // A failed ASSERT leaves only this helper. The calling test runs on with the failure
        // recorded.
        ASSERT_NE(body, nullptr);
        AppendBodyText(*body, Gbk(utf8));
    }
    // Returns the path even if saving failed. The failure is then recorded together with what the
    // prompter was asked.
    std::string Save(const std::string& name) {
        const std::string path = Path(name);
        EXPECT_TRUE(component->SaveDocument(QString::fromStdString(path))) << prompter.Log();
        return path;
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    // Declared after the prompter it points to, so it is destroyed before it.
    std::unique_ptr<DocumentComponent> component;
};

TEST_F(HeadlessConversionTest, TextHoldsTheBodyOfEveryWorksheetInUtf8OrGbk) {
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    // An ASSERT, because AddText(1, ...) below would use a worksheet that is not there.
    ASSERT_EQ(Doc().WorkFormCount(), 2);
    // Enough paragraphs that the body flows over several pages.
    std::string first, expected;
    for (int i = 1; i <= 80; ++i) {
        const std::string line = "第" + std::to_string(i) + "段，正文 body text of the page";
        first += line + "\r\n";
        expected += line + "\n";
    }
    AddText(0, first);
    AddText(1, "第二个工作表\r\nsecond sheet");
    const std::string doc = Save("正文.vwd");
    // Only a body of several pages shows that a page break leaves no mark in the text. The form
    // feed stands between worksheets alone.
    ASSERT_GT(Doc().GetWorkForm(0)->PageCount(), 1);
    // The first text ends with "\r\n", so an empty paragraph follows paragraph 80 and gives the
    // lone "\n". Then "\f" opens the second worksheet, whose last line gets a "\n" although its
    // text had none.
    expected += "\n\f第二个工作表\nsecond sheet\n";

    const std::string out = Path("out/文本");  // made, with its parent
    RunOutput utf8 = RunHeadlessWith({"--headless", "--convert-to", "txt", "--outdir", out, doc});
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(ReadBytes(out + "/正文.txt"), expected);

    // The upper-case name must be accepted as well. This run writes to the same path as the one
    // before, so a file left from the UTF-8 run would fail the comparison.
    RunOutput gbk = RunHeadlessWith(
        {"--headless", "--convert-to", "txt", "--encoding", "GBK", "--outdir", out, doc});
    ASSERT_EQ(gbk.status, 0) << gbk.err;
    EXPECT_EQ(ReadBytes(out + "/正文.txt"), Gbk(expected).bytes());
}

TEST_F(HeadlessConversionTest, PdfHasEveryPageOfEveryWorksheetAtItsPaperSize) {
    AddText(0, "第一页");
    // Added while there is one worksheet, which makes two upright pages there. The worksheet
    // inserted next brings the third page.
    component->GetInterface<IPage>().AddBlankPage();
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);
    CWorkForm& landscape = *Doc().GetWorkForm(1);
    landscape.PageWidth = 2970;
    landscape.PageHeight = 2100;
    const std::string doc = Save("三页.vwd");

    RunOutput run =
        RunHeadlessWith({"--headless", "--convert-to", "pdf", "--outdir", Path("pdf"), doc});
    ASSERT_EQ(run.status, 0) << run.err;
    const QByteArray pdf = QByteArray::fromStdString(ReadBytes(Path("pdf/三页.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(20).toStdString();
    // A4 upright twice, then A4 turned (points, 1/72 inch).
    QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    QStringList sizes;
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search.
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Rounded because paper sizes are not whole points: 210 mm is 595.28 and 297 mm is 841.89,
        // giving 595 and 842.
        sizes << QString::number(qRound(m.captured(1).toDouble())) + u'x' +
                     QString::number(qRound(m.captured(2).toDouble()));
    }
    // The list is in file order, so it checks the page count, the order of the worksheets and the
    // sizes together.
    EXPECT_EQ(sizes, (QStringList{"595x842", "595x842", "842x595"}));
    EXPECT_TRUE(pdf.contains("/FontFile2")) << "the text's font is embedded";
}

TEST_F(HeadlessConversionTest, PasswordProtectedDocumentsOpenOnlyWithTheirPassword) {
    AddText(0, "机密");
    Doc().OpenPassword = Gbk("secret");
    const std::string doc = Save("机密.vwd");
    const std::string out = Path("out");

    // Both refused runs come before the right one, which creates the very file whose absence is
    // checked here.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--convert-to", "txt", "--outdir", out, doc},
          std::vector<std::string>{"--headless", "--password", "wrong", "--convert-to", "txt",
                                   "--outdir", out, doc}}) {
        // Tells the two rows apart: "--convert-to" is the run without a password, "--password" the
        // one with a wrong password.
        SCOPED_TRACE(args[1]);
        RunOutput run = RunHeadlessWith(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cannot open " + doc), std::string::npos) << run.err;
        EXPECT_FALSE(FileExists(out + "/机密.txt"));
    }
    RunOutput right = RunHeadlessWith(
        {"--headless", "--password", "secret", "--convert-to", "txt", "--outdir", out, doc});
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_EQ(ReadBytes(out + "/机密.txt"), "机密\n");
}

TEST_F(HeadlessConversionTest, AConversionNeverWritesOverItsOwnDocument) {
    AddText(0, "原文");
    const std::string doc = Save("原文.vwd");
    const std::string before = ReadBytes(doc);
    // The same format and the document's own folder make the target path equal to the source path.
    RunOutput run = RunHeadlessWith(
        {"--headless", "--convert-to", "vwd", "--outdir", dir.path().toStdString(), doc});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("written over the document itself"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(doc), before);

    // An output folder that cannot be made: nothing is opened or written.
    ASSERT_TRUE(ReplaceFile(Path("plain-file"), "x"));
    // The parent of "sub" is a regular file, so creating the folder fails whatever rights the test
    // runs with.
    RunOutput folder = RunHeadlessWith(
        {"--headless", "--convert-to", "txt", "--outdir", Path("plain-file/sub"), doc});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("cannot create the output folder"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace corvane
