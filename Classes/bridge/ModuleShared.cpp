#include "bridge/ModuleShared.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/trace.h"

namespace bridge {

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

std::string quoted(const char* text) {
    return engine::Trace::quote(orEmpty(text));
}

void traceCall(const char* classPath, const char* method, const char* signature,
               std::initializer_list<std::string> args) {
    engine::Engine* e = engine::Engine::instance();
    if (e == nullptr || !e->trace().enabled()) return;
    const std::string c = quoted(classPath), m = quoted(method), s = quoted(signature);
    const std::string* a = args.begin();
    // The shapes take no, one or three arguments.
    switch (args.size()) {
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
