#include "bridge/ModuleShared.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/trace.h"

namespace bridge {

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

namespace {
std::string quoted(const char* text) {
    return engine::Trace::quote(orEmpty(text));
}
}  // namespace

void traceCall(const char* classPath, const char* method, const char* signature,
               std::initializer_list<const char*> args, bool plain) {
    engine::Engine* e = engine::Engine::instance();
    if (e == nullptr || !e->trace().enabled()) return;
    const std::string c = quoted(classPath), m = quoted(method), s = quoted(signature);
    std::string a[3];
    size_t n = 0;
    for (const char* arg : args) {
        if (n < 3) a[n++] = plain ? orEmpty(arg) : quoted(arg);
    }
    // The shapes take no, one or three arguments.
    switch (n) {
        case 0:
            e->trace().write("java", {c, m, s});
            break;
        case 1:
            e->trace().write("java", {c, m, s, a[0]});
            break;
        case 2:
            e->trace().write("java", {c, m, s, a[0], a[1]});
            break;
        default:
            e->trace().write("java", {c, m, s, a[0], a[1], a[2]});
            break;
    }
}

void openPlatformLink(const std::string& address) {
    engine::Engine* e = engine::Engine::instance();
    if (e == nullptr) return;
    if (engine::Platform* p = e->platform()) {
        p->openUrl(address);
    } else {
        e->trace().write("url", {engine::Trace::quote(address)});
        engine::log(engine::LogLevel::Info, "bridge", "no platform to open %s", address.c_str());
    }
}

}  // namespace bridge
