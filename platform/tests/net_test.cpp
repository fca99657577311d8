// Downloads and uploads against real servers on 127.0.0.1: Python's HTTP
// server, pyftpdlib (one account with every right, one that may not rename),
// and a small in-process HTTP responder for redirects and endless bodies.
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/shell_exec.h"
#include "platform/tests/test_servers.h"

namespace corvane {
namespace {

using namespace test_servers;

namespace fs = std::filesystem;

constexpr char kFtpUser[] = "corvane";
// Characters that must be percent-encoded in an address, and a space.
constexpr char kFtpPassword[] = "s3cret@:/ pw";
// The same password for use inside an address: @ becomes %40, : becomes %3A, / becomes %2F and the
// space %20. Left as they are, these characters would end the login part too early.
constexpr char kFtpPasswordInUrl[] = "s3cret%40%3A%2F%20pw";
// An unusual word, so that finding it in an error message can only mean that the password was
// shown.
constexpr char kWrongPassword[] = "Wr0ngSecret";

// Answers each request by its path with a fixed response: what a hostile or
// odd web server does and Python's server cannot be told to do.
class CannedHttpServer {
public:
    // The thread starts last, when the members it uses are set. If listening fails there is no
    // thread, and the destructor has nothing to join.
    explicit CannedHttpServer(int realHttpPort) : realHttpPort_(realHttpPort) {
        listen_ = test_servers::ListenOnLoopback(&port_);
        if (listen_ < 0) return;
        thread_ = std::thread([this] { Serve(); });
    }
    // Stops and joins before closing, so the thread does not poll a descriptor that is already
    // closed. An idle thread notices the flag within about 50 ms.
    ~CannedHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listen_);
    }
    int port() const { return port_; }

private:
    // Serves one connection at a time. The short poll, instead of a blocking accept, lets the loop
    // look at the stop flag regularly.
    void Serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            // A client that connects and sends nothing would otherwise hold the only thread, and
            // with it the destructor's join; recv gives up after 2 s.
            timeval tv{2, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            Answer(fd);
            close(fd);
        }
    }
    // Reads up to the blank line that ends the request headers, picks an answer by path and leaves
    // the closing to Serve. A client that closes or times out before that gets no answer.
    void Answer(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // The path stands between the first two spaces. In "GET /loop/0.txt HTTP/1.1" they are at
        // 3 and 15, so 11 characters are taken from position 4.
        std::size_t sp1 = request.find(' ');
        std::size_t sp2 = request.find(' ', sp1 + 1);
        std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        auto redirect = [](const std::string& to) {
            return "HTTP/1.1 302 Found\r\nLocation: " + to +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        };
        if (path == "/to-file.txt") {
            Send(fd, redirect("file:///etc/hostname"));
        } else if (path.rfind("/loop/", 0) == 0) {
            // atoi starts after "/loop/" and stops at the dot, so /loop/0.txt leads to /loop/1.txt
            // and so on. No address comes twice; the client needs a limit on the number of
            // redirects to get out.
            Send(fd, redirect("/loop/" + std::to_string(std::atoi(path.c_str() + 6) + 1) + ".txt"));
        } else if (path == "/to-real.txt") {
            Send(fd, redirect("http://127.0.0.1:" + std::to_string(realHttpPort_) + "/note.txt"));
        } else if (path == "/endless.txt") {
            // No length announced: only counting the bytes can stop it.
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            // 4096 chunks of 16 KiB are 64 MiB, so the loop ends even when a client takes all of
            // it. A client that leaves earlier makes Send fail, which ends it too.
            std::string chunk(16384, 'x');
            for (int i = 0; i < 4096 && !stop_; ++i)
                if (!Send(fd, chunk)) break;
        } else {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }
    // send may take only part of the data, so it repeats with the rest. MSG_NOSIGNAL matters:
    // without it, writing to a client that has hung up would raise SIGPIPE and end the whole test
    // program.
    static bool Send(int fd, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    int listen_ = -1;
    int port_ = -1;
    int realHttpPort_;
    // Atomic because the destructor sets it in one thread while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Bytes that a text-mode transfer or a careless copy would change.
std::string BinaryContent(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal. Built from a plain C string, the text would
    // end at the \0 and lose the bytes after it.
    std::string s = "line one\r\nline two\n\0\xff\xfe lone CR\r"s;
    while (s.size() < size) s += static_cast<char>(gen() & 0xff);
    // The same size and seed give the same bytes on each call. A size below that of the fixed
    // opening text cuts it short.
    s.resize(size);
    return s;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The error_code form does not throw for a folder that cannot be opened; such a folder gives an
// empty list, just like one without entries.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    return names;
}

// The servers and folders are made once and shared by the tests of the suite. Files stay from one
// test to the next, so a test must write the content it relies on, and must leave the download
// folder empty, because others check that it is.
class NetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new ScopedTempDirectory("corvane-net");
        const std::string base = root_->path();
        for (const char* d : {"http", "http/sub dir", "ftp", "ftp/docs", "ftp/sub", "ftp-norename",
                              "ftp-breaking", "tmp"})
            MakeDirectories(JoinPath(base, d));
        EXPECT_TRUE(ReplaceFile(JoinPath(base, "http/note.txt"), BinaryContent(300000, 1)));
        EXPECT_TRUE(ReplaceFile(JoinPath(base, "http/sub dir/工作表.vwd"), BinaryContent(777, 2)));
        EXPECT_TRUE(ReplaceFile(JoinPath(base, "http/README"), "no extension\n"));
        EXPECT_TRUE(ReplaceFile(JoinPath(base, "ftp/doc.vwd"), BinaryContent(100000, 3)));
        EXPECT_TRUE(ReplaceFile(JoinPath(base, "ftp/sub/工作表 1.txt"), BinaryContent(5000, 4)));

        // Downloads land in a folder of our own, so "no file left" can be seen.
        if (const char* t = std::getenv("TMPDIR")) savedTmpdir_ = new std::string(t);
        // Set before the canned server starts its thread, as changing the environment while
        // another thread reads it is not allowed. The old value is kept for the teardown.
        setenv("TMPDIR", JoinPath(base, "tmp").c_str(), 1);
        // A proxy in the environment must not stand between us and 127.0.0.1.
        setenv("no_proxy", "127.0.0.1,localhost", 1);

        int httpPort = FreePort();
        http_ = new ServerProcess({"-m", "http.server", "--bind", "127.0.0.1",
                                   std::to_string(httpPort), "--directory", JoinPath(base, "http")},
                                  httpPort, JoinPath(base, "http.log"));
        int ftpPort = FreePort();
        // The -w option gives the account write access; by default pyftpdlib only lets it read,
        // and the uploads would be refused.
        ftp_ = new ServerProcess(
            {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(ftpPort), "-w", "-d",
             JoinPath(base, "ftp"), "-u", kFtpUser, "-P", kFtpPassword},
            ftpPort, JoinPath(base, "ftp.log"));
        // Two more FTP servers in one process: an account without the rename
        // right ('f'), as on servers that will not rename over an existing
        // file, and a server that breaks off every upload after 64 KiB.
        int noRenamePort = FreePort(), breakingPort = FreePort();
        // After -c, sys.argv[1] is the first argument behind the script: 1 and 2 are the port and
        // folder without rename, 3 and 4 the login, 5 and 6 the port and folder of the breaking
        // server. That server is created first, so it already listens when the port given to
        // ServerProcess opens. Both share one event loop, so a single serve_forever runs them.
        odd_ = new ServerProcess(
            {"-c",
             "import sys\n"
             "from pyftpdlib.authorizers import DummyAuthorizer\n"
             "from pyftpdlib.handlers import FTPHandler, DTPHandler\n"
             "from pyftpdlib.servers import FTPServer\n"
             "user, pw = sys.argv[3], sys.argv[4]\n"
             "a = DummyAuthorizer()\n"
             "a.add_user(user, pw, sys.argv[2], perm='elradwMT')\n"
             "b = DummyAuthorizer()\n"
             "b.add_user(user, pw, sys.argv[6], perm='elradfmwMT')\n"
             "class BreakingDTP(DTPHandler):\n"
             "    def handle_read(self):\n"
             "        DTPHandler.handle_read(self)\n"
             "        if self.receive and self.tot_bytes_received > 65536 and not self._closed:\n"
             "            self._resp = ('426 Transfer aborted.', print)\n"
             "            self.close()\n"
             "    handle_read_event = handle_read\n"
             "class NoRename(FTPHandler):\n"
             "    authorizer = a\n"
             "class Breaking(FTPHandler):\n"
             "    authorizer = b\n"
             "    dtp_handler = BreakingDTP\n"
             "FTPServer(('127.0.0.1', int(sys.argv[5])), Breaking)\n"
             "FTPServer(('127.0.0.1', int(sys.argv[1])), NoRename).serve_forever()\n",
             std::to_string(noRenamePort), JoinPath(base, "ftp-norename"), kFtpUser, kFtpPassword,
             std::to_string(breakingPort), JoinPath(base, "ftp-breaking")},
            noRenamePort, JoinPath(base, "ftp-odd.log"));
        // Kept apart because the process object is given only the port of the no-rename server.
        breakingPort_ = breakingPort;
        canned_ = new CannedHttpServer(httpPort);
    }

    // The servers go before root_, since their folders and logs lie inside it, and the canned
    // server's thread has ended before the environment is changed back.
    static void TearDownTestSuite() {
        delete canned_;
        delete odd_;
        delete ftp_;
        delete http_;
        if (savedTmpdir_)
            setenv("TMPDIR", savedTmpdir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        delete savedTmpdir_;
        delete root_;
        // The pointers are cleared for a repeated run in the same process: setup assigns
        // savedTmpdir_ only when TMPDIR is set, so an old pointer would otherwise be used after
        // its deletion.
        canned_ = nullptr, odd_ = ftp_ = http_ = nullptr, savedTmpdir_ = nullptr, root_ = nullptr;
    }

    static std::string Path(const std::string& rel) { return JoinPath(root_->path(), rel); }
    static std::string TmpDir() { return Path("tmp"); }
    static std::string HttpBase() { return "127.0.0.1:" + std::to_string(http_->port()); }
    static std::string FtpBase() { return "127.0.0.1:" + std::to_string(ftp_->port()); }
    static std::string CannedBase() { return "127.0.0.1:" + std::to_string(canned_->port()); }

    static ScopedTempDirectory* root_;
    static std::string* savedTmpdir_;
    static ServerProcess* http_;
    static ServerProcess* ftp_;
    static CannedHttpServer* canned_;
    static ServerProcess* odd_;  // no-rename account and breaking server
    static int breakingPort_;
};

ScopedTempDirectory* NetTest::root_ = nullptr;
std::string* NetTest::savedTmpdir_ = nullptr;
ServerProcess* NetTest::http_ = nullptr;
ServerProcess* NetTest::ftp_ = nullptr;
ServerProcess* NetTest::odd_ = nullptr;
int NetTest::breakingPort_ = -1;
CannedHttpServer* NetTest::canned_ = nullptr;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper the test would carry on without its server. The argument is a pointer.
#define REQUIRE_SERVER(server)                                                         \
    do {                                                                               \
        if (!(server)->error().empty())                                                \
            GTEST_SKIP() << "test server could not be started: " << (server)->error(); \
    } while (0)

TEST(ClassifyAddress, WebFtpOrLocal) {
    // The rules behind the cases: blanks in front are skipped, the scheme is compared without
    // regard to case and must stand at the start. "ftp:" is enough for FTP, while a web address
    // needs both slashes.
    const struct {
        const char* path;
        AddressKind kind;
    } cases[] = {
        {"HTTP://example.org/a.txt", AddressKind::kWeb},
        {"https://example.org/", AddressKind::kWeb},
        {" \tHTTPS://example.org/a.vwd", AddressKind::kWeb},
        {"Ftp://host/a.vwd", AddressKind::kFtp},
        {"FTP:host/a.vwd", AddressKind::kFtp},
        {"/home/u/http://x.vwd", AddressKind::kLocal},
        {"file:///etc/passwd", AddressKind::kLocal},
        {"httpx://host/", AddressKind::kLocal},
        {"http:/host/a.txt", AddressKind::kLocal},
        {"", AddressKind::kLocal},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyAddress(c.path), c.kind) << c.path;
}

TEST_F(NetTest, HttpDownloadKeepsBytesAndExtensionInAPrivateTempFile) {
    REQUIRE_SERVER(http_);
    // The suffix comes from the path alone: in "/note.txt?as=x.rtf#y.doc " neither the query nor
    // the fragment counts, and the result ends in ".txt". Blanks around the address are dropped,
    // and spaces and Chinese letters inside it are accepted as they are.
    const struct {
        std::string url;
        const char* file;
        const char* suffix;
    } cases[] = {
        {"HTTP://" + HttpBase() + "/note.txt", "http/note.txt", ".txt"},
        {"http://" + HttpBase() + "/sub dir/工作表.vwd", "http/sub dir/工作表.vwd", ".vwd"},
        {"  http://" + HttpBase() + "/note.txt?as=x.rtf#y.doc ", "http/note.txt", ".txt"},
        {"http://" + HttpBase() + "/README", "http/README", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Result<std::string> r = DownloadToTempFile(c.url);
        ASSERT_TRUE(r.ok()) << r.error().detail;
        std::string local;
        {
            // The holder removes the file when this block ends. The path is copied out first, so
            // that its absence can be checked afterwards.
            ScopedTempFile holder(*r);
            local = holder.path();
            EXPECT_EQ(ParentDirectory(local), TmpDir());
            std::string name = fs::path(local).filename().string();
            EXPECT_EQ(name.rfind("~vwd-", 0), 0u) << name;
            // "~vwd-" has 5 characters and 6 generated ones follow, which makes 11 before the
            // suffix; a ".txt" name has 15 in all.
            EXPECT_EQ(name.size(), 11 + std::string(c.suffix).size()) << name;
            EXPECT_EQ(name.substr(11), c.suffix);
            struct stat st;
            ASSERT_EQ(stat(local.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            // Two unreadable files would compare equal as empty optionals; the stat above rules
            // that out by proving that the download exists.
            EXPECT_EQ(ReadWholeFile(local, 1 << 20), ReadWholeFile(Path(c.file), 1 << 20));
        }
        EXPECT_FALSE(FileExists(local)) << "the holder did not remove the file";
    }
    EXPECT_TRUE(Entries(TmpDir()).empty());
}

// The canned server sends the client on to the Python server, at another port of the same host, so
// the content must be that of the second server.
TEST_F(NetTest, HttpRedirectWithinWebIsFollowed) {
    REQUIRE_SERVER(http_);
    Result<std::string> r = DownloadToTempFile("http://" + CannedBase() + "/to-real.txt");
    ASSERT_TRUE(r.ok()) << r.error().detail;
    ScopedTempFile holder(*r);
    EXPECT_EQ(ReadWholeFile(*r, 1 << 20), ReadWholeFile(Path("http/note.txt"), 1 << 20));
}

TEST_F(NetTest, FailedDownloadSaysWhyAndLeavesNoFile) {
    REQUIRE_SERVER(http_);
    // A port on which nothing listens, so connecting is refused at once and no timeout has to
    // pass.
    const std::string closed = "127.0.0.1:" + std::to_string(FreePort());
    DownloadOptions small;
    // 65536 bytes, for all cases of the table. It decides only two of them: note.txt has 300000
    // bytes and says so, while endless.txt gives no length and has to be counted.
    small.maxBytes = 64 * 1024;
    const struct {
        std::string url;
        ErrorCode failure;
        const char* inMessage;
    } cases[] = {
        {"http://" + HttpBase() + "/missing.vwd", ErrorCode::kServer, "404"},
        {std::string("http://someone:") + kWrongPassword + "@" + HttpBase() + "/missing.vwd",
         ErrorCode::kServer, "404"},
        {"http://" + closed + "/a.txt", ErrorCode::kNetwork, ""},
        // A web address even in capitals: a closed TLS port is a network
        // failure, not a refused address.
        {"HTTPS://" + closed + "/a.txt", ErrorCode::kNetwork, ""},
        {"http://" + CannedBase() + "/to-file.txt", ErrorCode::kNetwork, ""},
        {"http://" + CannedBase() + "/loop/0.txt", ErrorCode::kNetwork, ""},
        // Too large: announced by the server, and not announced.
        {"http://" + HttpBase() + "/note.txt", ErrorCode::kTooLarge, "65536"},
        {"http://" + CannedBase() + "/endless.txt", ErrorCode::kTooLarge, "65536"},
        {"file:///etc/hostname", ErrorCode::kBadAddress, "file:///etc/hostname"},
        {"gopher://" + HttpBase() + "/a.txt", ErrorCode::kBadAddress, ""},
        {"/tmp/local.vwd", ErrorCode::kBadAddress, ""},
        {"http:///a.txt", ErrorCode::kBadAddress, ""},
        {"http://" + HttpBase() + "/a\r\n.txt", ErrorCode::kBadAddress, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Result<std::string> r = DownloadToTempFile(c.url, {}, small);
        ScopedTempFile unexpected(r ? *r
                                    : std::string());  // keeps a wrong success from spilling over
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, c.failure) << r.error().detail;
        EXPECT_FALSE(r.error().detail.empty());
        EXPECT_TRUE(Contains(r.error().detail, c.inMessage)) << r.error().detail;
        // One case carries a password in its address, and no message may repeat it, although
        // messages may quote other parts of an address.
        EXPECT_FALSE(Contains(r.error().detail, kWrongPassword)) << r.error().detail;
        EXPECT_TRUE(Entries(TmpDir()).empty()) << "a temporary file was left";
    }
}

// A server sending 2 bytes a second never stalls completely; it must still be
// left once the rate has stayed below the minimum for the whole window.
TEST_F(NetTest, ADownloadThatTricklesIsAbandoned) {
    // 1 MiB at 2 bytes a second would take about six days, so a download that ends within seconds
    // was given up and did not finish.
    TrickleHttpServer trickle(1 << 20, 2, std::chrono::milliseconds(1000));
    ASSERT_GT(trickle.port(), 0);
    DownloadOptions options;
    options.minBytesPerSecond = 1024;
    options.minRateSeconds = 2;
    std::uint64_t lastSeen = 0, announced = 0;
    // Returning true lets the transfer go on. The last values are kept to show below how far it
    // came.
    options.progress = [&](std::uint64_t received, std::uint64_t total) {
        lastSeen = received;
        announced = total;
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    Result<std::string> r = DownloadToTempFile(trickle.Url("/slow.txt"), {}, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ScopedTempFile unexpected(r ? *r : std::string());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::kTooSlow) << r.error().detail;
    EXPECT_TRUE(Contains(r.error().detail, "下载速度太慢")) << r.error().detail;
    EXPECT_TRUE(Entries(TmpDir()).empty()) << "a temporary file was left";
    // Bounds that only a transfer which was never left would miss.
    EXPECT_GE(seconds, 1.9);
    EXPECT_LT(seconds, 15.0);
    EXPECT_GT(lastSeen, 0u);
    // At 2 bytes a second, even the 15 s allowed above bring about 30 bytes; 100 leaves room and
    // still rules out a faster transfer.
    EXPECT_LT(lastSeen, 100u);
    // The total passed to the callback is the length the server announced, 1048576, and not what
    // has arrived.
    EXPECT_EQ(announced, 1u << 20);
    std::printf("trickling download abandoned after %.2f s (minimum 1024 B/s over 2 s)\n", seconds);
}

TEST_F(NetTest, ASlowButSteadyDownloadCompletesAndACallbackMayStopOne) {
    // 40 KiB/s for about 1.5 s: slow, yet above 1 KiB/s.
    TrickleHttpServer steady(60 << 10, 4 << 10, std::chrono::milliseconds(100));
    DownloadOptions options;
    // The transfer runs longer than this window, so the rate is really judged during it: 4 KiB
    // each 100 ms for 60 KiB makes 15 steps.
    options.minRateSeconds = 1;
    std::vector<std::uint64_t> seen;
    options.progress = [&](std::uint64_t received, std::uint64_t) {
        // The callback may come several times with the same count, so only changes are recorded.
        // That makes the size of the list a count of real progress.
        if (seen.empty() || seen.back() != received) seen.push_back(received);
        return true;
    };
    Result<std::string> done = DownloadToTempFile(steady.Url("/steady.txt"), {}, options);
    ASSERT_TRUE(done.ok()) << done.error().detail;
    // The unnamed holder lives until the end of the whole expression, so the file is read before
    // it is removed.
    EXPECT_EQ(ReadWholeFile(ScopedTempFile(*done).path(), 1 << 20), std::string(60 << 10, 'x'));
    EXPECT_GT(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 60u << 10);

    // The user's Cancel: the callback says stop once data flows.
    TrickleHttpServer slow(1 << 20, 100, std::chrono::milliseconds(100));
    // Goes on while nothing has arrived and stops at the first data, so the cancel hits a running
    // transfer. The whole 1 MiB would need about 17 minutes at this speed.
    options.progress = [](std::uint64_t received, std::uint64_t) { return received == 0; };
    Result<std::string> cancelled = DownloadToTempFile(slow.Url("/cancel.vwd"), {}, options);
    ScopedTempFile unexpected(cancelled ? *cancelled : std::string());
    EXPECT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().code, ErrorCode::kCancelled) << cancelled.error().detail;
    EXPECT_TRUE(Entries(TmpDir()).empty()) << "a temporary file was left";
}

TEST_F(NetTest, UntrustedCertificateIsRefused) {
    constexpr char kOpenssl[] = "/usr/bin/openssl";
    const std::string cert = Path("tls-cert.pem"), key = Path("tls-key.pem");
    // The certificate signs itself, so no authority known to the client vouches for it. RunProgram
    // gives -1 when openssl cannot be started and its exit status when it fails; both lead to the
    // skip.
    if (RunProgram(kOpenssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-keyout", key, "-out", cert}) != 0)
        GTEST_SKIP() << "no self-signed certificate: " << kOpenssl << " missing or failed";
    int port = FreePort();
    // Runs openssl in place of the default program. With -www it answers web requests, so the
    // certificate is what stands between the client and a successful download.
    ServerProcess tls({"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert", cert,
                       "-key", key, "-www", "-quiet"},
                      port, Path("tls.log"), kOpenssl);
    REQUIRE_SERVER(&tls);
    Result<std::string> r =
        DownloadToTempFile("https://127.0.0.1:" + std::to_string(port) + "/a.txt");
    ScopedTempFile unexpected(r ? *r : std::string());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::kNetwork);
    // A refused connection is a kNetwork failure as well; the word in the message shows that the
    // certificate was the cause.
    EXPECT_TRUE(Contains(r.error().detail, "certificate")) << r.error().detail;
    EXPECT_TRUE(Entries(TmpDir()).empty());
}

TEST_F(NetTest, FtpDownloadWithLoginInAddressOrFallback) {
    REQUIRE_SERVER(ftp_);
    // Login and host in one address, with the password in its encoded form. The client has to
    // decode it before it logs in.
    const std::string inUrl =
        std::string("ftp://") + kFtpUser + ":" + kFtpPasswordInUrl + "@" + FtpBase();
    const struct {
        std::string url;
        FtpCredentials fallback;
        const char* file;
        const char* suffix;
    } cases[] = {
        {inUrl + "/doc.vwd", {}, "ftp/doc.vwd", ".vwd"},
        // The address's login wins over the fallback.
        {inUrl + "/sub/工作表 1.txt", {"nobody", "nothing"}, "ftp/sub/工作表 1.txt", ".txt"},
        {"FTP://" + FtpBase() + "/doc.vwd", {kFtpUser, kFtpPassword}, "ftp/doc.vwd", ".vwd"},
        {"ftp:" + FtpBase() + "/sub/%E5%B7%A5%E4%BD%9C%E8%A1%A8%201.txt",
         {kFtpUser, kFtpPassword},
         "ftp/sub/工作表 1.txt",
         ".txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Result<std::string> r = DownloadToTempFile(c.url, c.fallback);
        ASSERT_TRUE(r.ok()) << r.error().detail;
        ScopedTempFile holder(*r);
        // The suffix is taken from the decoded path, so the address with %E5%B7%A5 and its raw
        // Chinese counterpart both end in ".txt".
        EXPECT_EQ(fs::path(*r).extension().string(), c.suffix);
        EXPECT_EQ(ReadWholeFile(*r, 1 << 20), ReadWholeFile(Path(c.file), 1 << 20));
    }
}

TEST_F(NetTest, WrongFtpPasswordFailsWithoutShowingIt) {
    REQUIRE_SERVER(ftp_);
    // pyftpdlib answers a failed login after a pause of about 3 s.
    Result<std::string> r = DownloadToTempFile(std::string("ftp://") + kFtpUser + ":" +
                                               kWrongPassword + "@" + FtpBase() + "/doc.vwd");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ErrorCode::kServer) << r.error().detail;
    EXPECT_FALSE(r.error().detail.empty());
    EXPECT_FALSE(Contains(r.error().detail, kWrongPassword)) << r.error().detail;
    EXPECT_TRUE(Contains(r.error().detail, FtpBase()))
        << "the message names the server: " << r.error().detail;
    EXPECT_TRUE(Entries(TmpDir()).empty());
}

TEST_F(NetTest, UploadArrivesByteForByte) {
    REQUIRE_SERVER(ftp_);
    const std::string local = Path("upload-source.vwd");
    const std::string content = BinaryContent(200000, 5);
    ASSERT_TRUE(ReplaceFile(local, content));
    // A folder in the server address comes before the remote name: "/docs" and "b.vwd" land at
    // docs/b.vwd. A scheme in capitals, a blank in front and a slash at the end are accepted.
    const struct {
        std::string server;
        const char* remote;
        const char* landsAt;
    } cases[] = {
        {FtpBase(), "new.vwd", "ftp/new.vwd"},
        {"ftp://" + FtpBase(), "/docs/工作表 1.vwd", "ftp/docs/工作表 1.vwd"},
        {" FTP://" + FtpBase() + "/docs", "b.vwd", "ftp/docs/b.vwd"},
        // A login in the server address is used when no user is given.
        {std::string("ftp://") + kFtpUser + ":" + kFtpPasswordInUrl + "@" + FtpBase() + "/sub/",
         "c.vwd", "ftp/sub/c.vwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + " " + c.remote);
        // An @ occurs only in the case that carries its own login. That case passes no user or
        // password, so success shows that the address supplied them.
        bool loginInAddress = Contains(c.server, "@");
        Result<UploadMode> r = FtpUpload(c.server, loginInAddress ? "" : kFtpUser,
                                         loginInAddress ? "" : kFtpPassword, local, c.remote);
        ASSERT_TRUE(r.ok()) << r.error().detail;
        EXPECT_EQ(*r, UploadMode::kRenamedOver);
        EXPECT_EQ(ReadWholeFile(Path(c.landsAt), 1 << 20), content);
    }
    // The upload goes through a temporary name on the server, marked ".part". After a success none
    // may remain in the folders the cases wrote to.
    for (const char* dir : {"ftp", "ftp/docs", "ftp/sub"})
        for (const std::string& name : Entries(Path(dir)))
            EXPECT_FALSE(Contains(name, ".part")) << "temporary upload left: " << name;
}

TEST_F(NetTest, UploadReplacesAnExistingFile) {
    REQUIRE_SERVER(ftp_);
    REQUIRE_SERVER(odd_);
    const std::string local = Path("replacement.vwd");
    // 11 bytes over a file of 300000: if the old file were overwritten without being cut, its tail
    // would remain and the comparison below would fail.
    const std::string content = "short\r\nnew\n";  // shorter than the old file
    ASSERT_TRUE(ReplaceFile(local, content));
    const struct {
        int port;
        const char* root;
        bool direct;
    } cases[] = {
        {ftp_->port(), "ftp", false},
        // Rename refused: the file is written straight over the old one.
        {odd_->port(), "ftp-norename", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const std::string old = JoinPath(Path(c.root), "report.vwd");
        ASSERT_TRUE(ReplaceFile(old, BinaryContent(300000, 6)));
        Result<UploadMode> r = FtpUpload("127.0.0.1:" + std::to_string(c.port), kFtpUser,
                                         kFtpPassword, local, "report.vwd");
        ASSERT_TRUE(r.ok()) << r.error().detail;
        // Both outcomes are successes, and the caller learns which one happened. Only the server
        // without the rename right may give kWrittenOver.
        EXPECT_EQ(*r == UploadMode::kWrittenOver, c.direct);
        EXPECT_EQ(ReadWholeFile(old, 1 << 20), content);
        for (const std::string& name : Entries(Path(c.root)))
            EXPECT_FALSE(Contains(name, ".part")) << "temporary upload left: " << name;
    }
}

TEST_F(NetTest, BrokenOffUploadLeavesTheOldFileIntact) {
    REQUIRE_SERVER(odd_);
    const std::string local = Path("large-upload.vwd");
    // Far more than socket buffers hold, so the break hits mid-transfer.
    ASSERT_TRUE(ReplaceFile(local, BinaryContent(32 << 20, 7)));
    // The server breaks off after 64 KiB of the 32 MiB. The old content survives only if the data
    // did not go straight into report.vwd.
    const std::string old = Path("ftp-breaking/report.vwd");
    ASSERT_TRUE(ReplaceFile(old, "old content"));
    Result<UploadMode> r = FtpUpload("127.0.0.1:" + std::to_string(breakingPort_), kFtpUser,
                                     kFtpPassword, local, "report.vwd");
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().detail.empty());
    EXPECT_EQ(ReadWholeFile(old, 1 << 20), "old content");
    // Comparing the whole folder also catches a leftover under a name without ".part".
    EXPECT_EQ(Entries(Path("ftp-breaking")), std::vector<std::string>{"report.vwd"})
        << "the partial temporary upload was not removed";
}

TEST_F(NetTest, FailedUploadSaysWhyAndLeavesTheOldFile) {
    REQUIRE_SERVER(ftp_);
    const std::string local = Path("upload-small.vwd");
    ASSERT_TRUE(ReplaceFile(local, "new content"));
    const std::string old = Path("ftp/keep.vwd");
    ASSERT_TRUE(ReplaceFile(old, "old content"));
    const std::string closed = "127.0.0.1:" + std::to_string(FreePort());
    // An FTP command ends at CRLF, so a name holding one would reach the server as two commands,
    // the second deleting keep.vwd; it must be refused as a bad address. "docs/" is refused
    // because it names a folder and no file. The missing local file is reported as a system error,
    // not as a server's.
    const struct {
        std::string server;
        const char* password;
        std::string localFile;
        const char* remote;
        ErrorCode failure;
    } cases[] = {
        // pyftpdlib answers a failed login after a pause of about 3 s.
        {FtpBase(), kWrongPassword, local, "keep.vwd", ErrorCode::kServer},
        {FtpBase(), kFtpPassword, local, "no-such-folder/keep.vwd", ErrorCode::kServer},
        {closed, kFtpPassword, local, "keep.vwd", ErrorCode::kNetwork},
        {"http://" + FtpBase(), kFtpPassword, local, "keep.vwd", ErrorCode::kBadAddress},
        {FtpBase(), kFtpPassword, local, "x.vwd\r\nDELE keep.vwd", ErrorCode::kBadAddress},
        {FtpBase(), kFtpPassword, local, "", ErrorCode::kBadAddress},
        {FtpBase(), kFtpPassword, local, "docs/", ErrorCode::kBadAddress},
        {FtpBase(), kFtpPassword, Path("no-such-local.vwd"), "keep.vwd", ErrorCode::kSystem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + " " + c.remote);
        Result<UploadMode> r = FtpUpload(c.server, kFtpUser, c.password, c.localFile, c.remote);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, c.failure) << r.error().detail;
        EXPECT_FALSE(r.error().detail.empty());
        // Checked for the right password as well as the wrong one, since both kinds of failure
        // could quote the login.
        EXPECT_FALSE(Contains(r.error().detail, c.password)) << r.error().detail;
        // Checked after each case, so the one that damaged the old file is named by the trace.
        EXPECT_EQ(ReadWholeFile(old, 1 << 20), "old content");
    }
    // A missing remote folder is an error; the upload must not create it.
    EXPECT_FALSE(FileExists(Path("ftp/no-such-folder")));
    for (const std::string& name : Entries(Path("ftp")))
        EXPECT_FALSE(Contains(name, ".part") || Contains(name, "x.vwd")) << name;
}

}  // namespace
}  // namespace corvane
