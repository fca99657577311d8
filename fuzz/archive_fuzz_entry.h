// The native archive reader's fuzz entry point, shared by the libFuzzer target
// (fuzz_archive.cpp) and the corpus replay of the ordinary test run
// (drawing/tests/round_trip_test.cpp, which sees every class). Besides not
// crashing: a failed read leaves a new document; a document that loads writes
// a file that loads again to the same dump, and that file writes back byte for
// byte (a first read may normalise, a second one must not change anything).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/document_dump.h"
#include "document/native_file.h"
#include "document/vorel_data.h"

namespace corvane {

// Empty when every invariant holds, otherwise what failed.
inline std::string FuzzArchiveInput(const std::uint8_t* data, std::size_t size) {
    EngineServices services;  // no dialogs: a password is never asked for
    CVorelData doc(services);
    const ByteBuffer bytes(data, data + size);
    const Result<void> r = ReadNativeBytes(doc, bytes, GbkString(), false, services);
    if (!r.ok()) {
        if (doc.WorkFormCount() != 1) return "a failed read left no new document";
        return {};
    }
    const ByteBuffer again = WriteNativeBytes(doc);
    CVorelData second(services);
    const Result<void> r2 = ReadNativeBytes(second, again, doc.OpenPassword, false, services);
    if (!r2.ok()) return "a loaded document did not load again: " + r2.error().detail;
    if (DumpDocumentJson(second) != DumpDocumentJson(doc)) return "the dump changed after a save";
    if (WriteNativeBytes(second) != again) return "a saved document wrote different bytes";
    return {};
}

}  // namespace corvane
