// Memory that body text takes, measured as the heap in use (mallinfo2)
// before the document is built and after it is laid out, with the real fonts
// of the machine (the Qt measurer on the offscreen platform):
// - BM_BodyTextMemory: about 3000 A4 pages of mixed Chinese and Latin
//   paragraphs (the text the layout benchmarks use) poured from the first
//   frame; reports bytes per page, per row and per run, and the pages made.
// - BM_PlainTextMemory: the same kind of text as a GBK plain-text file of
//   about 3000 pages, imported as a user opens it (ImportText); bytes per
//   page, per row and per run, and the bytes of the cells alone per page.
// - BM_EmptyParagraphMemory: a plain-text file of nothing but line ends
//   imported the same way; bytes per empty paragraph, and whether the cost
//   grows with the count (the argument is the file size in KiB).
// The figures are the benchmark's counters; the time is only what it took.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_text.h"
#include "component/qt_font_measurer.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/drawing_classes.h"
#include "platform/app_profile.h"
#include "text/text_import.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "memory_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* a = new QGuiApplication(argc, argv);
        InstallQtFontMeasurer();
        RegisterDrawingClasses();
        return a;
    }();
    return *app;
}

// Bytes the program holds on the heap (small blocks and mapped ones).
double HeapInUse() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

using bench::Paragraph;

CTextObj* BodyFrame(CWorkForm& form, int page) {
    return dynamic_cast<CTextObj*>(form.Pages[static_cast<std::size_t>(page)]->BodyTexts[0].get());
}

struct Counts {
    long rows = 0;
    long runs = 0;
    long cellBytes = 0;  // the bytes of the cells themselves
};

Counts CountRows(const CWorkForm& form) {
    Counts c;
    for (const auto& page : form.Pages)
        for (const auto& frame : page->BodyTexts)
            if (auto* t = dynamic_cast<const CTextObj*>(frame.get())) {
                c.rows += t->RowCount();
                for (const auto& row : t->Content.Rows) {
                    c.runs += row->RunCount();
                    for (const auto& run : row->Runs) c.cellBytes += run->TextLength();
                }
            }
    return c;
}

// The paragraph count that fills about `pages` pages.
int ParagraphsFor(int pages) {
    App();
    constexpr int kTrial = 400;
    auto doc = std::make_unique<CVorelData>();
    CTextObj* body = BodyFrame(*doc->GetWorkForm(0), 0);
    std::mt19937 rng(4321);
    for (int i = 0; i < kTrial; ++i) body->Content.Rows.push_back(Paragraph(rng, *body));
    body->Reflow(nullptr, 0);
    const int made = doc->GetWorkForm(0)->PageCount();
    return kTrial * pages / std::max(made, 1);
}

void BM_BodyTextMemory(benchmark::State& state) {
    const int paragraphs = ParagraphsFor(3000);
    double perPage = 0, perRow = 0, perRun = 0;
    int pages = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto doc = std::make_unique<CVorelData>();
        CTextObj* body = BodyFrame(*doc->GetWorkForm(0), 0);
        std::mt19937 rng(4321);
        for (int i = 0; i < paragraphs; ++i) body->Content.Rows.push_back(Paragraph(rng, *body));
        body->Reflow(nullptr, 0);
        const double used = HeapInUse() - before;
        pages = doc->GetWorkForm(0)->PageCount();
        const Counts c = CountRows(*doc->GetWorkForm(0));
        perPage = used / pages;
        perRow = used / static_cast<double>(c.rows);
        perRun = used / static_cast<double>(c.runs);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = perPage;
    state.counters["bytes_per_row"] = perRow;
    state.counters["bytes_per_run"] = perRun;
}
BENCHMARK(BM_BodyTextMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file in the temporary folder, removed at the end.
struct TempFile {
    explicit TempFile(const std::string& bytes) {
        path = "/tmp/corvane_memory_bench_" + std::to_string(getpid()) + ".txt";
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

long FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : 0;
}

// Mixed Chinese and Latin paragraphs of plain GBK text, CR LF at the ends.
std::string PlainText(std::size_t bytes) {
    std::mt19937 rng(7);
    std::string out;
    while (out.size() < bytes) {
        const int words = 40 + static_cast<int>(rng() % 160);
        for (int w = 0; w < words; ++w) {
            if (rng() % 4 == 0)
                out += std::string(" ") + bench::kLatin[rng() % 8] + " ";
            else
                out += Gbk(bench::kChinese[rng() % 24]).bytes();
        }
        out += "\r\n";
    }
    return out;
}

// Imports the file as a user opens it; answers the heap it holds afterwards.
double ImportedBytes(const std::string& path, CVorelData& doc, bool* ok) {
    const double before = HeapInUse();
    *ok = ImportText(doc, path).ok;
    return HeapInUse() - before;
}

void BM_PlainTextMemory(benchmark::State& state) {
    App();
    // About 4200 bytes of GBK text fill an A4 page in 五号. CORVANE_BENCH_TEXT
    // names another file to import instead (the text of gen_rtf.py, say).
    const char* named = std::getenv("CORVANE_BENCH_TEXT");
    TempFile file(named ? std::string() : PlainText(3000u * 4200u));
    const std::string path = named ? std::string(named) : file.path;
    double perPage = 0, perRow = 0, perRun = 0, cellBytes = 0;
    int pages = 0;
    for (auto _ : state) {
        MemoryProfile profile;
        auto doc =
            std::make_unique<CVorelData>(EngineServices{nullptr, nullptr, nullptr, &profile});
        bool ok = false;
        const double used = ImportedBytes(path, *doc, &ok);
        if (!ok) state.SkipWithError("the text file was not imported");
        pages = doc->GetWorkForm(0)->PageCount();
        perPage = used / pages;
        const Counts c = CountRows(*doc->GetWorkForm(0));
        perRow = used / static_cast<double>(std::max(c.rows, 1L));
        perRun = used / static_cast<double>(std::max(c.runs, 1L));
        cellBytes = static_cast<double>(c.cellBytes) / pages;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = perPage;
    state.counters["file_bytes_per_page"] = static_cast<double>(FileSize(path)) / pages;
    state.counters["bytes_per_row"] = perRow;
    state.counters["bytes_per_run"] = perRun;
    state.counters["cell_bytes_per_page"] = cellBytes;
}
BENCHMARK(BM_PlainTextMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EmptyParagraphMemory(benchmark::State& state) {
    App();
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * 1024;
    TempFile file(std::string(bytes, '\n'));
    double perParagraph = 0;
    for (auto _ : state) {
        MemoryProfile profile;
        // The limit of the program would refuse the larger files; here the
        // cost itself is measured.
        profile.SetInt("Settings", "MaxDocumentParagraphs", 1 << 30);
        auto doc =
            std::make_unique<CVorelData>(EngineServices{nullptr, nullptr, nullptr, &profile});
        bool ok = false;
        const double used = ImportedBytes(file.path, *doc, &ok);
        if (!ok) state.SkipWithError("the text file was not imported");
        // The first line end opens no paragraph.
        perParagraph = used / static_cast<double>(bytes - 1);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_paragraph"] = perParagraph;
}
BENCHMARK(BM_EmptyParagraphMemory)
    ->Arg(1024)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
