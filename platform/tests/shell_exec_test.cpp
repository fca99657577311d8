// Programs start with an argument vector: what the caller passes is exactly
// what the child sees, with no shell in between.
#include "platform/shell_exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace corvane {
namespace {

// When started with CORVANE_ECHO_ARGS=<file>, this test program writes its
// arguments (NUL-separated, as /proc/self/cmdline holds them) to that file
// and exits before any test runs.
const bool kEchoChild = [] {
    const char* out = std::getenv("CORVANE_ECHO_ARGS");
    if (!out) return false;
    std::optional<std::string> cmdline = ReadWholeFile("/proc/self/cmdline", 1 << 20);
    // The parent polls for the final name, so the data goes to a side file first. The rename puts
    // it in place in one step, and the parent cannot read half of it.
    std::string temp = std::string(out) + ".part";
    { std::ofstream(temp, std::ios::binary) << cmdline.value_or(""); }
    rename(temp.c_str(), out);
    // Ends the child at once, without running destructors or exit handlers, while static
    // initialisation is still under way.
    _exit(0);
}();

// Polls up to 500 times with 10 ms pauses, about 5 seconds, because the started program may write
// its file after the start call has returned. Gives nullopt when the time runs out.
std::optional<std::string> WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (FileExists(path)) return ReadWholeFile(path, 1 << 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Every argument ends with a NUL, so a piece is stored at each terminator. An empty argument
// survives: "a\0\0b\0" gives "a", "" and "b".
std::vector<std::string> SplitNul(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\0') out.push_back(s.substr(start, i - start)), start = i + 1;
    return out;
}

TEST(StartProgram, ArgumentsArriveVerbatim) {
    ScopedTempDirectory dir("corvane-exec");
    std::string out = JoinPath(dir.path(), "args");
    const std::vector<std::string> args = {
        "two words", "\"double\" and 'single'", "a;b && touch pwned", "$(id) `id` $HOME",
        "",          "back\\slash *.vwd",       "工作表 1.vwd",       "-not-an-option"};
    setenv("CORVANE_ECHO_ARGS", out.c_str(), 1);
    bool started = StartProgram(ProgramDirectory() + ProgramFileName(), args);
    // Cleared before the assertion, which may leave the test early; otherwise later copies of this
    // program would also act as the echo child.
    unsetenv("CORVANE_ECHO_ARGS");
    ASSERT_TRUE(started);
    std::optional<std::string> got = WaitForFile(out);
    ASSERT_TRUE(got.has_value()) << "the child did not report its arguments";
    std::vector<std::string> argv = SplitNul(*got);
    // The program name comes first, so eight arguments give nine entries and the comparison below
    // is shifted by one.
    ASSERT_EQ(argv.size(), args.size() + 1);
    for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(argv[i + 1], args[i]);
    // A shell would have run the touch in the third argument and left this file in the working
    // folder.
    EXPECT_FALSE(FileExists("pwned"));
}

TEST(StartProgram, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(StartProgram("/nonexistent/corvane-helper", {"x"}));
    EXPECT_FALSE(StartProgram("corvane-no-such-program-in-path", {}));
    EXPECT_FALSE(StartProgram("", {}));
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
    EXPECT_EQ(RunProgram("/nonexistent/corvane-helper", {}), -1);
}

TEST(RunProgram, WaitsForTheExitStatusAndSetsTheEnvironment) {
    RunOptions options;
    options.environment = {{"CORVANE_PROBE", "it's \"set\""}};
    // The shell compares the variable with it's "set" and exits with 0 only when the quotes
    // arrived unchanged.
    EXPECT_EQ(
        RunProgram("/bin/sh", {"-c", "test \"$CORVANE_PROBE\" = \"it's \\\"set\\\"\""}, options),
        0);
    EXPECT_EQ(RunProgram("/bin/sh", {"-c", "exit 3"}), 3);
    options.timeoutMs = 100;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunProgram("/bin/sleep", {"10"}, options), -1);
    // The sleep lasts 10 seconds, so finishing in under 5 proves that the 100 ms limit ended the
    // wait, with slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(OpenWithSystem, HandsThePathToXdgOpenAsOneArgument) {
    // A stand-in xdg-open first in PATH records what it was given.
    ScopedTempDirectory dir("corvane-open");
    std::string out = JoinPath(dir.path(), "opened");
    std::string script = JoinPath(dir.path(), "xdg-open");
    // The script writes its argument count and first argument, so a name split at its spaces would
    // show a count above 1.
    ASSERT_TRUE(ReplaceFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out +
                                        ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n"));
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The old PATH stays behind the new folder because the script itself needs mv.
    setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    bool started = OpenWithSystem("-x name; rm -rf ~.vwd");
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // A leading '-' is turned into a path so xdg-open cannot take it as an option.
    EXPECT_EQ(WaitForFile(out), "1|./-x name; rm -rf ~.vwd");
    EXPECT_FALSE(OpenWithSystem(""));
}

}  // namespace
}  // namespace corvane
