// Drawing speed of body text through the Qt canvas with real fonts: one A4
// page of dense mixed Chinese and Latin text (五号, with bold, coloured and
// 黑体 runs) rendered into an image at 100 % and at 400 %, and a scroll through
// 100 such pages, each page drawn once. Runs under the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "component/component_interface.h"
#include "component/component_private.h"
#include "component/qt_canvas.h"
#include "document/table_page.h"
#include "document/units.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "text/text_import.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

constexpr int kPages = 100;
constexpr int kDpi = 96;

const char* const kLatin[] = {"Corvane", "layout", "page",   "text",   "table",  "2024",
                              "GBK",     "run",    "kernel", "buffer", "window", "office"};

// About kPages A4 pages of paragraphs: GB2312 level-1 characters with
// punctuation and a Latin word now and then.
GbkString DenseText(int pages) {
    std::mt19937 rng(4711);
    std::string gbk;
    const std::size_t target = static_cast<std::size_t>(pages) * 4200;  // bytes per page
    while (gbk.size() < target) {
        const int words = 40 + static_cast<int>(rng() % 80);
        for (int w = 0; w < words; ++w) {
            if (rng() % 6 == 0) {
                gbk += " ";
                gbk += kLatin[rng() % 12];
                gbk += " ";
                continue;
            }
            const int chars = 1 + static_cast<int>(rng() % 4);
            for (int c = 0; c < chars; ++c) {
                gbk += static_cast<char>(0xB0 + rng() % 0x27);
                gbk += static_cast<char>(0xA1 + rng() % 0x5E);
            }
            if (rng() % 7 == 0) gbk += "\xA3\xAC";  // ，
        }
        gbk += "\xA1\xA3\r\n";  // 。
    }
    return GbkString(gbk);
}

struct Fixture {
    Fixture() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "page_draw_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        component = std::make_unique<DocumentComponent>();
        component->resize(900, 700);
        CWorkForm& form = *component->Private()->document.CurrentWorkForm();
        auto* body = dynamic_cast<CTextObj*>(form.GetPage(0)->BodyTexts.front().get());
        AppendBodyText(*body, DenseText(kPages));
        // Some runs bold, coloured or in another face, as real documents have.
        CTableView& view = *component->Private()->CurrentView();
        for (int p = 0; p < form.PageCount(); ++p)
            for (const auto& frame : form.GetPage(p)->BodyTexts)
                if (auto* text = dynamic_cast<CTextObj*>(frame.get()))
                    for (int r = 0; r < text->RowCount(); r += 3) {
                        CTextRow* row = text->GetRow(r);
                        CSentence* run = row->GetRun(row->RunCount() / 2);
                        if (!run) continue;
                        if (r % 2) run->Format.Edit().Weight = 700;
                        if (r % 9 == 0) run->Format.Edit().FontColor = 0x0000C0;
                        if (r % 15 == 0) run->Format.Edit().FontName = Gbk("黑体");
                    }
        pages = form.PageCount();
        this->view = &view;
        this->form = &form;
    }
    QImage Image(int zoom) const {
        QImage image(UnitsToPixels(form->PageWidth, zoom, kDpi),
                     UnitsToPixels(form->PageHeight, zoom, kDpi), QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    std::unique_ptr<QApplication> app;
    std::unique_ptr<DocumentComponent> component;
    CTableView* view = nullptr;
    CWorkForm* form = nullptr;
    int pages = 0;
};

Fixture& Shared() {
    static Fixture* f = new Fixture();  // Qt objects outlive the benchmarks
    return *f;
}

void DrawPage(Fixture& f, QImage& image, int page, int zoom) {
    QPainter painter(&image);
    QtCanvas canvas(painter, kDpi);
    f.view->RenderPage(canvas, page, zoom, kDpi);
}

void BM_DrawPage(benchmark::State& state) {
    Fixture& f = Shared();
    const int zoom = static_cast<int>(state.range(0));
    QImage image = f.Image(zoom);
    const int page = f.pages > 2 ? 1 : 0;
    for (auto _ : state) {
        DrawPage(f, image, page, zoom);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pages"] = f.pages;
    // PAGE_DRAW_BENCH_PNG=prefix keeps the drawn page for a look.
    if (const char* prefix = std::getenv("PAGE_DRAW_BENCH_PNG"))
        image.save(QString::fromUtf8(prefix) + QString::number(zoom) + ".png");
}

void BM_Scroll100Pages(benchmark::State& state) {
    Fixture& f = Shared();
    QImage image = f.Image(100);
    const int n = std::min(kPages, f.pages);
    for (auto _ : state) {
        for (int p = 0; p < n; ++p) DrawPage(f, image, p, 100);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["per_page"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DrawPage)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Scroll100Pages)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
