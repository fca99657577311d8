// The "输出页面图像" window: its form, the file dialog it uses, its two refusals
// and the export through the real component, run from the File menu.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/page_image_window.h"
#include "shell/tests/shell_fixture.h"

namespace corvane::testing {
namespace {

// Runs `trigger`, which shows a modal window, and hands that window to
// `onModal` once it is up; `onModal` must close it.
void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& onModal) {
    // Shared by reference with the timer's handler. That is sound because trigger() returns only
    // after the modal window is closed, while these locals still exist.
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Until the window is up there is no active modal widget, so the timer just tries again 10
        // ms later.
        if (!modal || handled) return;
        // Marked and stopped before onModal runs, because the clicks in there can process events
        // and a further timeout must not enter it twice.
        handled = true;
        poll.stop();
        onModal(modal);
    });
    // The timer has to run before trigger(), which blocks in the modal window's own event loop;
    // the handler is called from inside that loop.
    poll.start();
    trigger();
    EXPECT_TRUE(handled) << "no modal window appeared";
}

// Returns the first two bytes, enough to tell the file format. A file that cannot be opened gives
// an empty array, so the comparison fails plainly.
QByteArray Head(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(2) : QByteArray();
}

// The form is checked from inside the callback, while the menu command is still waiting for the
// window to close.
TEST_F(ShellTest, PageImageWindowFormAndFileDialog) {
    MainWindow& w = Start();
    WithModal([&] { w.MenuItem(QStringLiteral("导出本页面图像"))->trigger(); },
              [&](QWidget* modal) {
                  auto* window = qobject_cast<PageImageWindow*>(modal);
                  ASSERT_NE(window, nullptr);
                  EXPECT_EQ(window->windowTitle(), QStringLiteral("输出页面图像"));
                  EXPECT_EQ(window->size(), QSize(388, 198));
                  QStringList labels;
                  // The labels come in the order in which the child tree is walked, so their order
                  // is compared as well as their texts.
                  for (QLabel* label : window->findChildren<QLabel*>()) labels << label->text();
                  EXPECT_EQ(labels, (QStringList{"文件名称：", "页号：", "输出比例：", "%"}));
                  EXPECT_TRUE(window->FileNameBox()->text().isEmpty());
                  EXPECT_TRUE(window->PageBox()->text().isEmpty());
                  EXPECT_EQ(window->ScaleBox()->text(), QStringLiteral("100"));
                  EXPECT_EQ(window->OptionsBox()->title(), QStringLiteral("选项    "));
                  EXPECT_EQ(window->PageBox()->parentWidget(), window->OptionsBox());
                  EXPECT_EQ(window->MirrorBox()->parentWidget(), window->OptionsBox());
                  EXPECT_EQ(window->MirrorBox()->text(), QStringLiteral("输出镜像图像"));
                  EXPECT_FALSE(window->MirrorBox()->isChecked());
                  EXPECT_EQ(window->BrowseButton()->text(), QStringLiteral("浏览..."));
                  EXPECT_EQ(window->StartButton()->text(), QStringLiteral("开始输出"));
                  EXPECT_EQ(window->CancelButton()->text(), QStringLiteral("取消退出"));
                  // The dialog opens on the desktop with the pictures filter.
                  EXPECT_EQ(window->Dialog().fileName(),
                            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
                  EXPECT_EQ(window->Dialog().filter(), QStringLiteral("图片文件(*.jpg)|*.jpg"));
                  EXPECT_EQ(window->Dialog().defaultExtension(), QStringLiteral(".png"));

                  // "浏览...": cancelled leaves the box, confirmed fills it.
                  chosenFiles_.push_back(std::nullopt);
                  QTest::mouseClick(window->BrowseButton(), Qt::LeftButton);
                  EXPECT_TRUE(window->FileNameBox()->text().isEmpty());
                  // The path only has to land in the box; nothing is written to it in this test.
                  chosenFiles_.push_back(QStringLiteral("/tmp/页面.jpg"));
                  QTest::mouseClick(window->BrowseButton(), Qt::LeftButton);
                  EXPECT_EQ(window->FileNameBox()->text(), QStringLiteral("/tmp/页面.jpg"));
                  EXPECT_EQ(dialogFilters_.size(), 2);
                  EXPECT_EQ(dialogFilters_.last(), QStringLiteral("图片文件(*.jpg)|*.jpg"));

                  // Closing the window here lets the menu command return and WithModal() finish.
                  QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
                  EXPECT_FALSE(window->isVisible());
              });
    EXPECT_TRUE(prompter_.messages().empty()) << prompter_.Log();
}

TEST_F(ShellTest, PageImageWindowRefusesAMissingFileOrPage) {
    MainWindow& w = Start();
    state_.page.AddBlankPage();
    // With two pages, "3" in the list below is the first number past the end.
    ASSERT_EQ(state_.page.GetPageCount(), 2);
    const QString target = QString::fromStdString(root_.path()) + "/page.jpg";
    // Built directly and shown without blocking, so the test can press its buttons without
    // WithModal().
    PageImageWindow window(state_.page, &prompter_, {}, &w);
    window.show();

    // The page is valid here, so the empty file name is the only thing left to refuse.
    window.PageBox()->setText(QStringLiteral("1"));
    QTest::mouseClick(window.StartButton(), Qt::LeftButton);
    ASSERT_EQ(prompter_.count(), 1u);
    EXPECT_EQ(prompter_.last(), (Message{Gbk("请选择一个文件"), Gbk("提示！"), MsgIcon::Information,
                                         MsgButtons::Ok}));
    // After a refusal the focus goes to the box that needs correcting.
    EXPECT_EQ(window.focusWidget(), window.FileNameBox());

    window.FileNameBox()->setText(target);
    // The range is checked on the number as typed, before its fraction is dropped: 2.5 is above
    // the 2 pages and is refused, although it would cut to 2. Empty text and letters are refused
    // in the same way.
    for (const char* page : {"0", "3", "", "abc", "0.5", "2.5", "-1"}) {
        window.PageBox()->setText(QString::fromUtf8(page));
        // The focus is put elsewhere first, so that finding it on the page box is not left over
        // from the previous round.
        window.FileNameBox()->setFocus();
        QTest::mouseClick(window.StartButton(), Qt::LeftButton);
        EXPECT_EQ(prompter_.last(), (Message{Gbk("当前无次页，不可输出"), Gbk("提示！"),
                                             MsgIcon::Warning, MsgButtons::Ok}))
            << page;
        EXPECT_EQ(window.focusWidget(), window.PageBox()) << page;
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(componentPrompter_.messages().empty()) << componentPrompter_.Log();
}

TEST_F(ShellTest, PageImageWindowExportsAndStaysOpen) {
    MainWindow& w = Start();
    state_.page.AddBlankPage();
    const QString target = QString::fromStdString(root_.path()) + "/page.jpg";
    PageImageWindow window(state_.page, &prompter_, {}, &w);
    window.show();
    window.FileNameBox()->setText(target);
    window.PageBox()->setText(QStringLiteral("1.9"));  // fractions are dropped: page 1
    // The fraction is dropped here too, so the image is made at 50 %.
    window.ScaleBox()->setText(QStringLiteral("50.8"));
    QTest::mouseClick(window.StartButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter_.messages().empty()) << prompter_.Log();
    EXPECT_EQ(Head(target), QByteArray("BM"));  // a bitmap whatever the name
    // The format is named explicitly because the file name ends in .jpg while the content is a
    // bitmap.
    const QImage first(target, "BMP");
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(window.isVisible());

    // Pressed again: written again, mirrored this time, at the clamped scale.
    QFile::remove(target);
    window.MirrorBox()->setChecked(true);
    // 5 lies below the lowest scale and is raised to 10.
    window.ScaleBox()->setText(QStringLiteral("5"));
    QTest::mouseClick(window.StartButton(), Qt::LeftButton);
    EXPECT_EQ(Head(target), QByteArray("BM"));
    const QImage second(target, "BMP");
    // 10 % against 50 % (not 50.8 %): five times as wide, to the rounding.
    EXPECT_NEAR(second.width() * 5, first.width(), 5);
    // Rounding the small image by one pixel counts five times after the multiplication, hence the
    // tolerance of 5. A height of 562 at 50 %, for example, gives about 112 at 10 %, and 112 * 5 =
    // 560 is within it.
    EXPECT_NEAR(second.height() * 5, first.height(), 5);
    // An image that failed to load has width 0, so this also shows that the second file could be
    // read.
    EXPECT_GT(second.width(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(componentPrompter_.messages().empty()) << componentPrompter_.Log();
}

}  // namespace
}  // namespace corvane::testing
