// libFuzzer target for the INI reader (platform/profile.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/profile_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!corvane::FuzzProfileInput(data, size)) {
        std::fprintf(stderr, "fuzz_profile: an INI invariant failed\n");
        std::abort();
    }
    return 0;
}
