// Page image export: 100 A4 pages of body text (the generator of
// bench_text.h, real fonts, offscreen platform) rendered at 100 % and 96 dpi
// and written one file per page, as `corvane --convert-to png|bmp` does.
// - BM_Export100Pages: render and write every page; the PNG writer's figure
//   should stay within 1.5 times the bitmap writer's.
// - BM_WritePage: writing one rendered page only, the files' cost alone, for
//   a page of black text (PNG in greyscale) and for one with a red seal (RGB);
//   the PNG at Qt's default compression shows what the fast writer saves.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_text.h"
#include "component/page_image.h"
#include "component/qt_font_measurer.h"
#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/drawing_classes.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

constexpr int kPages = 100;

enum Writer { kBmp = 0, kPng = 1, kPngDefault = 2 };
const char* const kWriterNames[] = {"bmp", "png", "png-default"};

struct Fixture {
    Fixture() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "page_export_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        LoadFontAliases();
        InstallQtFontMeasurer();
        RegisterDrawingClasses();
        doc = std::make_unique<CVorelData>();
        CWorkForm& form = *doc->GetWorkForm(0);
        auto* body = dynamic_cast<CTextObj*>(form.GetPage(0)->BodyTexts[0].get());
        std::mt19937 rng(2024);
        // Paragraphs until the body fills the pages (a few trial layouts).
        while (form.PageCount() < kPages) {
            for (int i = 0; i < 200; ++i)
                body->Content.Rows.push_back(bench::Paragraph(rng, *body));
            body->Reflow(nullptr, 0);
        }
        frame = std::make_unique<COFrame>(*doc, EngineServices{}, nullptr);
        view = frame->ViewOf(0);
    }
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<CVorelData> doc;
    std::unique_ptr<COFrame> frame;
    CTableView* view = nullptr;
    ScopedTempDirectory out{"page-export-bench"};
};

Fixture& Shared() {
    static Fixture* f = new Fixture();  // Qt objects outlive the benchmarks
    return *f;
}

bool Write(Writer writer, const QImage& image, const QString& path) {
    switch (writer) {
        case kBmp:
            return WriteWindowsBitmap(image, path).ok();
        case kPng:
            return WritePngImage(image, path).ok();
        case kPngDefault:
            return image.save(path, "PNG");
    }
    return false;
}

QString PagePath(const Fixture& f, Writer writer, int page) {
    return QString::fromStdString(f.out.path()) + QStringLiteral("/page-%1.").arg(page) +
           QString::fromLatin1(writer == kBmp ? "bmp" : "png");
}

void BM_Export100Pages(benchmark::State& state) {
    Fixture& f = Shared();
    const auto writer = static_cast<Writer>(state.range(0));
    const int pages = std::min(kPages, f.view->GetPageCount());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (int p = 0; p < pages; ++p) {
            const QImage image = RenderPageImage(*f.view, p, 100, 96, false);
            if (!Write(writer, image, PagePath(f, writer, p + 1))) {
                state.SkipWithError("a page could not be written");
                return;
            }
        }
    }
    for (int p = 0; p < pages; ++p) {
        bytes += static_cast<std::int64_t>(
            ReadWholeFile(PagePath(f, writer, p + 1).toStdString(), 1 << 26).value_or("").size());
    }
    state.SetLabel(kWriterNames[writer]);
    state.counters["pages"] = pages;
    state.counters["kB_per_page"] = static_cast<double>(bytes) / pages / 1024.0;
    state.counters["per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WritePage(benchmark::State& state) {
    Fixture& f = Shared();
    const auto writer = static_cast<Writer>(state.range(0));
    QImage image = RenderPageImage(*f.view, 1, 100, 96, false);
    if (state.range(1)) {
        // A red seal on the page: the PNG writer takes its RGB path.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 32, 42), 6));
        painter.drawEllipse(QRect(500, 800, 180, 180));
    }
    const QString path = PagePath(f, writer, 0);
    for (auto _ : state) {
        if (!Write(writer, image, path)) {
            state.SkipWithError("the page could not be written");
            return;
        }
    }
    state.SetLabel(std::string(kWriterNames[writer]) + (state.range(1) ? ", colour" : ", grey"));
}

BENCHMARK(BM_Export100Pages)
    ->Arg(kBmp)
    ->Arg(kPng)
    ->Arg(kPngDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WritePage)
    ->ArgsProduct({{kBmp, kPng, kPngDefault}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
