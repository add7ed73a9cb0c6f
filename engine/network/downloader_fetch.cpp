// The browser's downloads: the same Downloader over the page's fetch
// (emscripten_fetch), with the caps, time-out and error paths of the libcurl
// back end. The browser runs the transfer; its callbacks arrive between
// frames on the one thread there is, and each result is handed to the
// engine's queue so that it is delivered at the start of a frame.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/core/trace.h"
#include "engine/network/download_delivery.h"
#include "engine/network/downloader.h"

namespace engine {

namespace {

DownloaderOptions g_defaults;

using download::Result;

// Writes the body to a temporary file and renames it over `path`, so a
// failed write never leaves a half file.
Result store(const std::string& path, const char* data, size_t size) {
    static unsigned nextPart = 0;
    const std::string part = path + ".part" + std::to_string(nextPart++);
    Result r;
    FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) {
        r.error = Downloader::kErrorFile;
        r.message = "cannot write " + part;
        return r;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, out) == size;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        r.error = Downloader::kErrorFile;
        r.message = "cannot finish writing " + part;
    } else if (std::rename(part.c_str(), path.c_str()) != 0) {
        r.error = Downloader::kErrorFile;
        r.message = "cannot rename to " + path;
    } else {
        r.ok = true;
        return r;
    }
    std::remove(part.c_str());
    return r;
}

}  // namespace

struct Downloader::State {
    bool abandoned = false;
    Downloader* owner = nullptr;  // null once destroyed
};

namespace {

// One transfer in flight; freed when the browser reports its end.
struct Transfer {
    DownloadTask task;
    long cap = 0;
    bool overCap = false;
    uint64_t token = 0;
    std::function<void(const Result&)> deliver;
};

void finish(emscripten_fetch_t* fetch, Result r) {
    std::unique_ptr<Transfer> t(static_cast<Transfer*>(fetch->userData));
    emscripten_fetch_close(fetch);
    auto deliver = t->deliver;
    MainThreadLink::post(t->token, [deliver, r]() { deliver(r); });
}

void succeeded(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (t->overCap || fetch->numBytes > static_cast<uint64_t>(t->cap)) {
        Result r;
        r.error = Downloader::kErrorTooLarge;
        r.message = "body larger than " + std::to_string(t->cap) + " bytes";
        finish(fetch, r);
        return;
    }
    finish(fetch, store(t->task.storagePath, fetch->data, static_cast<size_t>(fetch->numBytes)));
}

void failed(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    Result r;
    if (t->overCap) {
        r.error = Downloader::kErrorTooLarge;
        r.message = "body larger than " + std::to_string(t->cap) + " bytes";
    } else if (fetch->status >= 400) {
        r.error = Downloader::kErrorHttp;
        r.internal = fetch->status;
        r.message = "HTTP status " + std::to_string(fetch->status);
    } else {
        // No answer: refused, unreachable, timed out or blocked by the page.
        r.error = Downloader::kErrorNetwork;
        r.internal = fetch->status;
        r.message = fetch->statusText[0] != '\0' ? fetch->statusText : "no answer";
    }
    finish(fetch, r);
}

void progressed(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    const uint64_t cap = static_cast<uint64_t>(t->cap);
    if (t->overCap || (fetch->totalBytes <= cap && fetch->dataOffset + fetch->numBytes <= cap)) return;
    // Over the cap: the request is aborted in the page, which ends it
    // without another callback, and reported as too large.
    t->overCap = true;
    EM_ASM(
        {
            if (Fetch.xhrs[$0 - 1]) Fetch.xhrs[$0 - 1].abort();
        },
        fetch->id);
    failed(fetch);
}

}  // namespace

Downloader::Downloader() : Downloader(defaultOptions()) {}

Downloader::Downloader(const DownloaderOptions& options) : state_(std::make_shared<State>()), options_(options) {
    state_->owner = this;
}

Downloader::~Downloader() {
    // The transfer runs on in the page; its result finds no owner and is
    // dropped.
    state_->abandoned = true;
    state_->owner = nullptr;
}

void Downloader::setDefaultOptions(const DownloaderOptions& options) {
    g_defaults = options;
}

DownloaderOptions Downloader::defaultOptions() {
    return g_defaults;
}

bool Downloader::waitForTransfersInFlight(std::chrono::milliseconds limit) {
    // The page runs its transfers between frames, on the one thread there
    // is: nothing here can wait for them, and their results come as they come.
    (void)limit;
    return true;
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
    auto transfer = std::make_unique<Transfer>();
    transfer->task = task;
    transfer->cap = options_.maxBodyBytes;
    transfer->token = token;
    transfer->deliver = deliver;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The page has one time-out for the whole request; the connection's own
    // is the browser's.
    attr.timeoutMSecs = static_cast<unsigned>(options_.totalTimeoutMs > 0 ? options_.totalTimeoutMs : 0);
    attr.onsuccess = &succeeded;
    attr.onerror = &failed;
    attr.onprogress = &progressed;
    attr.userData = transfer.release();
    if (emscripten_fetch(&attr, url.c_str()) == nullptr) {
        std::unique_ptr<Transfer> lost(static_cast<Transfer*>(attr.userData));
        Result r;
        r.error = kErrorNetwork;
        r.message = "cannot start a transfer";
        MainThreadLink::post(token, [deliver, r]() { deliver(r); });
    }
}

}  // namespace engine
