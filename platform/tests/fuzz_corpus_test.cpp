// Replays every file of the INI fuzz corpus through the fuzz entry point, so
// each input the fuzzer ever found stays a regression test.
#include <dirent.h>

#include <gtest/gtest.h>

#include "fuzz/profile_fuzz_entry.h"
#include "platform/paths.h"

namespace corvane {
namespace {

TEST(FuzzCorpus, ProfileInputsKeepTheirInvariants) {
    std::string dir = std::string(CORVANE_SOURCE_DIR) + "/fuzz/corpus/profile";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int replayed = 0;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.') continue;
        std::optional<std::string> data = ReadWholeFile(JoinPath(dir, name), 1 << 24);
        ASSERT_TRUE(data.has_value()) << name;
        EXPECT_TRUE(
            FuzzProfileInput(reinterpret_cast<const std::uint8_t*>(data->data()), data->size()))
            << name;
        ++replayed;
    }
    closedir(d);
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace corvane
