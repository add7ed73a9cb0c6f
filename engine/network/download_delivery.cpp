#include "engine/network/download_delivery.h"

#include <cctype>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/core/trace.h"

namespace engine::download {

bool startsWithScheme(const std::string& url, const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    return startsWithScheme(url, "http://") || startsWithScheme(url, "https://");
}

namespace {

Delivery deliveryTo(const DownloadTask& task, std::function<Downloader*()> liveOwner) {
    return [task, liveOwner = std::move(liveOwner)](const Result& r) {
        Downloader* owner = liveOwner();
        if (owner == nullptr) return;
        if (Engine* engine = Engine::instance()) {
            engine->trace().write("download", {Trace::quote(task.url), r.ok ? "ok" : "error"});
        }
        if (r.ok) {
            Downloader::SuccessCallback callback = owner->onFileTaskSuccess;  // may replace the downloader
            if (callback) callback(task);
        } else {
            Downloader::ErrorCallback callback = owner->onTaskError;
            if (callback) callback(task, r.error, r.internal, r.message);
        }
    };
}

}  // namespace

Admission admit(const DownloadTask& task, std::function<Downloader*()> liveOwner) {
    const Delivery deliver = deliveryTo(task, std::move(liveOwner));
    const uint64_t token = MainThreadLink::token();
    if (!isWebAddress(task.url) || task.storagePath.empty()) {
        Result r;
        r.error = Downloader::kErrorAddress;
        r.message = task.storagePath.empty() ? "no file to write to" : "not an http or https address";
        log(LogLevel::Warning, "download", "refused \"%s\": %s", task.url.c_str(), r.message.c_str());
        if (!MainThreadLink::post(token, [deliver, r]() { deliver(r); })) deliver(r);
        return {deliver, 0};
    }
    if (token == 0) log(LogLevel::Error, "download", "no running engine to report \"%s\" to", task.url.c_str());
    return {deliver, token};
}

}  // namespace engine::download
