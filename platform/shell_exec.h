// Starting other programs and the desktop's "open" verb. Programs are always
// started with an argument vector through posix_spawn, never through a shell,
// so no argument can change what is run.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvane {

// Starts the program with these arguments (argv[1] onwards) and does not wait.
// A path without '/' is looked up in PATH. True when the program was started;
// its exit is collected in the background, so no zombie is left behind.
bool StartProgram(const std::string& path, const std::vector<std::string>& args);

// The shell's "open" verb: hands a file path or URL to xdg-open, which opens it
// in the program registered for its type. True when xdg-open was started. A
// path that begins with '-' is passed as "./-..." so it cannot read as an option.
bool OpenWithSystem(const std::string& pathOrUrl);

struct RunOptions {
    // Variables set (or replaced) in the child's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    int timeoutMs = 30000;  // then the child is killed
    bool quiet = true;      // stdin, stdout and stderr on /dev/null
};

// Runs the program and waits for it: its exit status, or -1 when it could not
// be started, was killed by a signal or ran past the timeout.
int RunProgram(const std::string& path, const std::vector<std::string>& args,
               const RunOptions& options = {});

// The full path of a program found in PATH, or "" when there is none.
std::string FindProgram(const std::string& name);

}  // namespace corvane
