// Editing speed of the body text through the path a user's input takes in
// the engine: the view (CTableView, over a frame with in-memory services and
// a window host that only records), its body text tool, and the frame's own
// editing operations, measured with the real fonts of the machine (the Qt
// measurer on the offscreen platform):
// - BM_TypeAtEndOfBody: characters typed one by one at the end of a 200-page
//   body text of mixed Chinese and Latin paragraphs, every one through
//   CTableView::TypeText with the cells the keyboard gives (a Chinese
//   character arrives as its two bytes); one iteration is one keystroke, so
//   the time per iteration is the mean time per keystroke over 10,000.
// - BM_PastePlainMegabyte: 1 MB of plain text (GBK, mixed Chinese and Latin
//   lines with CR LF ends) pasted from a memory clipboard at the end of the
//   same body text through the view's paste command, layout included.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_text.h"
#include "component/qt_font_measurer.h"
#include "document/commands.h"
#include "document/table_page.h"
#include "document/text_row.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "drawing/drawing_classes.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "platform/app_profile.h"
#include "platform/clipboard.h"
#include "platform/scripted_dialog_host.h"
#include "platform/scripted_prompter.h"
#include "platform/view_host.h"
#include "text/keyboard_input.h"
#include "text/text_classes.h"
#include "text/text_obj.h"

namespace corvane {
namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "edit_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* a = new QGuiApplication(argc, argv);
        InstallQtFontMeasurer();
        RegisterTextClasses();
        RegisterDrawingClasses();
        return a;
    }();
    return *app;
}

// A window that keeps nothing but what a view asks to know.
class NullViewHost : public ViewHost {
public:
    void Invalidate(const Rect&) override {}
    void InvalidateAll() override {}
    Size ClientSize() const override { return {1000, 800}; }
    int DotsPerInch() const override { return 96; }
    Point ScrollPosition() const override { return scroll_; }
    void ScrollTo(Point p) override { scroll_ = p; }
    void SetScrollSize(Size) override {}
    void SetCaret(Point, int, bool) override {}
    void SetCursor(CursorShape) override {}
    void SetCapture(bool) override {}
    bool IsKeyDown(KeyState) const override { return false; }
    int StartTimer(int, std::function<void()>) override { return 1; }
    void StopTimer(int) override {}
    void ShowTooltip(Point, const GbkString&) override {}
    int PopupMenu(Point, const std::vector<MenuItem>&) override { return 0; }

private:
    Point scroll_;
};

class NullFrameHost : public FrameHost {
public:
    void WorksheetsChanged() override {}
    ViewHost* ViewHostForNewView() override {
        hosts_.push_back(std::make_unique<NullViewHost>());
        return hosts_.back().get();
    }

private:
    std::vector<std::unique_ptr<NullViewHost>> hosts_;
};

using bench::kChinese;
using bench::kLatin;
using bench::Paragraph;

// A document in a frame with in-memory services, its view, and a body text
// of `paragraphs` paragraphs laid out through every page it needs.
struct Editor {
    explicit Editor(int paragraphs) {
        services = EngineServices{&prompter, &dialogs, &clipboard, &profile};
        doc = std::make_unique<CVorelData>(services);
        frame = std::make_unique<COFrame>(*doc, services, &host);
        view = frame->CurrentView();
        CWorkForm& form = *view->WorkForm();
        auto* body = dynamic_cast<CTextObj*>(form.GetBodyText(0));
        std::mt19937 rng(4321);
        for (int i = 0; i < paragraphs; ++i) body->Content.Rows.push_back(Paragraph(rng, *body));
        body->Reflow(view, 0);
        view->UpdateScrollSize();
    }
    int Pages() const { return view->WorkForm()->PageCount(); }
    // The text tool's caret after the last cell of the body text.
    void CaretToEnd() {
        CTextTool& tool = view->TextTool();
        int total = 0;
        for (int f = 0; f < CTextTool::BodyFrameCount(view); ++f)
            if (CTextObj* t = CTextTool::BodyFrame(view, f)) total += t->TotalBytes();
        tool.ClearSelection(view, false);
        tool.Caret = tool.FromAbsolute(view, total);
        tool.UpdateCaret(view);
    }
    int BodyBytes() const {
        int total = 0;
        for (int f = 0; f < CTextTool::BodyFrameCount(view); ++f)
            if (CTextObj* t = CTextTool::BodyFrame(view, f)) total += t->TotalBytes();
        return total;
    }

    ScriptedPrompter prompter;
    ScriptedDialogHost dialogs;
    MemoryClipboard clipboard;
    MemoryProfile profile;
    EngineServices services;
    NullFrameHost host;
    std::unique_ptr<CVorelData> doc;
    std::unique_ptr<COFrame> frame;
    CTableView* view = nullptr;
};

// The paragraph count that fills about `pages` pages.
int ParagraphsFor(int pages) {
    App();
    constexpr int kTrial = 200;
    Editor trial(kTrial);
    return kTrial * pages / std::max(trial.Pages(), 1);
}

// The keyboard bytes of the typed text: Chinese characters (two bytes each)
// with Latin words and spaces between them.
std::string KeyboardBytes(std::size_t characters) {
    std::mt19937 rng(99);
    std::string out;
    std::size_t n = 0;
    while (n < characters) {
        const bool latin = rng() % 3 == 0;
        const std::string piece =
            latin ? std::string(kLatin[rng() % 8]) + " " : Gbk(kChinese[rng() % 24]).bytes();
        for (std::size_t i = 0; i < piece.size() && n < characters; ++n) {
            const bool wide = static_cast<unsigned char>(piece[i]) >= 0x80;
            out.append(piece, i, wide ? 2 : 1);
            i += wide ? 2 : 1;
        }
    }
    return out;
}

constexpr int kKeystrokes = 10000;
constexpr int kPages = 200;

void BM_TypeAtEndOfBody(benchmark::State& state) {
    App();
    Editor editor(ParagraphsFor(kPages));
    editor.view->SetCurrentTool(&editor.view->TextTool());
    const int pagesBefore = editor.Pages();
    const int bytesBefore = editor.BodyBytes();
    editor.CaretToEnd();
    const std::string keys = KeyboardBytes(kKeystrokes);
    ClearPendingLeadByte(editor.view);
    std::size_t at = 0;
    int typed = 0;
    for (auto _ : state) {
        // One character: a lead byte alone gives no cells, its trail byte the
        // cell; both bytes belong to the one keystroke.
        GbkString cells;
        while (cells.empty() && at < keys.size())
            cells = CellsFromKeyboard(editor.view, static_cast<unsigned char>(keys[at++]));
        if (!editor.view->TypeText(cells)) {
            state.SkipWithError("the view did not take the typed text");
            break;
        }
        ++typed;
    }
    if (editor.BodyBytes() != bytesBefore + 2 * typed)
        state.SkipWithError("the body text did not grow by the typed cells");
    state.counters["pages_before"] = pagesBefore;
    state.counters["pages_after"] = editor.Pages();
    state.counters["keystrokes"] = typed;
}
BENCHMARK(BM_TypeAtEndOfBody)->Unit(benchmark::kMicrosecond)->Iterations(kKeystrokes);

// 1 MB of GBK plain text: lines of 20 to 120 characters, Chinese and Latin
// mixed, each ended by CR LF.
std::string PlainMegabyte() {
    std::mt19937 rng(7);
    std::string out;
    constexpr std::size_t kSize = 1u << 20;
    while (out.size() < kSize) {
        const int chars = 20 + static_cast<int>(rng() % 100);
        for (int c = 0; c < chars;) {
            if (rng() % 4 == 0) {
                const std::string word = std::string(kLatin[rng() % 8]) + " ";
                out += word;
                c += static_cast<int>(word.size());
            } else {
                out += Gbk(kChinese[rng() % 24]).bytes();
                c += 2;
            }
        }
        out += "\r\n";
    }
    out.resize(kSize);
    while (!out.empty() && static_cast<unsigned char>(out.back()) >= 0x80) out.pop_back();
    return out;
}

void BM_PastePlainMegabyte(benchmark::State& state) {
    App();
    const int paragraphs = ParagraphsFor(kPages);
    const std::string plain = PlainMegabyte();
    int pagesBefore = 0, pagesAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>(paragraphs);
        pagesBefore = editor->Pages();
        const int bytesBefore = editor->BodyBytes();
        editor->clipboard.SetData(kClipPlainText, ByteBuffer(plain.begin(), plain.end()));
        editor->view->SetCurrentTool(&editor->view->TextTool());
        editor->CaretToEnd();
        state.ResumeTiming();
        editor->view->OnCommand(kCmdEditPaste);
        state.PauseTiming();
        pagesAfter = editor->Pages();
        const bool pasted = editor->BodyBytes() > bytesBefore + static_cast<int>(plain.size());
        editor.reset();
        if (!pasted) {
            state.SkipWithError("the pasted text is not in the body text");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["pages_before"] = pagesBefore;
    state.counters["pages_after"] = pagesAfter;
    state.counters["MB"] = static_cast<double>(plain.size()) / (1 << 20);
}
BENCHMARK(BM_PastePlainMegabyte)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
