// libFuzzer target for the layout of a native document's texts
// (text/document_layout.h), with every class of the engine registered.
#include <cstdio>
#include <cstdlib>

#include "drawing/drawing_classes.h"
#include "fuzz/layout_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (corvane::RegisterDrawingClasses(), true);
    (void)registered;
    const std::string failure = corvane::FuzzLayoutInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_layout: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
