// Fuzzes the command line and the input script. The input is the arguments,
// each ended by a NUL, up to an empty one (two NULs in a row); the rest is
// an input script. A refusal always says why, and
// the events of a script that is taken come in frame order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/application.h"
#include "engine/host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogThreshold(engine::LogLevel::Error), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = {"tarvoleap"};
    size_t at = 0;
    while (at < input.size()) {
        const size_t end = input.find('\0', at);
        if (end == std::string::npos || end == at) break;
        args.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    const std::string script = at < input.size() ? input.substr(at + (input[at] == '\0' ? 1 : 0)) : std::string();

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    engine::RuntimeOptions options;
    std::string error;
    if (!engine::parseCommandLine(static_cast<int>(args.size()), argv.data(), options, error)) {
        if (error.empty()) __builtin_trap();
    }

    std::vector<engine::ScriptEvent> events;
    error.clear();
    if (engine::parseInputScript(script, events, error)) {
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i].frame < events[i - 1].frame) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
