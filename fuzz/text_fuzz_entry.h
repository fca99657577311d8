// The plain-text reader's fuzz entry point, shared by the libFuzzer target
// (fuzz_text.cpp) and the corpus replay of the ordinary test run
// (text/tests/text_fuzz_corpus_test.cpp). Besides not crashing, it checks that
// the laid-out body text holds exactly the cells of the plain-text conversion,
// in order, however the rows and frames fell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/vorel_data.h"
#include "document/work_form.h"
#include "text/body_flow.h"
#include "text/fixed_width_measurer.h"
#include "text/font_measurer.h"
#include "text/text_import.h"
#include "text/text_model.h"
#include "text/text_obj.h"

namespace corvane {

// True when every invariant holds. Inputs are cut at 64 KiB: longer texts only
// repeat what shorter ones exercise, and each input must stay fast.
inline bool FuzzPlainTextInput(const std::uint8_t* data, std::size_t size) {
    static FixedWidthMeasurer measurer;
    static const bool registered = (RegisterTextClasses(), true);
    (void)registered;
    SetFontMeasurer(&measurer);
    if (size > 64 * 1024) size = 64 * 1024;
    const GbkString text(std::string(reinterpret_cast<const char*>(data), size));

    CVorelData doc{EngineServices{}};
    doc.InitNew();
    auto* first = dynamic_cast<CTextObj*>(doc.GetWorkForm(0)->GetBodyText(0));
    if (!first) return false;
    AppendBodyText(*first, text);

    std::string laid;
    for (CTextObj* f = first; f; f = NextBodyFrame(*f, false))
        for (const auto& row : f->Content.Rows)
            for (const auto& run : row->Runs) laid += run->Text.bytes();
    // The frame starts with its own paragraph mark; the text's cells follow.
    const std::string expected = CellsFromPlainText(text).bytes();
    return laid.size() >= expected.size() &&
           laid.compare(laid.size() - expected.size(), expected.size(), expected) == 0;
}

}  // namespace corvane
