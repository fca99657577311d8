// libFuzzer target for the native archive reader (document/native_file.h),
// with every class of the engine registered.
#include <cstdio>
#include <cstdlib>

#include "drawing/drawing_classes.h"
#include "fuzz/archive_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (corvane::RegisterDrawingClasses(), true);
    (void)registered;
    const std::string failure = corvane::FuzzArchiveInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_archive: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
