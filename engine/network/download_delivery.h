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

/// A task let through: where its result goes, and the main thread's token
/// to post it with.
struct Admission {
    Delivery deliver;
    uint64_t token = 0;
};

/// The check a new task passes. `token` is 0 when the task ends here: an
/// address that is not a web one or no file to write to (its error is
/// delivered, at the next frame where an engine runs), or no engine to
/// report to (logged). `deliver` runs the task's end on the main thread:
/// `liveOwner` is asked right before the call and gives null for a
/// downloader destroyed meanwhile (or from an earlier callback), which then
/// hears nothing more.
Admission admit(const DownloadTask& task, std::function<Downloader*()> liveOwner);

}  // namespace engine::download
