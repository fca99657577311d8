// posix_spawn with an argument vector; children are reaped by waitpid on
// their own pid, so other code that waits for its children (Qt's process
// class) is not disturbed and nothing is left as a zombie.
#include "platform/shell_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/paths.h"

// Starts other programs with an argument vector and no shell, so spaces and quotes in arguments
// need no escaping. Spawner does the launch for both routes: StartProgram leaves the wait to a
// detached thread and normally returns at once, while RunProgram polls until the child ends or its
// time is up. Once a wait has collected a child, its pid may be reused and must not be signalled
// or waited for again.
extern char** environ;

namespace corvane {
namespace {

// Owns the attributes and file actions of a launch. It cannot be copied, since two destructors
// would then destroy the same objects.
class Spawner {
public:
    explicit Spawner(bool quiet) {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        // The child starts with no blocked signals and default dispositions,
        // whatever the GUI process has set up.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        // Its own process group, so a terminal's Ctrl-C for us does not end it.
        posix_spawnattr_setpgroup(&attr_, 0);
        // The mask, signal defaults and group set above take effect only through these flags.
        posix_spawnattr_setflags(
            &attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        if (quiet) {
            // These opens happen in the child, so our own standard streams stay as they are.
            posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
        }
    }
    ~Spawner() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    // The child's pid, or -1.
    pid_t Spawn(const std::string& path, const std::vector<std::string>& args, char** envp) {
        // A NUL inside the path would end it early at c_str() and name a different program.
        if (path.empty() || path.find('\0') != std::string::npos) return -1;
        std::vector<char*> argv;
        // The pointers borrow from path and args, which outlive the call; argv[0] is the path as
        // given.
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        // glibc reports a failed exec as the result of posix_spawn itself.
        int rc = path.find('/') == std::string::npos
                     ? posix_spawnp(&pid, path.c_str(), &actions_, &attr_, argv.data(), envp)
                     : posix_spawn(&pid, path.c_str(), &actions_, &attr_, argv.data(), envp);
        return rc == 0 ? pid : -1;
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: wait here instead of leaving a zombie.
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

}  // namespace

// True means the program started, not that it succeeded: its exit status is dropped.
bool StartProgram(const std::string& path, const std::vector<std::string>& args) {
    Spawner spawner(false);
    pid_t pid = spawner.Spawn(path, args, environ);
    if (pid < 0) return false;
    ReapInBackground(pid);
    return true;
}

bool OpenWithSystem(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return false;
    // A leading dash would be read as an option, so "-a.txt" becomes "./-a.txt".
    std::string target = pathOrUrl[0] == '-' ? "./" + pathOrUrl : pathOrUrl;
    return StartProgram("xdg-open", {target});
}

int RunProgram(const std::string& path, const std::vector<std::string>& args,
               const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The "=" is part of the comparison: overriding LANG drops "LANG=C" but keeps
        // "LANGUAGE=de".
        for (const auto& [name, value] : options.environment)
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) env.push_back(std::move(entry));
    }
    for (const auto& [name, value] : options.environment) env.push_back(name + "=" + value);
    // Built only once env is complete, because growing env could move its strings and leave these
    // pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Spawner spawner(options.quiet);
    pid_t pid = spawner.Spawn(path, args, envp.data());
    if (pid < 0) return -1;

    // The steady clock keeps changes of the system time from moving the deadline. The loop polls
    // before it looks at the clock, so a child that has already ended is still reported when
    // timeoutMs is 0.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, but the child still has to be collected or it stays a
            // zombie.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exit code 3 gives 3; a child ended by a signal gives -1, like a failed start or a time-out.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With "/a:/b" (length 5) the pieces start at 0 and 3; start then becomes 6 and the loop ends.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = JoinPath(dir, name);
            // X_OK also succeeds on a folder that may be entered, hence the second test.
            if (access(candidate.c_str(), X_OK) == 0 && !IsDirectory(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace corvane
