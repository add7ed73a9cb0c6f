// Downloads against real HTTP and HTTPS servers on 127.0.0.1, started by the
// test with a certificate made for the run.
#include "engine/network/downloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/media/media_support.h"
#include "support/files.h"

extern char** environ;

using namespace engine;

namespace {

int runAndWait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The test server as a child process; its port is the first line it prints.
class Server {
public:
    bool start(const std::vector<std::string>& extra) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {"/usr/bin/python3", media_test::fixtures() + "/test_server.py"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
            pid_ = 0;
            return false;
        }
        std::string line;
        char ch;
        while (read(pipeFds[0], &ch, 1) == 1 && ch != '\n') line += ch;
        close(pipeFds[0]);
        port_ = std::atoi(line.c_str());
        return port_ > 0;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    ~Server() { stop(); }
    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

struct Outcome {
    bool ok = false;
    int error = 0;
    int internal = 0;
    std::string message;
    std::string identifier;
};

class DownloaderTest : public media_test::RuntimeTest {
protected:
    static void SetUpTestSuite() {
        certs_ = new media_test::TempDir();
        cert_ = certs_->file("cert.pem");
        const std::string key = certs_->file("key.pem");
        // Checked by every test's SetUp, so a failure here fails them all.
        certMade_ = runAndWait({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-keyout", key, "-out", cert_, "-days", "3650", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1"}) == 0;
        http_ = new Server();
        https_ = new Server();
        http_->start({});
        if (certMade_) https_->start({cert_, key});
    }
    static void TearDownTestSuite() {
        delete http_;
        delete https_;
        delete certs_;
    }
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_TRUE(certMade_) << "openssl could not make the test certificate";
        ASSERT_GT(http_->port(), 0) << "the HTTP test server did not start";
        ASSERT_GT(https_->port(), 0) << "the HTTPS test server did not start";
        boot();
    }

    static std::string httpUrl(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(http_->port()) + path;
    }
    static std::string httpsUrl(const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(https_->port()) + path;
    }
    static DownloaderOptions trusting() {
        DownloaderOptions o;
        o.caBundle = cert_;
        return o;
    }

    void listen(Downloader& d, std::vector<Outcome>& out) {
        d.onFileTaskSuccess = [&out](const DownloadTask& t) { out.push_back({true, 0, 0, "", t.identifier}); };
        d.onTaskError = [&out](const DownloadTask& t, int e, int i, const std::string& m) {
            out.push_back({false, e, i, m, t.identifier});
        };
    }
    // Steps frames until `count` outcomes arrived (or 10 s passed).
    void stepUntil(const std::vector<Outcome>& out, size_t count) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.size() < count && std::chrono::steady_clock::now() < until) {
            runtime().step();
            SDL_Delay(2);
        }
    }
    Outcome fetch(const std::string& url, const DownloaderOptions& options, const std::string& path) {
        Downloader d(options);
        std::vector<Outcome> out;
        listen(d, out);
        d.createDownloadFileTask(url, path, "id-" + url);
        EXPECT_TRUE(out.empty());  // results always come on a later frame
        stepUntil(out, 1);
        EXPECT_EQ(out.size(), 1u) << url;
        if (out.empty()) return Outcome();
        EXPECT_EQ(out[0].identifier, "id-" + url);
        return out[0];
    }
    /// Whether any temporary file of a download to `path` is left beside it.
    bool partLeft(const std::string& path) {
        const std::filesystem::path target(path);
        const std::string prefix = target.filename().string() + ".part";
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    static media_test::TempDir* certs_;
    static std::string cert_;
    static bool certMade_;
    static Server* http_;
    static Server* https_;
};

media_test::TempDir* DownloaderTest::certs_ = nullptr;
std::string DownloaderTest::cert_;
bool DownloaderTest::certMade_ = false;
Server* DownloaderTest::http_ = nullptr;
Server* DownloaderTest::https_ = nullptr;

TEST_F(DownloaderTest, FilesArriveOverHttpAndTrustedHttps) {
    for (const std::string& url : {httpUrl("/ok"), httpsUrl("/ok")}) {
        const std::string path = out_.file("ok.xml");
        std::ofstream(path) << "the old copy";
        Outcome o = fetch(url, trusting(), path);
        EXPECT_TRUE(o.ok) << url << ": " << o.message;
        EXPECT_EQ(test_support::readFile(path), "hello tarvo\n");
        EXPECT_FALSE(partLeft(path));
    }
    EXPECT_EQ(traceLines("download").size(), 2u);
    EXPECT_NE(traceLines("download")[0].find("download \"" + httpUrl("/ok") + "\" ok"), std::string::npos);
}

TEST_F(DownloaderTest, FailuresReportAndLeaveNoHalfFile) {
    DownloaderOptions shortWait = trusting();
    shortWait.totalTimeoutMs = 700;
    struct Case {
        const char* what;
        std::string url;
        DownloaderOptions options;
        int error;
        int internal;  // -1: any
    };
    const std::vector<Case> cases = {
        {"404", httpUrl("/missing"), trusting(), Downloader::kErrorHttp, 404},
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", trusting(), Downloader::kErrorNetwork,
         CURLE_COULDNT_CONNECT},
        {"untrusted certificate", httpsUrl("/ok"), DownloaderOptions(), Downloader::kErrorNetwork,
         CURLE_PEER_FAILED_VERIFICATION},
        {"over the cap, announced", httpUrl("/big"), trusting(), Downloader::kErrorTooLarge, -1},
        {"over the cap, chunked", httpsUrl("/big-chunked"), trusting(), Downloader::kErrorTooLarge, -1},
        {"stalled", httpUrl("/stall"), shortWait, Downloader::kErrorNetwork, CURLE_OPERATION_TIMEDOUT},
        {"redirect off the web", httpUrl("/to-file"), trusting(), Downloader::kErrorNetwork, -1},
        {"not a web address", "file:///etc/hostname", trusting(), Downloader::kErrorAddress, -1},
    };
    for (const Case& c : cases) {
        const std::string path = out_.file("file.xml");
        std::ofstream(path) << "the old copy";
        auto started = std::chrono::steady_clock::now();
        Outcome o = fetch(c.url, c.options, path);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.error, c.error) << c.what << ": " << o.message;
        if (c.internal >= 0) {
            EXPECT_EQ(o.internal, c.internal) << c.what << ": " << o.message;
        }
        EXPECT_FALSE(o.message.empty()) << c.what;
        // Nothing lost, nothing half-written.
        EXPECT_EQ(test_support::readFile(path), "the old copy") << c.what;
        EXPECT_FALSE(partLeft(path)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    }
}

// Headless, each step first waits for the transfers in flight: a result
// lands on the frame after its transfer started, however slow the server.
TEST_F(DownloaderTest, HeadlessResultsLandOnTheFrameAfterTheStart) {
    Downloader d(trusting());
    std::vector<Outcome> out;
    listen(d, out);
    runtime().step(3);
    d.createDownloadFileTask(httpUrl("/slow"), out_.file("slow.xml"), "slow");  // half a second
    d.createDownloadFileTask(httpsUrl("/ok"), out_.file("ok.xml"), "ok");
    d.createDownloadFileTask(httpUrl("/missing"), out_.file("missing.xml"), "missing");
    d.createDownloadFileTask("http://127.0.0.1:" + std::to_string(closedPort()) + "/x", out_.file("x.xml"), "refused");
    runtime().step();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const Outcome& o) { return o.ok; }), 2);
    const std::vector<std::string> lines = traceLines("download");
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("3 download ", 0), 0u) << line;
}

TEST_F(DownloaderTest, AnAbandonedDownloadNeverCallsBack) {
    std::vector<Outcome> out;
    const std::string path = out_.file("slow.xml");
    {
        Downloader d(trusting());
        listen(d, out);
        d.createDownloadFileTask(httpUrl("/slow"), path, "slow");
    }  // abandoned in flight
    // Another downloader fetches to the same file while the abandoned one is
    // still winding down; its result arrives after the slow one would have.
    Downloader later(trusting());
    std::vector<Outcome> laterOut;
    listen(later, laterOut);
    later.createDownloadFileTask(httpUrl("/slow"), path, "other");
    SDL_Delay(700);
    stepUntil(laterOut, 1);
    for (int i = 0; i < 30; ++i) runtime().step();
    ASSERT_EQ(laterOut.size(), 1u);
    EXPECT_TRUE(laterOut[0].ok) << laterOut[0].message;
    EXPECT_EQ(test_support::readFile(path), "hello tarvo\n") << "the abandoned transfer spoiled the new one";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(partLeft(path));
    // Only the download that was heard of is traced.
    EXPECT_EQ(traceLines("download").size(), 1u);
}

TEST_F(DownloaderTest, ReplacingOrDestroyingTheDownloaderFromItsCallbackIsSafe) {
    std::unique_ptr<Downloader> holder = std::make_unique<Downloader>(trusting());
    int firstCalls = 0, secondCalls = 0;
    std::string seen;
    holder->onFileTaskSuccess = [&](const DownloadTask& t) {
        ++firstCalls;
        // Replaces the very object whose callback is running.
        holder = std::make_unique<Downloader>(trusting());
        holder->onFileTaskSuccess = [&, first = t.identifier](const DownloadTask& second) {
            ++secondCalls;
            seen = first + "+" + second.identifier;
            holder.reset();  // and now destroyed from inside
        };
        holder->createDownloadFileTask(httpUrl("/ok"), out_.file("b.xml"), "b");
    };
    holder->createDownloadFileTask(httpUrl("/ok"), out_.file("a.xml"), "a");
    holder->createDownloadFileTask(httpUrl("/ok"), out_.file("a2.xml"), "a2");  // abandoned by the replacement
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (secondCalls == 0 && std::chrono::steady_clock::now() < until) {
        runtime().step();
        SDL_Delay(2);
    }
    for (int i = 0; i < 30; ++i) runtime().step();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(seen == "a+b" || seen == "a2+b") << seen;
    EXPECT_EQ(holder, nullptr);
}

TEST_F(DownloaderTest, ASecureAddressIsNeverRedirectedToAPlainOne) {
    const std::string httpPort = std::to_string(http_->port());
    const std::string httpsPort = std::to_string(https_->port());
    struct Case {
        const char* what;
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"https to http", httpsUrl("/to/http/" + httpPort + "/ok"), false},
        {"https to https", httpsUrl("/to/https/" + httpsPort + "/ok"), true},
        {"http to https", httpUrl("/to/https/" + httpsPort + "/ok"), true},
        {"http to http", httpUrl("/to/http/" + httpPort + "/ok"), true},
    };
    for (const Case& c : cases) {
        const std::string path = out_.file("redirected.xml");
        std::ofstream(path) << "the old copy";
        Outcome o = fetch(c.url, trusting(), path);
        EXPECT_EQ(o.ok, c.ok) << c.what << ": " << o.message;
        EXPECT_EQ(test_support::readFile(path), c.ok ? "hello tarvo\n" : "the old copy") << c.what;
        if (!c.ok) {
            EXPECT_EQ(o.error, Downloader::kErrorNetwork) << c.what;
        }
        EXPECT_FALSE(partLeft(path)) << c.what;
    }
}

TEST_F(DownloaderTest, ATransferThatReceivesNothingIsAbandonedAfterTheStallTime) {
    DownloaderOptions options = trusting();
    options.stallTimeoutMs = 1000;  // the total time-out stays long
    const std::string path = out_.file("stalled.xml");
    const auto started = std::chrono::steady_clock::now();
    Outcome o = fetch(httpUrl("/stall"), options, path);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, Downloader::kErrorNetwork);
    EXPECT_EQ(o.internal, CURLE_OPERATION_TIMEDOUT) << o.message;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_FALSE(partLeft(path));
}

TEST_F(DownloaderTest, PlantedLinksAreNeverFollowedAndLeftoversOfDeadRunsGo) {
    const std::string victim = out_.file("victim.txt");
    std::ofstream(victim) << "keep me";
    const std::string path = out_.file("planted.xml");
    // A process that is surely gone, and one that surely runs.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string deadPart = path + ".part-" + std::to_string(gone) + "-abcdef";
    const std::string livePart = path + ".part-" + std::to_string(getppid()) + "-abcdef";
    ASSERT_EQ(symlink(victim.c_str(), (path + ".part0").c_str()), 0);  // the name older versions used
    ASSERT_EQ(symlink(victim.c_str(), deadPart.c_str()), 0);
    std::ofstream(livePart) << "another run is writing this";
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

    Outcome o = fetch(httpUrl("/ok"), trusting(), path);
    EXPECT_TRUE(o.ok) << o.message;
    EXPECT_EQ(test_support::readFile(victim), "keep me");
    EXPECT_EQ(test_support::readFile(path), "hello tarvo\n");
    EXPECT_FALSE(std::filesystem::is_symlink(path)) << "the link is replaced, not written through";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".part0")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(deadPart)));
    EXPECT_EQ(test_support::readFile(livePart), "another run is writing this");
    std::filesystem::remove(livePart);
}

TEST_F(DownloaderTest, DestroyingTheDownloaderMidTransferRemovesItsPartialFileAtOnce) {
    const std::string path = out_.file("stall.xml");
    {
        Downloader d(trusting());
        d.createDownloadFileTask(httpUrl("/stall"), path, "stall");
        // Not stepped: a headless step would wait for the stalled transfer.
        EXPECT_TRUE(partLeft(path));
    }
    EXPECT_FALSE(partLeft(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The abandoned worker stops at its next progress check. The process
    // ends after this case: its exit would tear the TLS library down under
    // a worker still starting it.
    EXPECT_TRUE(Downloader::waitForTransfersInFlight(std::chrono::seconds(10)));
}

}  // namespace

// A quit signal while a headless step waits for a transfer that receives
// nothing ends the wait: the step is not taken, the run can end, and the
// stalled transfer is left behind rather than waited for.
TEST_F(DownloaderTest, AQuitSignalEndsAHeadlessWaitForAStalledTransfer) {
    DownloaderOptions options = trusting();
    options.stallTimeoutMs = 60000;
    options.totalTimeoutMs = 60000;
    Downloader d(options);
    std::vector<Outcome> out;
    listen(d, out);
    const int64_t before = static_cast<int64_t>(engine().getFrameIndex());
    d.createDownloadFileTask(httpUrl("/stall"), out_.file("stalled.xml"), "stalled");
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(::getpid(), SIGTERM);
    });
    const auto started = std::chrono::steady_clock::now();
    runtime().step();
    const auto took = std::chrono::steady_clock::now() - started;
    signaller.join();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(static_cast<int64_t>(engine().getFrameIndex()), before) << "no step after the signal";
    // Far from the transfer's own minute, however slow the machine.
    EXPECT_LT(took, std::chrono::seconds(20));
}
