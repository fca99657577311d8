// Real servers on 127.0.0.1 for the tests that download and upload: a free
// port, a server program started for a test and stopped with it, and the two
// servers most tests want (Python's HTTP server over a folder, pyftpdlib with
// one writable account). Shared by the platform, component and shell tests.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"

extern char** environ;

namespace corvane::test_servers {

// pyftpdlib is installed for Debian's python only.
inline constexpr char kPython[] = "/usr/bin/python3";

// A port nobody listens on right now.
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool PortAnswers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// A server program started for the test suite and stopped with it.
class ServerProcess {
public:
    // Empty error() when the server answers on its port.
    ServerProcess(const std::vector<std::string>& args, int port, const std::string& log,
                  const char* program = kPython)
        : port_(port) {
        if (access(program, X_OK) != 0) {
            error_ = std::string(program) + " is missing";
            return;
        }
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int rc = posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            error_ = "could not start " + std::string(program);
            return;
        }
        for (int i = 0; i < 200; ++i) {
            if (PortAnswers(port_)) return;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                error_ = "the server exited at once; its output: " +
                         ReadWholeFile(log, 1 << 16).value_or("");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        error_ = "the server did not answer on port " + std::to_string(port_) + " within 5 s";
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "127.0.0.1:PORT"
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_;
    std::string error_;
};

// Python's HTTP server over `folder`; its output goes to `log`.
inline std::unique_ptr<ServerProcess> StartHttpServer(const std::string& folder,
                                                      const std::string& log) {
    const int port = FreePort();
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"-m", "http.server", "--bind", "127.0.0.1", std::to_string(port),
                                 "--directory", folder},
        port, log);
}

// pyftpdlib over `root` with one account that may write (-w).
inline std::unique_ptr<ServerProcess> StartFtpServer(const std::string& root,
                                                     const std::string& user,
                                                     const std::string& password,
                                                     const std::string& log) {
    const int port = FreePort();
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port),
                                 "-w", "-d", root, "-u", user, "-P", password},
        port, log);
}

}  // namespace corvane::test_servers
