// A real page drawn with real fonts through the Qt canvas: a red run shows
// red where the layout put it and nowhere else, the watermark lies
// diagonally across the centre, and the margin marks stand at the four
// corners on the screen only.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/page_image.h"
#include "component/qt_canvas.h"
#include "component/tests/test_app.h"
#include "document/table_page.h"
#include "document/units.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "platform/scripted_prompter.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

constexpr int kDpi = 96;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::App();
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        component->SetPrompter(&prompter);
        component->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(component.get()));
    }

    CWorkForm& Sheet() { return *component->Private()->document.CurrentWorkForm(); }
    CTableView& View() { return *component->Private()->CurrentView(); }
    CTextObj& Body() {
        return *dynamic_cast<CTextObj*>(Sheet().GetPage(0)->BodyTexts.front().get());
    }
    QImage Page(int zoom = 100) {
        return RenderPageImage(View(), 0, zoom, kDpi, false).convertToFormat(QImage::Format_RGB32);
    }
    static int Px(int units, int zoom = 100) { return UnitsToPixels(units, zoom, kDpi); }

    static bool Red(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
    // The watermark's grey (0x808080), antialiased edges included.
    static bool Grey(QColor c) {
        return c.red() < 200 && c.red() == c.green() && c.green() == c.blue();
    }
    static int CountIn(const QImage& image, const QRect& r, bool (*test)(QColor)) {
        int n = 0;
        const QRect clipped = r.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                if (test(image.pixelColor(x, y))) ++n;
        return n;
    }

    ScriptedPrompter prompter;
    std::unique_ptr<DocumentComponent> component;
};

TEST_F(RenderTest, ARedRunIsRedWhereTheLayoutPutIt) {
    CTextObj& body = Body();
    body.SetText(&View(), Gbk("红色的字 Red words"));
    body.SetFontColor(&View(), 0x0000FF);
    body.SetFontNum(&View(), 24);
    body.Reflow(&View(), 0);
    ASSERT_GE(body.RowCount(), 1);
    const QImage image = Page();
    ASSERT_FALSE(image.isNull());
    const Rect o = body.GetRect();
    const CTextRow& row = *body.GetRow(0);
    QRect all;
    for (const auto& run : row.Runs) {
        const Rect r = run->GetRect();
        const QRect device(
            QPoint(Px(o.left + row.GetRect().left + r.left), Px(o.top + row.GetRect().top + r.top)),
            QPoint(Px(o.left + row.GetRect().left + r.right) - 1,
                   Px(o.top + row.GetRect().top + r.bottom) - 1));
        all = all.united(device);
        if (run->HoldsText()) {
            EXPECT_GT(CountIn(image, device, &Red), 20)
                << "run at " << device.x() << "," << device.y();
        }
    }
    // Nothing red outside the runs: not above, below or after them.
    const int inside = CountIn(image, all, &Red);
    EXPECT_EQ(CountIn(image, image.rect(), &Red), inside);
}

TEST_F(RenderTest, TheWatermarkLiesDiagonallyAcrossTheCentre) {
    Sheet().Watermark.String = Gbk("机密文件");
    Sheet().Watermark.Color = 0x808080;
    auto bounds = [&](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Grey(image.pixelColor(x, y))) box = box.united(QRect(x, y, 1, 1));
        return box;
    };
    const QImage diagonal = Page(50);
    const QRect d = bounds(diagonal);
    ASSERT_FALSE(d.isEmpty());
    const QPoint centre(diagonal.width() / 2, diagonal.height() / 2);
    EXPECT_LT(std::abs(d.center().x() - centre.x()), diagonal.width() / 8);
    EXPECT_LT(std::abs(d.center().y() - centre.y()), diagonal.height() / 8);
    // Diagonal: about as tall as wide, rising to the right (ink at the
    // bottom left and the top right corners of its box, none at the others).
    EXPECT_GT(d.height(), d.width() / 2);
    auto inkNear = [&](QPoint p) {
        return CountIn(
            diagonal,
            QRect(p - QPoint(d.width() / 6, d.height() / 6), QSize(d.width() / 3, d.height() / 3)),
            &Grey);
    };
    EXPECT_GT(inkNear(d.bottomLeft()), 0);
    EXPECT_GT(inkNear(d.topRight()), 0);
    EXPECT_EQ(inkNear(d.topLeft()), 0);
    EXPECT_EQ(inkNear(d.bottomRight()), 0);
    // Horizontal: a flat band.
    Sheet().Watermark.HorDraw = 1;
    const QRect h = bounds(Page(50));
    ASSERT_FALSE(h.isEmpty());
    EXPECT_LT(h.height(), h.width() / 2);
}

TEST_F(RenderTest, MarginMarksAtTheFourCornersOnScreenOnly) {
    CWorkForm& form = Sheet();
    ASSERT_EQ(form.ShowPagerMargin, 1);
    CTableView& view = View();
    const Rect page = view.PageDeviceRect(0);
    const Size desk = view.DeskSize();
    QImage screen(desk.cx + 10, desk.cy + 10, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        QtCanvas canvas(painter, view.Dpi());
        view.Draw(canvas, Rect{0, 0, screen.width(), screen.height()});
    }
    const int zoom = view.ZoomPercent(), dpi = view.Dpi();
    auto dev = [&](int units) { return UnitsToPixels(units, zoom, dpi); };
    const int l = dev(form.PageLeftMargin), t = dev(form.PageTopMargin);
    const int r = dev(form.PageWidth - form.PageRightMargin);
    const int b = dev(form.PageHeight - form.PageBottomMargin);
    const int half = dev(CTableView::kMarginMarkLength) / 2;
    const QColor mark(0xC0, 0xC0, 0xC0);
    // Each corner: a horizontal arm outwards and a vertical one.
    struct Corner {
        int x, y, dx, dy;
    } corners[] = {{l, t, -1, -1}, {r, t, 1, -1}, {l, b, -1, 1}, {r, b, 1, 1}};
    for (const Corner& c : corners) {
        EXPECT_EQ(screen.pixelColor(page.left + c.x + c.dx * half, page.top + c.y), mark)
            << c.x << "," << c.y;
        EXPECT_EQ(screen.pixelColor(page.left + c.x, page.top + c.y + c.dy * half), mark)
            << c.x << "," << c.y;
    }
    // An exported page carries no marks.
    const QImage exported = RenderPageImage(view, 0, zoom, dpi, false);
    for (const Corner& c : corners)
        EXPECT_EQ(exported.pixelColor(c.x + c.dx * half, c.y), QColor(Qt::white));
}

// The back buffer draws the desk once, copies it, redraws only what was
// invalidated or uncovered by a scroll, and lays the rubber bands over the
// copy without drawing the page again.
TEST_F(RenderTest, TheBackBufferDrawsOnceAndOutlinesComeAndGoOverIt) {
    CTableView& view = View();
    const QSize client(400, 300);
    const QRect all(QPoint(0, 0), client);
    auto paint = [&](ViewBackBuffer& buffer, const QRect& dirty, Point scroll) {
        QImage screen(client, QImage::Format_RGB32);
        screen.fill(Qt::black);
        QPainter p(&screen);
        buffer.Paint(p, dirty, view, scroll, client, kDpi);
        return screen;
    };
    auto fresh = [&](Point scroll) {
        ViewBackBuffer once;
        return paint(once, all, scroll);
    };
    ViewBackBuffer buffer;
    const QImage first = paint(buffer, all, Point{0, 0});
    EXPECT_EQ(buffer.DrawCount(), 1);
    EXPECT_EQ(paint(buffer, all, Point{0, 0}), first);  // copied, not drawn again
    EXPECT_EQ(buffer.DrawCount(), 1);
    buffer.Invalidate(QRect(10, 10, 20, 20));
    paint(buffer, all, Point{0, 0});
    EXPECT_EQ(buffer.DrawCount(), 2);

    // A rubber band over the page, then gone again: the page is not drawn.
    CBasicObj* obj =
        view.CurrentPage()->AddObject(std::make_unique<CBasicObj>(Rect{300, 300, 1000, 800}));
    obj->DrawMoveOutline(0, 0, &view, view.OutlineCanvas());
    ASSERT_TRUE(view.HasOutlines());
    const QImage banded = paint(buffer, all, Point{0, 0});
    EXPECT_EQ(buffer.DrawCount(), 2);
    EXPECT_NE(banded, first);
    obj->DrawMoveOutline(0, 0, &view, view.OutlineCanvas());
    EXPECT_FALSE(view.HasOutlines());
    EXPECT_EQ(paint(buffer, all, Point{0, 0}), first);
    EXPECT_EQ(buffer.DrawCount(), 2);

    // Scrolling moves the picture and draws only the strip it uncovers,
    // and the result is what a fresh drawing at that position shows.
    const QImage scrolled = paint(buffer, all, Point{0, 40});
    EXPECT_EQ(buffer.DrawCount(), 3);
    EXPECT_EQ(scrolled, fresh(Point{0, 40}));
}

}  // namespace
}  // namespace corvane
