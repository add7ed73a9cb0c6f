// What both download back ends (libcurl on a thread, the page's fetch) do
// alike: the check a task passes before it starts, and the main-thread end
// of a task, which writes its trace line and calls its downloader back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/network/downloader.h"

namespace engine::download {

/// How a transfer ended, as the owner's callbacks are told.
struct Result {
    bool ok = false;
    int error = 0;
    int internal = 0;
    std::string message;
};

using Delivery = std::function<void(const Result&)>;

/// True when `url` starts with `scheme` ("https://") in any case, and goes on.
bool startsWithScheme(const std::string& url, const char* scheme);
/// True for an http:// or https:// address, the scheme in any case.
bool isWebAddress(const std::string& url);

/// The task's end, run on the main thread. `liveOwner` is asked right before
/// the call and gives null for a downloader destroyed meanwhile (or from an
/// earlier callback), which then hears nothing more.
Delivery deliveryTo(const DownloadTask& task, std::function<Downloader*()> liveOwner);

/// The main thread's token for the task's result, or 0 when the task ends
/// here: an address that is not a web one or no file to write to (its error
/// is delivered, at the next frame where an engine runs), or no engine to
/// report to (logged).
uint64_t admit(const DownloadTask& task, const Delivery& deliver);

}  // namespace engine::download
