// The browser's back end of the calls the game makes on its platform part:
// each call goes to the page's JavaScript (web/platform.js), which answers
// with the same demo networks as the desktop's Java part and reports back
// through the exported functions below. With --no-java (the page's `nojava`)
// every call is the silent no-op, as without a JVM. Engine thread only.
#include <emscripten/emscripten.h>

#include <string>

#include "bridge/AdNetworks.h"
#include "bridge/Module.h"
#include "bridge/ModuleShared.h"
#include "engine/core/log.h"
#include "engine/host/application.h"

// clang-format off
EM_JS(int, tarvo_platform_call, (const char* classPath, const char* method, const char* signature,
                                 const char* arg1, const char* arg2, const char* arg3, int flag), {
    var platform = Module["tarvoPlatform"];
    if (!platform) return 0;
    var text = function(p) { return p ? UTF8ToString(p) : ""; };
    try {
        return platform.call(text(classPath), text(method), text(signature),
                             [text(arg1), text(arg2), text(arg3)], flag !== 0) ? 1 : 0;
    } catch (error) {
        console.error("platform: " + text(classPath) + "." + text(method) + " threw: " + error);
        return 0;
    }
});

// The page's own address with its query and fragment cut off, written into
// `out` (`size` bytes with the end); its length in bytes, or -1 when it is
// not an http(s) address or does not fit.
EM_JS(int, tarvo_page_address, (char* out, int size), {
    var url;
    try {
        url = new URL(location.href);
    } catch (error) {
        return -1;
    }
    if (url.protocol !== "http:" && url.protocol !== "https:") return -1;
    url.search = "";
    url.hash = "";
    var address = url.href;
    var length = lengthBytesUTF8(address);
    if (length + 1 > size) return -1;
    stringToUTF8(address, out, size);
    return length;
});
// clang-format on

using namespace bridge;

namespace {

// Whether the platform part runs in this page (not with --no-java).
bool platformRuns() {
    const engine::Application* app = engine::Application::launched();
    return app == nullptr || !app->launchFacts().noJava;
}

bool call(const char* classPath, const char* method, const char* signature, const char* arg1 = nullptr,
          const char* arg2 = nullptr, const char* arg3 = nullptr, bool flag = false) {
    if (!platformRuns()) return false;
    return tarvo_platform_call(orEmpty(classPath), orEmpty(method), signature, orEmpty(arg1), orEmpty(arg2),
                               orEmpty(arg3), flag ? 1 : 0) != 0;
}

}  // namespace

void common_void_call(const char* classPath, const char* method) {
    traceCall(classPath, method, kSigVoid);
    call(classPath, method, kSigVoid);
}

void common_void_1_string_call(const char* classPath, const char* method, const char* arg) {
    traceCall(classPath, method, kSigString, {arg});
    call(classPath, method, kSigString, arg);
}

void common_void_3_string_call(const char* classPath, const char* method, const char* arg1, const char* arg2,
                               const char* arg3) {
    traceCall(classPath, method, kSig3Strings, {arg1, arg2, arg3});
    call(classPath, method, kSig3Strings, arg1, arg2, arg3);
}

bool common_bool_call(const char* classPath, const char* method) {
    traceCall(classPath, method, kSigBool);
    return call(classPath, method, kSigBool);
}

void common_void_1_bool_call(const char* classPath, const char* method, bool arg) {
    traceCall(classPath, method, kSigVoidBool, {arg ? "true" : "false"}, true);
    call(classPath, method, kSigVoidBool, nullptr, nullptr, nullptr, arg);
}

// A page opened from a file, or with an address past this length, has none
// to give: a link to it would open nothing for whoever receives it.
std::string Module::pageAddress() {
    char address[2048];
    const int length = tarvo_page_address(address, static_cast<int>(sizeof address));
    if (length <= 0) return {};
    return std::string(address, static_cast<size_t>(length));
}

// --- what the page reports back ------------------------------------------------
// The page calls these between frames, on the one thread there is.

/// A network's report, by the name its Java native has ("JNINativeXAdCredited"),
/// with up to two whole numbers and a flag. Unknown names are logged and dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_ad_report(const char* name, int amount, int flag) {
    const AdCallback* callback = findAdCallback(orEmpty(name));
    if (callback == nullptr) {
        engine::log(engine::LogLevel::Warning, "bridge", "unknown report \"%s\" dropped", orEmpty(name));
        return;
    }
    deliverAdReport(*callback, amount, flag != 0);
}

/// Opens a web address through the engine (http and https only), as the
/// Java part's openInBrowser does.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvo_open_url(const char* url) {
    openPlatformLink(orEmpty(url));
}
