// Replays every file of the plain-text fuzz corpus through the fuzz entry
// point, so each input the fuzzer ever found stays a regression test.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/text_fuzz_entry.h"
#include "platform/paths.h"

namespace corvane {
namespace {

TEST(FuzzCorpus, PlainTextInputsKeepEveryCellInOrder) {
    const std::filesystem::path dir =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "fuzz/corpus/text";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::optional<std::string> data = ReadWholeFile(entry.path().string(), 1 << 24);
        ASSERT_TRUE(data.has_value()) << entry.path();
        EXPECT_TRUE(
            FuzzPlainTextInput(reinterpret_cast<const std::uint8_t*>(data->data()), data->size()))
            << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
    SetFontMeasurer(nullptr);
}

}  // namespace
}  // namespace corvane
