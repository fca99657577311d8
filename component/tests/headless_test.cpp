// The headless runner: the new document as JSON, failing opens and the
// conversion that is not available yet, all without a window.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "component/headless.h"

namespace corvane {
namespace {

struct RunOutput {
    int status;
    std::string out;
    std::string err;
};

RunOutput RunWith(std::vector<std::string> args) {
    args.insert(args.begin(), "corvane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    int status = RunHeadless(static_cast<int>(args.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {status, out.str(), err.str()};
}

TEST(HeadlessTest, DumpWithoutAFilePrintsTheNewDocument) {
    RunOutput run = RunWith({"--headless", "--dump"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("工作表1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2100"), std::string::npos);
    EXPECT_EQ(run.out.front(), '{');
}

TEST(HeadlessTest, FailuresGoToStderrWithANonZeroExit) {
    RunOutput open = RunWith({"--headless", "--dump", "--password", "pw", "/tmp/无此文件.vwd"});
    EXPECT_NE(open.status, 0);
    EXPECT_TRUE(open.out.empty());
    EXPECT_NE(open.err.find("/tmp/无此文件.vwd"), std::string::npos) << open.err;
    EXPECT_NE(open.err.find("无法找到该文件"), std::string::npos) << open.err;

    RunOutput convert = RunWith({"--headless", "--convert-to", "pdf", "a.vwd"});
    EXPECT_NE(convert.status, 0);
    EXPECT_NE(convert.err.find("pdf"), std::string::npos);

    RunOutput bad = RunWith({"--headless", "--password"});
    EXPECT_NE(bad.status, 0);
}

}  // namespace
}  // namespace corvane
