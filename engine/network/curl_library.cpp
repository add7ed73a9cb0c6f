#include "engine/network/curl_library.h"

#include <dlfcn.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The soname of libcurl's ABI, which has been 4 since 2006.
constexpr const char* kLibcurl = "libcurl.so.4";

template <typename Function>
bool bind(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(::dlsym(library, name));
    return out != nullptr;
}

CurlLibrary load() {
    CurlLibrary none;
    void* library = ::dlopen(kLibcurl, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        log(LogLevel::Error, "download", "cannot load %s (%s): nothing can be downloaded", kLibcurl, ::dlerror());
        return none;
    }
    CurlLibrary curl;
    CURLcode (*globalInit)(long) = nullptr;
    const bool bound =
        bind(library, "curl_global_init", globalInit) && bind(library, "curl_easy_init", curl.easyInit) &&
        bind(library, "curl_easy_cleanup", curl.easyCleanup) && bind(library, "curl_easy_setopt", curl.easySetopt) &&
        bind(library, "curl_easy_perform", curl.easyPerform) && bind(library, "curl_easy_getinfo", curl.easyGetinfo) &&
        bind(library, "curl_easy_strerror", curl.easyStrerror);
    if (!bound || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log(LogLevel::Error, "download", "%s is not a usable libcurl: nothing can be downloaded", kLibcurl);
        return none;
    }
    // Kept loaded for the rest of the run: transfers may be under way at exit.
    return curl;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    static const CurlLibrary curl = load();  // thread-safe, once
    return curl.easyInit != nullptr ? &curl : nullptr;
}

}  // namespace engine
