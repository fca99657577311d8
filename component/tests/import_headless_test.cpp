// Plain text files of every encoding the importer knows, converted to the
// native format without a window and read back.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "component/headless.h"
#include "component/tests/headless_run.h"
#include "platform/gbk_string.h"
#include "platform/paths.h"

namespace corvane {
namespace {

using testing_headless::RunHeadlessWith;
using testing_headless::RunOutput;

// Writes the same two lines in four encodings, converts each file to the native format in one run,
// then dumps the result in a second run and looks for the text. The saved file carries the text
// from one run to the next.
std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t u : text) {
        // The low byte goes first, matching the FF FE mark: U+7B2C becomes 2C 7B.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST(ImportHeadlessTest, GbkUtf8AndUtf16TextFilesConvertToVwd) {
    ScopedTempDirectory dir("import-headless");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"gbk.txt", Gbk("第一行 line\r\n第二行").bytes()},
        {"utf8.txt", "\xEF\xBB\xBF第一行 line\n第二行"},
        {"utf8-nobom.txt", "第一行 line\r\n第二行"},
        {"utf16.txt", Utf16Le(u"第一行 line\r\n第二行")},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.path() + "/" + f.name;
        ASSERT_TRUE(ReplaceFile(path, f.bytes));
        RunOutput convert =
            RunHeadlessWith({"--headless", "--convert-to", "vwd", "--outdir", dir.path(), path});
        ASSERT_EQ(convert.status, 0) << convert.err;
        // Cuts the four characters of ".txt", so "gbk.txt" gives "gbk.vwd", the name the
        // conversion writes. A new row needs an extension of the same length.
        std::string target = path.substr(0, path.size() - 4) + ".vwd";
        RunOutput dump = RunHeadlessWith({"--headless", "--dump", target});
        ASSERT_EQ(dump.status, 0) << dump.err;
        // The dump shows the text as UTF-8: converted, not mojibake.
        EXPECT_NE(dump.out.find("第一行"), std::string::npos);
        EXPECT_NE(dump.out.find("第二行"), std::string::npos);
        EXPECT_NE(dump.out.find("line"), std::string::npos);
    }
}

}  // namespace
}  // namespace corvane
