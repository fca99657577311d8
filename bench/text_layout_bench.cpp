// Layout speed of the body text, measured with the real fonts of the machine
// (the Qt measurer on the offscreen platform):
// - BM_LayoutThousandPages: the whole body text of about 1000 A4 pages of
//   mixed Chinese and Latin paragraphs poured from the first frame, pages
//   added as the text needs them; reports the pages made and the peak
//   resident memory.
// - BM_KeystrokeSameRows: one character typed on page 1 of a 500-page body
//   text where the paragraph keeps its row count.
// - BM_KeystrokeCascade/0: one character typed on page 1 that makes its
//   paragraph one row longer, so that a row moves on through every later
//   frame; /1: deleting it again, so that every later frame gives a row back.
// The text change itself is a cell added to a run; what is measured is the
// layout it causes. The character is taken out again outside the timing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QGuiApplication>
#include <cstdlib>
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
#include "platform/fonts.h"
#include "text/measuring.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "text_layout_bench";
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

using bench::Paragraph;

CTextObj* BodyFrame(CWorkForm& form, int page) {
    return dynamic_cast<CTextObj*>(form.Pages[static_cast<std::size_t>(page)]->BodyTexts[0].get());
}

// A fresh document whose first body frame holds `paragraphs` paragraphs not
// yet laid out.
std::unique_ptr<CVorelData> Unlaid(int paragraphs) {
    auto doc = std::make_unique<CVorelData>();
    CTextObj* body = BodyFrame(*doc->GetWorkForm(0), 0);
    std::mt19937 rng(4321);
    for (int i = 0; i < paragraphs; ++i) body->Content.Rows.push_back(Paragraph(rng, *body));
    return doc;
}

// The paragraph count that fills about `pages` pages.
int ParagraphsFor(int pages) {
    App();
    constexpr int kTrial = 400;
    auto doc = Unlaid(kTrial);
    BodyFrame(*doc->GetWorkForm(0), 0)->Reflow(nullptr, 0);
    const int made = doc->GetWorkForm(0)->PageCount();
    return kTrial * pages / std::max(made, 1);
}

void BM_LayoutThousandPages(benchmark::State& state) {
    const int paragraphs = ParagraphsFor(1000);
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = Unlaid(paragraphs);
        CTextObj* body = BodyFrame(*doc->GetWorkForm(0), 0);
        state.ResumeTiming();
        body->Reflow(nullptr, 0);
        benchmark::DoNotOptimize(body->RowCount());
        state.PauseTiming();
        pages = doc->GetWorkForm(0)->PageCount();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_MB"] = static_cast<double>(PeakKb()) / 1024.0;
}
BENCHMARK(BM_LayoutThousandPages)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 500-page body text, laid out.
struct Laid {
    Laid() {
        doc = Unlaid(ParagraphsFor(500));
        BodyFrame(*doc->GetWorkForm(0), 0)->Reflow(nullptr, 0);
    }
    std::unique_ptr<CVorelData> doc;
};

Laid& Shared() {
    static Laid laid;
    return laid;
}

const GbkString kWideCell = Gbk("字");

// The last row of a paragraph on the first page.
int ParagraphEnd(CTextObj& body, int from) {
    for (int r = from; r < body.RowCount(); ++r)
        if (r + 1 == body.RowCount() || body.StartsParagraph(r + 1)) return r;
    return body.RowCount() - 1;
}

// Adds a wide cell at the end of the row's last wide run (or takes it out
// again) and lays the frame out from that row, as typing does.
struct Typist {
    CTextObj& body;
    int row;
    [[gnu::noinline]] void Type() {
        CSentence* s = LastWideRun();
        s->SetText(s->Text + kWideCell);
        body.Reflow(nullptr, row);
    }
    [[gnu::noinline]] void Erase() {
        // The paragraph may have gained a row; the typed cell is the last one
        // of its last wide run wherever that stands now.
        CSentence* s = LastWideRun();
        s->SetText(GbkString(s->Text.bytes().substr(0, s->Text.size() - 2)));
        body.Reflow(nullptr, row);
    }
    CSentence* LastWideRun() {
        const int end = ParagraphEnd(body, row);
        for (int r = end; r >= row; --r) {
            CTextRow& tr = *body.GetRow(r);
            for (int k = tr.RunCount() - 1; k >= 0; --k)
                if (!tr.Runs[static_cast<std::size_t>(k)]->IsLatin())
                    return tr.Runs[static_cast<std::size_t>(k)].get();
        }
        return nullptr;
    }
};

// The last row of the first paragraph on page 1 with room left in it, and a
// wide run in it.
Typist RoomyRow(CTextObj& body) {
    for (int r = 0; r < body.RowCount(); r = ParagraphEnd(body, r) + 1) {
        const int end = ParagraphEnd(body, r);
        CTextRow& row = *body.GetRow(end);
        if (row.GetRect().Width() > body.GetSize().cx / 2) continue;
        for (int k = row.RunCount() - 1; k >= 0; --k)
            if (!row.Runs[static_cast<std::size_t>(k)]->IsLatin()) return Typist{body, end};
    }
    std::abort();
}

void BM_KeystrokeSameRows(benchmark::State& state) {
    App();
    CTextObj& body = *BodyFrame(*Shared().doc->GetWorkForm(0), 0);
    Typist typist = RoomyRow(body);
    const int rows = body.RowCount();
    for (auto _ : state) {
        typist.Type();
        state.PauseTiming();
        if (body.RowCount() != rows) state.SkipWithError("the row count changed");
        typist.Erase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeSameRows)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeCascade(benchmark::State& state) {
    App();
    CWorkForm& form = *Shared().doc->GetWorkForm(0);
    CTextObj& body = *BodyFrame(form, 0);
    // Fill the paragraph's last row exactly: add cells until it breaks, then
    // take the last one back. The next cell then makes a new row.
    Typist typist = RoomyRow(body);
    const int paragraphRows = ParagraphEnd(body, typist.row);
    for (int i = 0; i < 200; ++i) {
        typist.Type();
        if (ParagraphEnd(body, typist.row) != paragraphRows) {
            typist.Erase();
            break;
        }
    }
    CTextObj& last = *BodyFrame(form, form.PageCount() - 1);
    const int lastRows = last.RowCount();
    // Timed: the typing (state.range(0) 0) or the deletion that takes the
    // row back through every later frame (1).
    const bool timeDeletion = state.range(0) == 1;
    for (auto _ : state) {
        if (timeDeletion) state.PauseTiming();
        typist.Type();
        if (!timeDeletion) state.PauseTiming();
        if (ParagraphEnd(body, typist.row) == paragraphRows)
            state.SkipWithError("the paragraph kept its rows");
        if (timeDeletion) state.ResumeTiming();
        typist.Erase();
        if (timeDeletion) state.PauseTiming();
        if (last.RowCount() != lastRows && &last == BodyFrame(form, form.PageCount() - 1))
            state.SkipWithError("the text did not settle back");
        state.ResumeTiming();
    }
    state.counters["pages"] = form.PageCount();
}
BENCHMARK(BM_KeystrokeCascade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
