// Fuzzes the command line and the input script. The input is the arguments,
// each ended by a NUL, up to an empty one (two NULs in a row); the rest is
// an input script, read through --input from a real file. A refusal always
// says why on one line, and the events of a script that is taken come in
// frame order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/command_line.h"
#include "engine/host/input_script.h"
#include "support/temp_dir.h"

namespace {

// Options that name files the parser opens: the harness gives its own
// --input (the script part of the input) and none of the options that read
// or write files of their own (--trace, --record, --record-round, --watch), so a fuzzed path
// never reads standard input or writes a file.
bool namesAFile(const std::string& arg) {
    for (const char* option : {"--input", "--trace", "--record", "--record-round", "--watch"}) {
        const std::string name = option;
        if (arg == name || arg.compare(0, name.size() + 1, name + "=") == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogThreshold(engine::LogLevel::Error), true);
    static const test_support::TempDir folder("tarvo-input-fuzz");
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = {"tarvoleap"};
    size_t at = 0;
    bool skipValue = false;
    while (at < input.size()) {
        const size_t end = input.find('\0', at);
        if (end == std::string::npos || end == at) break;
        std::string arg = input.substr(at, end - at);
        at = end + 1;
        if (skipValue) {
            skipValue = false;
        } else if (namesAFile(arg)) {
            skipValue = arg.find('=') == std::string::npos;
        } else {
            args.push_back(std::move(arg));
        }
    }
    const std::string script = at < input.size() ? input.substr(at + (input[at] == '\0' ? 1 : 0)) : std::string();
    const std::string scriptPath = folder.file("script.txt");
    if (FILE* f = std::fopen(scriptPath.c_str(), "wb")) {
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    args.push_back("--input");
    args.push_back(scriptPath);

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    engine::RuntimeOptions options;
    std::string error;
    if (engine::parseCommandLine(static_cast<int>(args.size()), argv.data(), options, error)) {
        for (size_t i = 1; i < options.input.size(); ++i) {
            if (options.input[i].frame < options.input[i - 1].frame) __builtin_trap();
        }
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        __builtin_trap();
    }

    // The script on its own, as text.
    std::vector<engine::ScriptEvent> events;
    error.clear();
    if (engine::parseInputScript(script, events, error)) {
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i].frame < events[i - 1].frame) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    } else {
        // What the script holds reaches the terminal escaped: no control
        // byte (an escape sequence) and no stray high byte.
        for (const char c : error) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b < 0x20 || b >= 0x7f) __builtin_trap();
        }
    }
    return 0;
}
