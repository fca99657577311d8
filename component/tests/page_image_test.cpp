// One page as an image: IPage::ExportPageImage (checks, clamped scale, bitmap
// content whatever the extension, mirroring, write failures) and the headless
// --convert-to png|bmp; and the view's frame: the divided vertical scroll bar
// and the rulers' table marks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <sstream>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/frame_widget.h"
#include "component/headless.h"
#include "component/page_image.h"
#include "component/ruler.h"
#include "component/tests/headless_run.h"
#include "component/tests/test_app.h"
#include "component/view_widget.h"
#include "document/commands.h"
#include "document/units.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "platform/scripted_prompter.h"

namespace corvane {
namespace {

// Each test gets a fresh component in a window that is really exposed, since the tests read the
// view's resolution, scroll bar and ruler pixels. The scripted prompter collects messages in a log
// instead of stopping the test with a box.
class PageImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        ASSERT_TRUE(dir.isValid());
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        component->SetPrompter(&prompter);
        component->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(component.get()));
    }

    // Looked up on each call, so it follows whichever worksheet is current at that moment; the
    // reference should not be kept across a change of worksheet.
    CWorkForm& Sheet() { return *component->Private()->document.CurrentWorkForm(); }
    CTableView& View() { return *component->Private()->CurrentView(); }
    // The resolution depends on the screen the tests run on, so expected sizes are computed from
    // it instead of being written as fixed numbers.
    int Dpi() { return component->Private()->frameWidget->CurrentViewWidget()->DotsPerInch(); }
    QString Path(const QString& name) { return dir.path() + u'/' + name; }

    // Pixels that are not the paper's colour.
    static int InkPixels(const QImage& image, QColor paper) {
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (image.pixelColor(x, y) != paper) ++ink;
        return ink;
    }

    // Members are destroyed in reverse order, so the component goes first, while the prompter it
    // points to and the folder still exist. Keep it last.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<DocumentComponent> component;
};

TEST_F(PageImageTest, OnlyExistingPagesAreWritten) {
    IPage pages = component->GetInterface<IPage>();
    pages.AddBlankPage();
    ASSERT_EQ(pages.GetPageCount(), 2);
    struct Case {
        const char* name;
        int page;
    };
    // With two pages the valid numbers are 1 and 2; the cases lie just below, just above and on
    // the negative side.
    for (const Case& c : {Case{"zero.bmp", 0}, Case{"three.bmp", 3}, Case{"minus.bmp", -1}}) {
        EXPECT_FALSE(pages.ExportPageImage(Path(c.name), c.page, 100, false)) << c.page;
        EXPECT_FALSE(QFile::exists(Path(c.name))) << c.page;
    }
    EXPECT_FALSE(pages.ExportPageImage(QString(), 1, 100, false));
    EXPECT_TRUE(pages.ExportPageImage(Path("two.bmp"), 2, 100, false));
    EXPECT_TRUE(QFile::exists(Path("two.bmp")));
    // Refused arguments are answered by the return value alone, without a message.
    EXPECT_TRUE(prompter.Log().empty()) << prompter.Log();
}

TEST_F(PageImageTest, ScaleIsClampedAndTheFileIsABitmapWhateverItsName) {
    IPage pages = component->GetInterface<IPage>();
    struct Case {
        int scale, percent;
        const char* name;
    };
    // The scale is held to 10..400 percent: 5 becomes 10, 1000 becomes 400, and 75 lies inside and
    // stays.
    for (const Case& c :
         {Case{5, 10, "small.jpg"}, Case{1000, 400, "large.png"}, Case{75, 75, "plain.bmp"}}) {
        ASSERT_TRUE(pages.ExportPageImage(Path(c.name), 1, c.scale, false));
        QFile file(Path(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(2), QByteArray("BM")) << c.name;
        file.close();
        // The format is named because the extension says nothing about the content: small.jpg
        // holds a bitmap too.
        QImage image(Path(c.name), "BMP");
        // The page is A4 in tenths of a millimetre, 2100 by 2970. At 96 dpi and 100 percent that
        // gives 794 by 1123 pixels.
        EXPECT_EQ(image.width(), UnitsToPixels(2100, c.percent, Dpi())) << c.scale;
        EXPECT_EQ(image.height(), UnitsToPixels(2970, c.percent, Dpi())) << c.scale;
    }
    // The view's own zoom and arrangement are untouched.
    EXPECT_EQ(component->GetZoom(), 100);
    EXPECT_EQ(View().ZoomMode(), 1);
    // Twice in a row: written twice.
    QFile::remove(Path("plain.bmp"));
    ASSERT_TRUE(pages.ExportPageImage(Path("plain.bmp"), 1, 75, false));
    EXPECT_TRUE(QFile::exists(Path("plain.bmp")));
}

TEST_F(PageImageTest, PixelsShowThePageAndItsMirror) {
    Sheet().BackColor = 0x00FFFF;  // yellow (red in the lowest byte)
    Sheet().Watermark.String = Gbk("草案 2024");
    IPage pages = component->GetInterface<IPage>();
    ASSERT_TRUE(pages.ExportPageImage(Path("page.bmp"), 1, 50, false));
    ASSERT_TRUE(pages.ExportPageImage(Path("mirror.bmp"), 1, 50, true));
    // QImage compares unequal when the formats differ, so both files are brought to the same one
    // before the whole images are compared.
    QImage page = QImage(Path("page.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
    QImage mirror = QImage(Path("mirror.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const QColor yellow(255, 255, 0);
    // The paper's colour to the edges: no desk, outline or current-page frame.
    for (QPoint p :
         {QPoint(0, 0), QPoint(page.width() - 1, page.height() - 1), QPoint(0, page.height() / 2)})
        EXPECT_EQ(page.pixelColor(p), yellow) << p.x() << "," << p.y();
    // The watermark's text is drawn, and it is not symmetric.
    EXPECT_GT(InkPixels(page, yellow), 50);
    // Without this check the next one would prove little: on a symmetric page an export that
    // ignored the mirror flag would pass as well.
    EXPECT_NE(page, page.mirrored(true, false));
    EXPECT_EQ(mirror, page.mirrored(true, false));
}

TEST_F(PageImageTest, AFileThatCannotBeWrittenIsReported) {
    const QString path = Path("no-such-folder/page.bmp");
    // Still returns true: the result speaks for the arguments only, and a failed write reaches the
    // user as a message with the full path.
    EXPECT_TRUE(component->GetInterface<IPage>().ExportPageImage(path, 1, 100, false));
    EXPECT_NE(prompter.Log().find(path.toStdString() + " : Write file error!"), std::string::npos)
        << prompter.Log();
}

// An export through a symbolic link replaces the file the link names and
// keeps the link and the file's mode; a bitmap and a PNG alike.
TEST_F(PageImageTest, ExportsGoThroughLinksToTheFileTheyName) {
    // Pages count from 0 here, whereas ExportPageImage counts them from 1.
    const QImage image = RenderPageImage(View(), 0, 25, 96, false);
    ASSERT_FALSE(image.isNull());
    for (const char* name : {"page.bmp", "page.png"}) {
        // The target's name contains the link's name, so the filter on "page.bmp" at the end
        // counts both "page.bmp" and "page.bmp.real". A temporary file left under a similar name
        // would make it three.
        const QString target = Path(QString::fromLatin1(name) + ".real");
        const QString link = Path(QString::fromLatin1(name));
        {
            // The block closes the file before its mode is changed and the export replaces it.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        // The link holds a bare file name, relative to its own folder, so the writer has to
        // resolve it from there and not from the working directory.
        ASSERT_TRUE(QFile::link(QFileInfo(target).fileName(), link));
        const bool png = QString::fromLatin1(name).endsWith(u".png");
        ASSERT_TRUE(png ? WritePngImage(image, link) : WriteWindowsBitmap(image, link)) << name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << name;
        // The file was owner-only; a new file would have been readable by all.
        EXPECT_EQ(QFile::permissions(target) & (QFile::ReadOther | QFile::ReadGroup), 0) << name;
        QImage back(target);
        // The target started out as the text "old", so an image of the right size proves that the
        // export reached it through the link.
        EXPECT_EQ(back.size(), image.size()) << name;
        // Nothing but the two names is left in the folder for this export.
        EXPECT_EQ(QDir(dir.path())
                      .entryList(QDir::Files | QDir::Hidden | QDir::System)
                      .filter(QString::fromLatin1(name))
                      .size(),
                  2)
            << name;
    }
}

using testing_headless::RunHeadlessWith;
using testing_headless::RunOutput;

TEST_F(PageImageTest, HeadlessWritesOneImagePerPageOfTheFirstWorksheet) {
    // Two pages in the first worksheet, so exactly two images are expected; a third file would
    // mean the added worksheet was converted too.
    component->GetInterface<IPage>().AddBlankPage();
    Sheet().Watermark.String = Gbk("草案");
    component->GetInterface<IWorkSheete>().InsertWorksheet(PlaceAtEnd);  // not converted
    const QString doc = Path("报告.vwd");
    ASSERT_TRUE(component->SaveDocument(doc)) << prompter.Log();
    const std::string out = Path("out").toStdString();
    ASSERT_TRUE(QDir().mkpath(Path("out")));

    RunOutput png =
        RunHeadlessWith({"--headless", "--convert-to", "png", "--outdir", out, doc.toStdString()});
    EXPECT_EQ(png.status, 0) << png.err;
    QStringList files = QDir(Path("out")).entryList(QDir::Files, QDir::Name);
    // Files are named after the document, with the page number counted from 1.
    EXPECT_EQ(files, (QStringList{"报告-1.png", "报告-2.png"}));
    QImage second(Path("out/报告-2.png"), "PNG");
    // 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, rounded to 794 and 1123.
    EXPECT_EQ(second.size(), QSize(794, 1123));  // 100 % at 96 dpi
    EXPECT_EQ(second.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_GT(InkPixels(second, QColor(255, 255, 255)), 50);  // the watermark

    RunOutput bmp = RunHeadlessWith({"--headless", "--convert-to", "bmp", "--scale", "50", "--dpi",
                                     "192", "--outdir", out, doc.toStdString()});
    EXPECT_EQ(bmp.status, 0) << bmp.err;
    QFile file(Path("out/报告-1.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    // Scale and resolution multiply: half of 192 dpi is 96, which gives the same size as the PNG
    // above.
    EXPECT_EQ(QImage(Path("out/报告-1.bmp"), "BMP").size(), QSize(794, 1123));  // 50 % at 192 dpi

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--headless", "--convert-to", "png", "--scale", "half",
                                   doc.toStdString()},
          std::vector<std::string>{"--headless", "--convert-to", "png", "--dpi", "0",
                                   doc.toStdString()}}) {
        RunOutput run = RunHeadlessWith(bad);
        // Status 2 stands for arguments that cannot be used, as against 1 for a page that could
        // not be written. In both lists element 4 is the faulty value, so it labels the failure.
        EXPECT_EQ(run.status, 2) << bad[4];
        EXPECT_FALSE(run.err.empty());
    }
    // A missing output folder is made; a page whose file cannot be written is reported.
    ASSERT_TRUE(QDir().mkpath(Path("missing/报告-1.png")));  // a folder where the file goes
    RunOutput unwritable = RunHeadlessWith({"--headless", "--convert-to", "png", "--outdir",
                                            Path("missing").toStdString(), doc.toStdString()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("报告-1.png : Write file error!"), std::string::npos)
        << unwritable.err;
    // The failure on page 1 does not end the run: page 2 is still written, although the status is
    // 1.
    EXPECT_TRUE(QImage(Path("missing/报告-2.png"), "PNG").size() == QSize(794, 1123));
    // Neither "new" nor "folder" exists yet, so the whole path has to be made.
    RunOutput made = RunHeadlessWith({"--headless", "--convert-to", "png", "--outdir",
                                      Path("new/folder").toStdString(), doc.toStdString()});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(QFile::exists(Path("new/folder/报告-2.png")));
}

// The PNG writer: a rendered page in greyscale, one with colour in RGB, an
// image with transparency through Qt's writer; every one reads back pixel for
// pixel, whatever the image's own format.
TEST_F(PageImageTest, PngFilesReadBackPixelForPixel) {
    QImage page = RenderPageImage(View(), 0, 100, 96, false);
    ASSERT_FALSE(page.isNull());
    {
        // The block ends the painter before the image is copied and written.
        QPainter painter(&page);
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 20));
        painter.drawText(QPoint(80, 120), QStringLiteral("页面图像 page image"));
    }
    // A separate copy, so the red ellipse drawn next leaves `page` grey.
    QImage colour = page.copy();
    {
        QPainter painter(&colour);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 32, 42), 5));
        painter.drawEllipse(QRect(300, 500, 160, 160));
    }
    QImage clear(64, 48, QImage::Format_ARGB32);
    // Partly transparent (alpha 100 of 255), so a writer that dropped the alpha channel would fail
    // the comparison.
    clear.fill(QColor(10, 200, 30, 100));
    // `grey` tells whether the file must read back as an 8-bit greyscale image; the other cases
    // must not.
    const struct {
        const char* name;
        QImage image;
        bool grey;
    } cases[] = {
        {"grey.png", page, true},
        {"colour.png", colour, false},
        {"rgb888.png", colour.convertToFormat(QImage::Format_RGB888), false},
        {"alpha.png", clear, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WritePngImage(c.image, Path(c.name)));
        QImageReader reader(Path(c.name), "PNG");
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.isGrayscale() && back.format() == QImage::Format_Grayscale8, c.grey);
        // Both sides are converted to one format, since images of different formats never compare
        // equal. ARGB32 keeps the alpha in the comparison where the source has it.
        const QImage::Format f =
            c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(back.convertToFormat(f), c.image.convertToFormat(f));
    }
    EXPECT_FALSE(WritePngImage(page, Path("no-such-folder/page.png")));
    // A null image has no pixels to write and is refused, like the unreachable folder above.
    EXPECT_FALSE(WritePngImage(QImage(), Path("null.png")));
}

// The real program without a display makes its own offscreen application.
TEST_F(PageImageTest, HeadlessProgramRunsWithoutADisplay) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/corvane");
    if (!QFile::exists(program)) GTEST_SKIP() << "corvane is not built beside the tests";
    const QString doc = Path("one.vwd");
    ASSERT_TRUE(component->SaveDocument(doc));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would inherit the test run's own display and platform settings, and these could
    // hide a program that fails to choose the offscreen platform by itself.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(program, {"--headless", "--convert-to", "png", "--outdir", dir.path(), doc});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(Path("one-1.png"), "PNG").size(), QSize(794, 1123));
}

TEST_F(PageImageTest, VerticalScrollBarCountsInUnitsOfTheDivisor) {
    IPage pages = component->GetInterface<IPage>();
    // With the page already there this makes 40. At 96 dpi and 400 percent a page is about 4490
    // pixels high, so together they come to some 179,600 pixels, far beyond the bar's limit of
    // 32767.
    for (int i = 0; i < 39; ++i) pages.AddBlankPage();
    component->SetZoom(400);
    CTableView& view = View();
    // With a divisor of 1 the bar would count plain pixels and the checks below would show nothing
    // about the division.
    ASSERT_GT(view.ScrollDivisor(), 1);
    FrameWidget* frame = component->Private()->frameWidget;
    auto* bar = frame->findChild<QScrollBar*>(QStringLiteral("verticalScrollBar"));
    ASSERT_NE(bar, nullptr);
    ViewWidget* widget = frame->CurrentViewWidget();
    // The bar's largest value plus the visible height must stay within 32767.
    EXPECT_LE(bar->maximum() + widget->height(), 32767);
    EXPECT_EQ(bar->maximum(), view.ScrollRange().cy - widget->height());
    bar->setValue(bar->maximum());  // to the end: the last page is in sight
    // Page indexes start at 0, so 39 is the last of the 40 pages.
    EXPECT_EQ(view.VisiblePages().back().index, 39);
    // The view scrolls in pixels while the bar counts in divided units, so the position is the
    // bar's value times the divisor.
    EXPECT_EQ(widget->ScrollPosition().y, bar->maximum() * view.ScrollDivisor());
    bar->setValue(0);
    EXPECT_EQ(view.VisiblePages().front().index, 0);
}

TEST_F(PageImageTest, RulerShowsTheCurrentTablesColumns) {
    FrameWidget* frame = component->Private()->frameWidget;
    Ruler* ruler = frame->HorizontalRuler();
    COFrame& engine = View().Frame();
    EXPECT_EQ(ruler->Mode(), 0);
    COFrame::RulerTable table;
    // Each pair is a start and an end in page units. The columns meet at 800, which is the border
    // looked for in the picture.
    table.columns = {{300, 800}, {800, 1500}};
    table.rows = {{300, 500}};
    table.headers = {Gbk("姓名"), Gbk("年龄")};
    engine.SetRulerTable(table);
    engine.OnCommand(kCmdRulerHeaders);
    // Mode 0 is the plain scale. With a table set and the headers command sent, the horizontal
    // ruler goes to 2 while the vertical one shows 1.
    EXPECT_EQ(ruler->Mode(), 2);
    EXPECT_EQ(frame->VerticalRuler()->Mode(), 1);
    QImage image = ruler->grab().toImage();
    const std::vector<int> edges = ruler->PageEdges();
    ASSERT_FALSE(edges.empty());
    // The page does not start at the ruler's left end, so its edge there is added to the 800 units
    // converted to pixels.
    const int border = edges[0] + View().ToDevice(800);  // between the two columns
    const QColor text = ruler->palette().color(QPalette::WindowText);
    EXPECT_EQ(image.pixelColor(border, image.height() / 2), text);
    // Back to the scale when the table is no longer current.
    engine.SetRulerTable(std::nullopt);
    EXPECT_EQ(ruler->Mode(), 0);

    struct Case {
        int column;
        const char* letters;
    };
    // Letters work without a zero digit, so after Z (25) comes AA (26). For two letters the first
    // is column / 26 - 1 and the second column % 26: 625 gives 23 and 1, that is X and B.
    for (const Case& c : {Case{0, "A"}, Case{25, "Z"}, Case{26, "AA"}, Case{51, "AZ"},
                          Case{52, "BA"}, Case{625, "XB"}})
        EXPECT_EQ(Ruler::ColumnLetters(c.column), QString::fromLatin1(c.letters)) << c.column;
}

}  // namespace
}  // namespace corvane
