// libcurl, loaded when the first transfer starts. A run that downloads
// nothing (the default: no remote address is configured) never maps it and
// the thirty-odd libraries it pulls in, which is several milliseconds of
// every start. Internal to engine_network.
#pragma once

#include <curl/curl.h>

namespace engine {

/// The libcurl entry points the downloader uses.
struct CurlLibrary {
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
};

/// The library, loaded and started (curl_global_init) on the first call;
/// null when it cannot be loaded, which is logged once. Any thread: a
/// second caller waits for the first one's start, and every use of libcurl
/// goes through here, so no transfer runs while it starts.
const CurlLibrary* curlLibrary();

}  // namespace engine
