// The layout's fuzz entry point, shared by the libFuzzer target
// (fuzz_layout.cpp) and the corpus replay of the ordinary test run
// (drawing/tests/layout_fuzz_corpus_test.cpp, which sees every class). A
// native document is read, every text of it laid out with the fixed-width
// measurer, its first pages drawn on the recording canvas, and it is saved and
// read back. Besides not crashing (the fuzz builds stop at undefined
// behaviour, so an overflow in the layout's arithmetic is a finding): the
// layout is a fixed point, so laying the reloaded document out again and
// saving it writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/native_file.h"
#include "document/vorel_data.h"
#include "drawing/frame.h"
#include "drawing/table_view.h"
#include "platform/recording_canvas.h"
#include "text/document_layout.h"
#include "text/fixed_width_measurer.h"
#include "text/font_measurer.h"

namespace corvane {

namespace fuzz_layout {

// Draws the first pages of every worksheet as the page export does.
inline void DrawFirstPages(CVorelData& doc, const EngineServices& services) {
    COFrame frame(doc, services, nullptr);
    for (int sheet = 0; sheet < doc.WorkFormCount() && sheet < 4; ++sheet) {
        CTableView* view = frame.ViewOf(sheet);
        if (!view) continue;
        for (int page = 0; page < view->GetPageCount() && page < 3; ++page) {
            RecordingCanvas canvas;
            view->RenderPage(canvas, page, 100, 96);
        }
    }
}

}  // namespace fuzz_layout

// Empty when every invariant holds, otherwise what failed.
inline std::string FuzzLayoutInput(const std::uint8_t* data, std::size_t size) {
    static FixedWidthMeasurer measurer;
    SetFontMeasurer(&measurer);
    EngineServices services;  // no dialogs: a password is never asked for
    CVorelData doc(services);
    const ByteBuffer bytes(data, data + size);
    const Result<void> r = ReadNativeBytes(doc, bytes, GbkString(), false, services);
    if (!r.ok()) return {};
    LayoutDocumentTexts(doc);
    fuzz_layout::DrawFirstPages(doc, services);

    const ByteBuffer saved = WriteNativeBytes(doc);
    CVorelData second(services);
    const Result<void> r2 = ReadNativeBytes(second, saved, doc.OpenPassword, false, services);
    if (!r2.ok()) return "a laid-out document did not load again: " + r2.error().detail;
    LayoutDocumentTexts(second);
    if (WriteNativeBytes(second) != saved)
        return "laying a saved document out again changed what it writes";
    fuzz_layout::DrawFirstPages(second, services);
    return {};
}

}  // namespace corvane
