// Save and load throughput of the native archive on a large document: 1000
// pages of mixed Chinese and Latin text in formatted runs in the body text
// frames, a 5 x 6 table with text every ten pages and a picture of about
// 100 KB every ten pages. Reports MB/s (bytes of the file per second), the
// file size and the peak resident memory of each direction.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "document/native_file.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/drawing_classes.h"
#include "drawing/picture_objects.h"
#include "table/table_cell.h"
#include "table/table_frame.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

constexpr int kPages = 1000;

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A 24-bit bitmap file of w x h pixels (rows padded to 4 bytes).
ByteBuffer Bitmap(int w, int h) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t data = stride * static_cast<std::uint32_t>(h);
    ByteBuffer b;
    auto d = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto wd = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    b.push_back('B');
    b.push_back('M');
    d(54 + data), wd(0), wd(0), d(54);
    d(40), d(static_cast<std::uint32_t>(w)), d(static_cast<std::uint32_t>(h)), wd(1), wd(24), d(0),
        d(data), d(2835), d(2835), d(0), d(0);
    for (std::uint32_t i = 0; i < data; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
}

const char* const kChinese[] = {"文档", "排版", "中文", "表格", "页面", "正文", "格式", "段落",
                                "字体", "图片", "公司", "报告", "年度", "计划", "工作", "会议"};
const char* const kLatin[] = {"Corvane", "layout", "page", "text", "table", "2024", "GBK", "run"};

// One run of 4 to 40 characters, mostly Chinese with Latin words.
GbkString RunText(std::mt19937& rng) {
    std::string utf8;
    const int words = 2 + static_cast<int>(rng() % 18);
    for (int i = 0; i < words; ++i) {
        if (rng() % 4 == 0)
            utf8 += std::string(kLatin[rng() % 8]) + " ";
        else
            utf8 += kChinese[rng() % 16];
    }
    return Gbk(utf8.c_str());
}

void FillBody(CTextObj& text, std::mt19937& rng, int rows) {
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<CTextRow>();
        row->SetRectRaw(0, r * 50, 1700, r * 50 + 45);
        const int runs = 1 + static_cast<int>(rng() % 5);
        for (int k = 0; k < runs; ++k) {
            auto run = std::make_unique<CSentence>();
            run->Text = RunText(rng);
            if (k % 2 == 1) run->Format.Edit().Weight = 700;
            if (k % 3 == 2) run->Format.Edit().FontName = Gbk("黑体");
            if (k == 3) run->Format.Edit().FontColor = 0x0000FF;
            run->SetParent(row.get());
            row->Runs.push_back(std::move(run));
        }
        if (r % 8 == 0) row->Para.Alignment = 1;
        row->SetParent(&text);
        text.Content.Rows.push_back(std::move(row));
    }
}

std::unique_ptr<CVorelData> BuildLargeDocument(const EngineServices& services) {
    auto doc = std::make_unique<CVorelData>(services);
    CWorkForm* form = doc->GetWorkForm(0);
    std::mt19937 rng(1234);
    const ByteBuffer picture = Bitmap(200, 170);  // about 100 KB
    for (int p = 1; p < kPages; ++p)
        form->LayoutColumns(*form->AddPage(std::make_unique<CTablePage>()));
    form->RenumberBodyTexts();
    for (int p = 0; p < form->PageCount(); ++p) {
        CTablePage* page = form->Pages[p].get();
        if (!page->BodyTexts.empty())
            if (auto* body = dynamic_cast<CTextObj*>(page->BodyTexts[0].get()))
                FillBody(*body, rng, 45);
        if (p % 10 == 0) {
            auto table = CTableFrame::Create(Rect{200, 1500, 1800, 2100}, 5, 6);
            for (const auto& cell : table->Cells()) FillBody(*cell, rng, 1);
            table->TableNum = static_cast<std::uint16_t>(p / 10 + 1);
            page->AddObject(std::move(table));
            auto image = std::make_unique<CImage>();
            image->SetRectRaw(200, 2150, 900, 2700);
            image->Dibmap.Bytes = picture;
            page->AddObject(std::move(image));
        }
    }
    return doc;
}

struct Fixture {
    Fixture() {
        RegisterDrawingClasses();
        doc = BuildLargeDocument(services);
        bytes = WriteNativeBytes(*doc);
    }
    EngineServices services;
    std::unique_ptr<CVorelData> doc;
    ByteBuffer bytes;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_Save(benchmark::State& state) {
    Fixture& f = Shared();
    const long before = PeakKb();
    std::size_t size = 0;
    for (auto _ : state) {
        ByteBuffer out = WriteNativeBytes(*f.doc);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
    state.counters["FileMB"] = static_cast<double>(size) / 1e6;
    state.counters["PeakRssMB"] = static_cast<double>(PeakKb()) / 1024.0;
    state.counters["PeakGrowthMB"] = static_cast<double>(PeakKb() - before) / 1024.0;
}

void BM_Load(benchmark::State& state) {
    Fixture& f = Shared();
    const long before = PeakKb();
    for (auto _ : state) {
        // Only the reading is timed: building the empty document before and
        // tearing the loaded one down after are not part of a load.
        state.PauseTiming();
        auto doc = std::make_unique<CVorelData>(f.services);
        state.ResumeTiming();
        Result<void> r = ReadNativeBytes(*doc, f.bytes, GbkString(), false, f.services);
        if (!r.ok()) {
            state.SkipWithError(r.error().detail.c_str());
            break;
        }
        benchmark::DoNotOptimize(doc->WorkFormCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.bytes.size()));
    state.counters["FileMB"] = static_cast<double>(f.bytes.size()) / 1e6;
    state.counters["PeakRssMB"] = static_cast<double>(PeakKb()) / 1024.0;
    state.counters["PeakGrowthMB"] = static_cast<double>(PeakKb() - before) / 1024.0;
}

// Load runs first so that its peak is not hidden by the save's.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
