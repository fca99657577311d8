// libFuzzer target: plain text laid out as the body text of a document.
#include <cstdint>
#include <cstdlib>

#include "fuzz/text_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!corvane::FuzzPlainTextInput(data, size)) std::abort();
    return 0;
}
