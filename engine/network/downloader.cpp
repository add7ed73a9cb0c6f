#include "engine/network/downloader.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/core/trace.h"
#include "engine/network/curl_library.h"
#include "engine/network/download_delivery.h"

namespace engine {

namespace {

std::mutex g_defaultsMutex;
DownloaderOptions g_defaults;

struct CurlHandle {
    explicit CurlHandle(const CurlLibrary& library) : api(library), curl(library.easyInit()) {}
    ~CurlHandle() {
        if (curl != nullptr) api.easyCleanup(curl);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;
    const CurlLibrary& api;
    CURL* curl;
};

struct FileHandle {
    FILE* file = nullptr;
    ~FileHandle() { close(); }
    bool close() {
        FILE* f = std::exchange(file, nullptr);
        if (f == nullptr) return true;
        const bool flushed = std::fflush(f) == 0;
        return std::fclose(f) == 0 && flushed;
    }
};

using download::Result;
using download::startsWithScheme;

// Partial files of `storagePath` that no running process writes: those of
// older versions ("<path>.partN") and those whose process is gone.
void removeLeftoverParts(const std::string& storagePath) {
    const std::string prefix = storagePath + ".part";
    for (const std::string& name : filesStartingWith(prefix)) {
        const std::string rest = name.substr(prefix.size());
        bool leftover = false;
        if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            leftover = true;
        } else if (rest.size() > 1 && rest[0] == '-') {
            char* end = nullptr;
            const long pid = std::strtol(rest.c_str() + 1, &end, 10);
            if (pid > 0 && end != nullptr && *end == '-' && pid != static_cast<long>(::getpid())) {
                leftover = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
            }
        }
        if (leftover) ::unlink(name.c_str());
    }
}

// The partial file a new download of `storagePath` is written to, opened
// (its name in `part`) after the leftovers of older runs are gone; -1 when
// none can be made.
int openPart(const std::string& storagePath, std::string& part) {
    removeLeftoverParts(storagePath);
    return createExclusiveFile(storagePath + ".part-" + std::to_string(::getpid()) + "-", part);
}

// The partial file becomes the download, or goes. False when a downloader
// destroyed meanwhile has removed it already (a later one may own the path
// by now): there is nothing to tell.
bool finishPart(std::mutex& partsMutex, std::vector<std::string>& parts, const std::string& part,
                const std::string& storagePath, Result& r) {
    std::lock_guard<std::mutex> lock(partsMutex);
    const auto it = std::find(parts.begin(), parts.end(), part);
    if (it == parts.end()) return false;
    parts.erase(it);
    if (r.ok && std::rename(part.c_str(), storagePath.c_str()) != 0) {
        r.ok = false;
        r.error = Downloader::kErrorFile;
        r.message = "cannot rename to " + storagePath;
    }
    if (!r.ok) std::remove(part.c_str());
    return true;
}

}  // namespace

struct Downloader::State {
    std::atomic<bool> abandoned{false};
    Downloader* owner = nullptr;  // main thread only; null once destroyed
    std::mutex partsMutex;
    std::vector<std::string> parts;  // partial files of transfers in flight
};

namespace {

struct Transfer {
    FILE* file = nullptr;
    long cap = 0;
    long written = 0;
    bool overCap = false;
    const std::atomic<bool>* abandoned = nullptr;
    long stallMs = 0;  // <= 0: no limit
    curl_off_t received = -1;
    std::chrono::steady_clock::time_point lastReceived = std::chrono::steady_clock::now();
    bool stalled = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->written + static_cast<long>(n) > t->cap) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    if (std::fwrite(data, 1, n, t->file) != n) return 0;
    t->written += static_cast<long>(n);
    return n;
}

// libcurl calls this often while bytes flow and about once a second while
// none do, which is fine enough for a limit counted in seconds.
int progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->abandoned->load()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (received != t->received) {
        t->received = received;
        t->lastReceived = now;
    } else if (t->stallMs > 0 && now - t->lastReceived >= std::chrono::milliseconds(t->stallMs)) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

Result fetch(const DownloadTask& task, const DownloaderOptions& options, const std::atomic<bool>& abandoned, int fd,
             const std::string& part) {
    Result r;
    // Loaded on the first transfer's own thread, so the frame that asked
    // for it does not wait for the library to be mapped.
    const CurlLibrary* library = curlLibrary();
    if (library == nullptr) {
        ::close(fd);
        r.error = Downloader::kErrorNetwork;
        r.message = "cannot start a transfer: libcurl is not there";
        return r;
    }
    const CurlLibrary& curl = *library;
    CurlHandle handle(curl);
    FileHandle out;
    out.file = ::fdopen(fd, "wb");
    if (out.file == nullptr) ::close(fd);
    if (handle.curl == nullptr || out.file == nullptr) {
        r.error = handle.curl == nullptr ? Downloader::kErrorNetwork : Downloader::kErrorFile;
        r.message = handle.curl == nullptr ? "cannot start a transfer" : "cannot write " + part;
        return r;
    }
    Transfer t;
    t.file = out.file;
    t.cap = options.maxBodyBytes;
    t.abandoned = &abandoned;
    t.stallMs = options.stallTimeoutMs;
    char errors[CURL_ERROR_SIZE] = "";
    CURL* c = handle.curl;
    curl.easySetopt(c, CURLOPT_URL, task.url.c_str());
    curl.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once encrypted, always encrypted: a secure address never hands the
    // transfer on to a plain one.
    curl.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, startsWithScheme(task.url, "https://") ? "https" : "http,https");
    curl.easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(c, CURLOPT_MAXREDIRS, 5L);
    curl.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundle.empty()) curl.easySetopt(c, CURLOPT_CAINFO, options.caBundle.c_str());
    curl.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl.easySetopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl.easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl.easySetopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl.easySetopt(c, CURLOPT_WRITEDATA, &t);
    curl.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl.easySetopt(c, CURLOPT_XFERINFODATA, &t);
    curl.easySetopt(c, CURLOPT_ERRORBUFFER, errors);
    curl.easySetopt(c, CURLOPT_FAILONERROR, 0L);

    const CURLcode code = curl.easyPerform(c);
    long status = 0;
    curl.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const bool closed = out.close();

    if (code == CURLE_OK && status >= 400) {
        r.error = Downloader::kErrorHttp;
        r.internal = static_cast<int>(status);
        r.message = "HTTP status " + std::to_string(status);
    } else if (t.stalled) {
        r.error = Downloader::kErrorNetwork;
        r.internal = CURLE_OPERATION_TIMEDOUT;
        r.message = "nothing received for " + std::to_string(options.stallTimeoutMs) + " ms";
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = Downloader::kErrorTooLarge;
        r.internal = static_cast<int>(code);
        r.message = "body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = code == CURLE_WRITE_ERROR ? Downloader::kErrorFile : Downloader::kErrorNetwork;
        r.internal = static_cast<int>(code);
        r.message = errors[0] != '\0' ? errors : curl.easyStrerror(code);
    } else if (!closed) {
        r.error = Downloader::kErrorFile;
        r.message = "cannot finish writing " + part;
    } else {
        r.ok = true;
    }
    return r;
}

// The transfers whose worker has not finished yet, counted for hosts that
// wait for them (waitForTransfersInFlight). Made once and never destroyed: a
// worker abandoned at exit may still let go of its count after the
// program's statics are gone.
struct TransfersInFlight {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<int> count{0};  // lowered to 0 only under the mutex

    static TransfersInFlight& all() {
        static TransfersInFlight* const transfers = new TransfersInFlight;
        return *transfers;
    }
};

// Counts one transfer from its start on the main thread until its worker is
// done with it: the worker's function holds it and lets go once it has
// posted its result (or given up), also on an early return.
class TransferInFlight {
public:
    TransferInFlight() { ++TransfersInFlight::all().count; }
    TransferInFlight(TransferInFlight&& other) noexcept : counted_(other.counted_) { other.counted_ = false; }
    TransferInFlight(const TransferInFlight&) = delete;
    TransferInFlight& operator=(const TransferInFlight&) = delete;
    TransferInFlight& operator=(TransferInFlight&&) = delete;
    ~TransferInFlight() {
        if (!counted_) return;
        TransfersInFlight& transfers = TransfersInFlight::all();
        std::lock_guard<std::mutex> lock(transfers.mutex);
        if (--transfers.count == 0) transfers.finished.notify_all();
    }

private:
    bool counted_ = true;
};

}  // namespace

bool Downloader::waitForTransfersInFlight(std::chrono::milliseconds limit) {
    TransfersInFlight& transfers = TransfersInFlight::all();
    // The common case, every headless step: nothing in flight, so neither
    // the clock nor the mutex is touched. Only the main thread raises the
    // count, so a zero seen here stays zero until this thread starts one.
    if (transfers.count.load() == 0) return true;
    if (limit <= std::chrono::milliseconds(0)) return false;
    std::unique_lock<std::mutex> lock(transfers.mutex);
    return transfers.finished.wait_for(lock, limit, [&transfers] { return transfers.count.load() == 0; });
}

Downloader::Downloader() : Downloader(defaultOptions()) {}

Downloader::Downloader(const DownloaderOptions& options) : state_(std::make_shared<State>()), options_(options) {
    state_->owner = this;
}

Downloader::~Downloader() {
    // The worker keeps only the shared state; it sees the flag, stops the
    // transfer at its next progress check and posts nothing that could run.
    // Its partial file goes now: the run may end before the worker does.
    std::lock_guard<std::mutex> lock(state_->partsMutex);
    state_->abandoned = true;
    state_->owner = nullptr;
    for (const std::string& part : state_->parts) ::unlink(part.c_str());
    state_->parts.clear();
}

void Downloader::setDefaultOptions(const DownloaderOptions& options) {
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    g_defaults = options;
}

DownloaderOptions Downloader::defaultOptions() {
    std::lock_guard<std::mutex> lock(g_defaultsMutex);
    return g_defaults;
}

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
    DownloadTask task{url, storagePath, identifier};
    std::shared_ptr<State> state = state_;
    const download::Admission admitted =
        download::admit(task, [state]() { return state->abandoned ? nullptr : state->owner; });
    if (admitted.token == 0) return;
    const download::Delivery deliver = admitted.deliver;
    const uint64_t token = admitted.token;
    std::string part;
    const int fd = openPart(storagePath, part);
    if (fd < 0) {
        Result r;
        r.error = kErrorFile;
        r.message = "cannot write beside " + storagePath + ": " + std::strerror(errno);
        log(LogLevel::Warning, "download", "\"%s\": %s", url.c_str(), r.message.c_str());
        MainThreadLink::post(token, [deliver, r]() { deliver(r); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state_->partsMutex);
        state_->parts.push_back(part);
    }
    const DownloaderOptions options = options_;
    std::thread([task, options, state, token, deliver, fd, part, inFlight = TransferInFlight()]() {
        Result r = fetch(task, options, state->abandoned, fd, part);
        if (!finishPart(state->partsMutex, state->parts, part, task.storagePath, r)) return;  // abandoned
        MainThreadLink::post(token, [deliver, r]() { deliver(r); });
    }).detach();
}

}  // namespace engine
