// Replays every file of the layout fuzz corpus through the fuzz entry point,
// with every class registered, so each input the fuzzer ever found stays a
// regression test; the files named "ok-" must load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drawing/drawing_classes.h"
#include "fuzz/layout_fuzz_entry.h"

namespace corvane {
namespace {

TEST(LayoutFuzzCorpus, EveryInputLaysOutDrawsAndSavesAsAFixedPoint) {
    RegisterDrawingClasses();
    const std::filesystem::path corpus =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/layout";
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const ByteBuffer data{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(FuzzLayoutInput(data.data(), data.size()), "");
        if (entry.path().filename().string().rfind("ok-", 0) == 0) {
            CVorelData doc;
            EXPECT_TRUE(ReadNativeBytes(doc, data, GbkString(), false, EngineServices{}).ok());
        }
        ++files;
    }
    EXPECT_GE(files, 5);
    SetFontMeasurer(nullptr);
}

}  // namespace
}  // namespace corvane
