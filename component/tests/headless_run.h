// Runs the headless entry point in this process as `corvane ARGS...` would,
// with what it writes to standard output and standard error captured.
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "component/headless.h"

namespace corvane::testing_headless {

struct RunOutput {
    int status;
    std::string out;
    std::string err;
};

inline RunOutput RunHeadlessWith(std::vector<std::string> args) {
    args.insert(args.begin(), "corvane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int status = RunHeadless(static_cast<int>(args.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {status, out.str(), err.str()};
}

}  // namespace corvane::testing_headless
