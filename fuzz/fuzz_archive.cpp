// libFuzzer target for the native archive reader (document/native_file.h):
// any bytes are read as a document file; a document that loads must write and
// load again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "document/native_file.h"
#include "document/vorel_data.h"
#include "drawing/drawing_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (corvane::RegisterDrawingClasses(), true);
    (void)registered;
    corvane::EngineServices services;  // no dialogs: a password is never asked for
    static corvane::CVorelData doc(services);
    corvane::ByteBuffer bytes(data, data + size);
    corvane::NativeResult r = corvane::ReadNativeBytes(doc, bytes, corvane::GbkString(), false, services);
    if (!r.ok) {
        if (doc.WorkFormCount() != 1) {
            std::fprintf(stderr, "fuzz_archive: a failed read left no new document\n");
            std::abort();
        }
        return 0;
    }
    corvane::ByteBuffer again = corvane::WriteNativeBytes(doc);
    corvane::CVorelData second(services);
    corvane::NativeResult r2 =
        corvane::ReadNativeBytes(second, again, doc.OpenPassword, false, services);
    if (!r2.ok) {
        std::fprintf(stderr, "fuzz_archive: a loaded document did not load again: %s\n",
                     r2.detail.c_str());
        std::abort();
    }
    return 0;
}
