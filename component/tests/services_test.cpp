// The Qt implementations of the engine's services: canvas, clipboard,
// prompter, file-filter conversion and the component's font-size rules.
#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "component/context_menu.h"
#include "component/font_sizes.h"
#include "component/qt_canvas.h"
#include "component/qt_clipboard.h"
#include "component/qt_dialog_host.h"
#include "component/qt_prompter.h"
#include "component/tests/test_app.h"

namespace corvane {
namespace {

// The fill matters, because a new QImage holds uninitialised pixels and the tests compare against
// pure white.
QImage WhiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The painter and canvas live in an inner block so that painting has ended before the pixels are
// read back.
TEST(QtCanvasTest, ColoursPensAndBrushesFollowWindowsConventions) {
    test::App();
    QImage image = WhiteImage(60, 40);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.FillRect(Rect{0, 0, 10, 10}, Rgb(255, 0, 0));  // 0x000000FF is red
        // A rectangle's outline lies inside it: right and bottom are exclusive.
        canvas.SetPen(Pen{Rgb(0, 0, 255), 1, PenStyle::Solid});
        // The first field makes a brush hollow and the last picks the hatch. With 99 the fill is
        // plain colour, as the check at (25, 5) shows, and with 0 further down it is horizontal
        // lines.
        canvas.SetBrush(Brush{false, Rgb(0, 255, 0), 99});
        canvas.DrawRect(Rect{20, 0, 30, 10});
        // A hollow brush with no pen draws nothing.
        canvas.SetPen(Pen{0, 1, PenStyle::None});
        canvas.SetBrush(Brush{true, 0, 99});
        canvas.DrawRect(Rect{40, 0, 50, 10});
        // A horizontal hatch leaves rows of background between its lines.
        canvas.SetBrush(Brush{false, Rgb(0, 0, 0), 0});
        canvas.DrawRect(Rect{0, 20, 20, 40});
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(0, 0, 255));
    // Rect{20, 0, 30, 10} covers columns 20 to 29 and rows 0 to 9, so (29, 9) is its last outline
    // pixel and column 30 must stay white.
    EXPECT_EQ(image.pixelColor(29, 9), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 5), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(25, 5), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(45, 5), QColor(255, 255, 255));
    int black = 0, white = 0;
    // Walks down column 10 through the 20 rows of the hatched square. Both colours must occur, but
    // the spacing of the lines is left open.
    for (int y = 20; y < 40; ++y) (image.pixelColor(10, y) == Qt::black ? black : white)++;
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
}

// Three painters work on one image in turn: invert, invert back and draw an XOR line, then draw
// the same line again. The end must equal the start.
TEST(QtCanvasTest, XorAndInvertAreTheirOwnInverse) {
    test::App();
    QImage image = WhiteImage(40, 20);
    // One pixel with three different channels shows that each channel is inverted by itself: 255 -
    // 10 = 245, 255 - 20 = 235, 255 - 30 = 225.
    image.setPixelColor(5, 5, QColor(10, 20, 30));
    QImage before = image.copy();
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        // Without raster operations the pixel values below would mean nothing, so the test stops
        // here.
        ASSERT_TRUE(canvas.HasRasterOps());
        canvas.InvertRect(Rect{0, 0, 20, 20});
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(245, 235, 225));
    EXPECT_EQ(image.pixelColor(25, 5), QColor(255, 255, 255));
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.InvertRect(Rect{0, 0, 20, 20});
        canvas.SetRasterOp(RasterOp::XorPen);
        canvas.SetPen(Pen{Rgb(0, 255, 0), 1, PenStyle::Solid});
        canvas.DrawLine(Point{0, 10}, Point{40, 10});
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(255, 0, 255));  // white XOR green
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        canvas.SetRasterOp(RasterOp::XorPen);
        canvas.SetPen(Pen{Rgb(0, 255, 0), 1, PenStyle::Solid});
        canvas.DrawLine(Point{0, 10}, Point{40, 10});
    }
    // The whole image is compared, so both XOR lines must touch exactly the same pixels, the end
    // points included.
    EXPECT_EQ(image, before);
}

// The rows and columns that hold a dark pixel.
QRect InkBounds(const QImage& image) {
    // The rectangle starts null and grows by one pixel at a time. An image with no dark pixel
    // returns it still null, which the callers detect with isEmpty(). Pale smoothing at the edges
    // of glyphs, at grey 128 or above, does not count.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(QtCanvasTest, ChineseTextIsMeasuredAndEscapementRotatesIt) {
    test::App();
    EnsureFontAliasesLoaded();
    FontSpec font;
    font.face = Gbk("宋体");
    font.height = 24;
    const GbkString text = Gbk("工作表工作表");

    QImage flat = WhiteImage(300, 300);
    Size extent;
    {
        QPainter painter(&flat);
        QtCanvas canvas(painter);
        canvas.SetFont(font);
        canvas.SetTransparentText(true);
        extent = canvas.TextExtent(text);
        canvas.DrawText(50, 150, text);
    }
    // Six full-width characters of a 24-pixel font.
    EXPECT_GE(extent.cx, 6 * 20);
    // The nominal width is 6 * 24 = 144 pixels; the accepted 120 to 168 leaves room for the font's
    // own metrics.
    EXPECT_LE(extent.cx, 6 * 28);
    EXPECT_GE(extent.cy, 24);
    QRect ink = InkBounds(flat);
    ASSERT_FALSE(ink.isEmpty()) << "Chinese text drew nothing";
    // Six characters in a row make the ink far wider than tall. The turned text must show the same
    // ratio the other way round.
    EXPECT_GT(ink.width(), ink.height() * 3);

    font.escapement = 900;  // a quarter turn counter-clockwise: the text runs upwards
    QImage turned = WhiteImage(300, 300);
    {
        QPainter painter(&turned);
        QtCanvas canvas(painter);
        canvas.SetFont(font);
        canvas.SetTransparentText(true);
        // The start is low in the picture because the text climbs about 144 pixels from it, to
        // around y = 106. From y = 50 it would leave the image.
        canvas.DrawText(150, 250, text);
    }
    QRect up = InkBounds(turned);
    ASSERT_FALSE(up.isEmpty());
    EXPECT_GT(up.height(), up.width() * 3);
    // Ink must end at the starting height, with one pixel of tolerance. A clockwise turn has the
    // same proportions but would lie below 250, so this check settles the direction.
    EXPECT_LE(up.bottom(), 251);
}

TEST(QtClipboardTest, RegisteredFormatsRoundTripAndReplaceEachOther) {
    test::App();
    QtClipboard clipboard;
    EXPECT_EQ(MimeTypeForFormat("Vorel WorkForm"), "application/x-corvane-vorel-workform");
    // Zero bytes at both ends and a 0xFF show that the data is carried as raw bytes, neither cut
    // at a zero nor converted as text.
    const ByteBuffer data{0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(clipboard.SetData(kClipWorkForm, data));
    EXPECT_TRUE(clipboard.HasFormat(kClipWorkForm));
    EXPECT_FALSE(clipboard.HasFormat(kClipTablePage));
    EXPECT_EQ(clipboard.GetData(kClipWorkForm), data);

    // Setting one format replaces the whole clipboard content, so the earlier format must be gone.
    ASSERT_TRUE(clipboard.SetData(kClipTablePage, ByteBuffer{7}));
    EXPECT_FALSE(clipboard.HasFormat(kClipWorkForm));
    // A format that is not there gives nullopt, which differs from an empty buffer.
    EXPECT_EQ(clipboard.GetData(kClipWorkForm), std::nullopt);
    EXPECT_EQ(clipboard.GetData(kClipTablePage), ByteBuffer{7});
}

TEST(FileFilterTest, ProgramFiltersBecomeQtNameFilters) {
    // A program filter is a list of "description|patterns" pairs closed by "||". A description
    // that already shows its pattern in parentheses is kept as it is; otherwise the patterns are
    // appended, with ";" turned into a space. A description without patterns gives no filter.
    struct Case {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"澄言办公组件文件(*.vwd)|*.vwd|卓砚文件(*.vrl)|*.vrl||",
         {"澄言办公组件文件(*.vwd)", "卓砚文件(*.vrl)"}},
        {"图片|*.bmp;*.jpg||", {"图片 (*.bmp *.jpg)"}},
        {"Vorel文件(*.vrl)|*.vrl||", {"Vorel文件(*.vrl)"}},
        {"", {}},
        {"只有描述", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameFiltersFromProgramFilter(QString::fromUtf8(c.filter)), c.expected)
            << c.filter;
    }
}

TEST(QtPrompterTest, ShowsTheMessageAndMapsTheAnswerBack) {
    test::App();
    QtPrompter prompter;
    QString seenText, seenCaption;
    // Starting from NoIcon makes the icon check fail if the callback never ran.
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Ask blocks until the box is answered, so the answer is arranged beforehand. The zero timer
    // fires only once an event loop runs, here the one of the open box, and finds the box as the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenCaption = box->windowTitle();
        seenIcon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    MsgAnswer answer = prompter.Ask(Message{Gbk("文档已修改，是否保存？"), Gbk("提示！"),
                                            MsgIcon::Question, MsgButtons::YesNo});
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(seenText, QStringLiteral("文档已修改，是否保存？"));
    EXPECT_EQ(seenCaption, QStringLiteral("提示！"));
    EXPECT_EQ(seenIcon, QMessageBox::Question);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // No button is clicked here, and the dismissal must still come back as Cancel.
        box->reject();  // Escape
    });
    EXPECT_EQ(prompter.Ask(Message{Gbk("x"), Gbk("y"), MsgIcon::Warning, MsgButtons::OkCancel}),
              MsgAnswer::Cancel);
}

TEST(FontSizeTest, NamedSizesAndTheAcceptedRange) {
    // The index is the named size with its sign dropped: 0 gives 42 points, -9 gives 11 and -14,
    // the last, gives 5.
    const int points[] = {42, 36, 26, 24, 22, 18, 16, 14, 12, 11, 9, 8, 7, 6, 5};
    for (int named = 0; named >= -14; --named) {
        EXPECT_EQ(PointsFromComponentSize(named), points[-named]) << named;
    }
    // A positive size is already in points and passes through unchanged.
    EXPECT_EQ(PointsFromComponentSize(12), 12);
    // Named sizes run from -14 to 0 and point sizes from 5 to 747. The neighbours just outside,
    // -15, 4 and 748, are refused, and so is the gap between 0 and 5.
    struct Case {
        int size;
        bool valid;
    } cases[] = {{0, true},    {1, false},   {4, false}, {5, true},   {747, true},
                 {748, false}, {800, false}, {-1, true}, {-14, true}, {-15, false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidComponentFontSize(c.size), c.valid) << c.size;
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(UserMenuTest, ParsesPopupsSeparatorsAndNumbersItemsInFileOrder) {
    // The text also holds an item before any menu, which is dropped, a quote inside a quoted text,
    // and one END_MENU more than was opened, which does no harm.
    UserMenu menu =
        ParseUserMenu(Gbk("; comment lines and unknown words are ignored\r\n"
                          "MENUITEM \"before any menu\", 9\n"
                          "BEGIN_MENU\n"
                          "   MENUITEM \"打开\", 100   \n"
                          "POPUP \"子 菜单\"\n"
                          "BEGIN_MENU\n"
                          "MENUITEM \"一\", 1\n"
                          "MENUITEM SEPARATOR\n"
                          "MENUITEM \"二\"\n"
                          "END_MENU\n"
                          "MENUITEM \"带\"引号\", 3\n"
                          "END_MENU\n"
                          "END_MENU\n"));
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].text, Gbk("打开"));
    // Commands count up from 33900 in file order, through popups too. The number after the comma
    // is not the command: 100 becomes 33900 and 3 becomes 33903.
    EXPECT_EQ(menu.items[0].command, 33900);
    EXPECT_EQ(menu.items[1].text, Gbk("子 菜单"));
    ASSERT_EQ(menu.items[1].children.size(), 3u);
    EXPECT_EQ(menu.items[1].children[0].command, 33901);
    // A separator takes no number, so the item after it is 33902 and the last one 33903.
    EXPECT_EQ(menu.items[1].children[1].command, 0);  // separator
    EXPECT_EQ(menu.items[1].children[2].text, Gbk("二"));
    EXPECT_EQ(menu.items[2].text, Gbk("带\"引号"));
    EXPECT_EQ(menu.items[2].command, 33903);
    // Four is also the number of items that took a command; the popup and the separator took none.
    EXPECT_EQ(menu.texts.size(), 4u);

    EXPECT_TRUE(ParseUserMenu(GbkString()).items.empty());
}

}  // namespace
}  // namespace corvane
