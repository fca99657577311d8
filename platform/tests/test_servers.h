// Real servers on 127.0.0.1 for the tests that download and upload: a free
// port, a server program started for a test and stopped with it, and the two
// servers most tests want (Python's HTTP server over a folder, pyftpdlib with
// one writable account), and an HTTP server that trickles. Shared by the
// platform, component and shell tests.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// A socket listening on 127.0.0.1 at a port the system chose, or -1; `port`
// receives the port.
inline int ListenOnLoopback(int* port, int type = SOCK_STREAM) {
    int fd = socket(AF_INET, type, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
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

// An HTTP server in the test process that sends every answer slowly: the
// headers at once (announcing `bodyBytes`), then `chunk` bytes every
// `interval` — what a server behind a failing line does, and what Python's
// server cannot be told to do. Each connection is served on its own thread.
class TrickleHttpServer {
public:
    TrickleHttpServer(std::size_t bodyBytes, std::size_t chunk, std::chrono::milliseconds interval)
        : bodyBytes_(bodyBytes), chunk_(chunk), interval_(interval) {
        listen_ = ListenOnLoopback(&port_, SOCK_STREAM | SOCK_CLOEXEC);
        if (listen_ < 0) return;
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~TrickleHttpServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        for (std::thread& t : connections_) t.join();
        close(listen_);
    }
    TrickleHttpServer(const TrickleHttpServer&) = delete;
    TrickleHttpServer& operator=(const TrickleHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Connections whose client went away before the body was complete.
    int abandoned() const { return abandoned_; }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int fd = accept(listen_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                           std::to_string(bodyBytes_) + "\r\nConnection: close\r\n\r\n";
        bool ok =
            send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
        std::size_t sent = 0;
        while (ok && !stop_ && sent < bodyBytes_) {
            std::string piece(std::min(chunk_, bodyBytes_ - sent), 'x');
            ok = send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) ==
                 static_cast<ssize_t>(piece.size());
            if (ok) sent += piece.size();
            // Wait the interval, or less when the client hangs up.
            pollfd p{fd, POLLIN | POLLRDHUP, 0};
            if (ok && poll(&p, 1, static_cast<int>(interval_.count())) > 0) {
                char c;
                if (recv(fd, &c, 1, MSG_DONTWAIT) <= 0) ok = false;
            }
        }
        if (sent < bodyBytes_ && !stop_) ++abandoned_;
        close(fd);
    }

    std::size_t bodyBytes_, chunk_;
    std::chrono::milliseconds interval_;
    int listen_ = -1;
    int port_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> abandoned_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

}  // namespace corvane::test_servers
