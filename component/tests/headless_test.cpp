// The headless runner: the new document as JSON, failing opens and the
// conversion that is not available yet, all without a window.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "component/headless.h"
#include "component/tests/headless_run.h"

namespace corvane {
namespace {

using testing_headless::RunHeadlessWith;
using testing_headless::RunOutput;

TEST(HeadlessTest, DumpWithoutAFilePrintsTheNewDocument) {
    RunOutput run = RunHeadlessWith({"--headless", "--dump"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("工作表1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2100"), std::string::npos);
    EXPECT_EQ(run.out.front(), '{');
}

TEST(HeadlessTest, FailuresGoToStderrWithANonZeroExit) {
    RunOutput open =
        RunHeadlessWith({"--headless", "--dump", "--password", "pw", "/tmp/无此文件.vwd"});
    EXPECT_NE(open.status, 0);
    EXPECT_TRUE(open.out.empty());
    EXPECT_NE(open.err.find("/tmp/无此文件.vwd"), std::string::npos) << open.err;
    EXPECT_NE(open.err.find("无法找到该文件"), std::string::npos) << open.err;

    RunOutput convert = RunHeadlessWith({"--headless", "--convert-to", "pdf", "a.vwd"});
    EXPECT_NE(convert.status, 0);
    EXPECT_NE(convert.err.find("pdf"), std::string::npos);

    RunOutput bad = RunHeadlessWith({"--headless", "--password"});
    EXPECT_NE(bad.status, 0);
}

}  // namespace
}  // namespace corvane
