// The command line of the desktop runtime over CLI11: one table of options
// that both the parser and the usage text are made from.
#include "engine/host/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/settings_store.h"
#include "engine/host/controls_text.h"
#include "engine/host/number_text.h"
#include "engine/host/run_text.h"

namespace engine {

namespace {

// Files named on the command line, opened only once every argument is good,
// so that a bad argument leaves standard input and the trace file untouched.
struct NamedFiles {
    std::string input;
    std::string trace;
    std::string record;
    std::string recordRound;
    std::string watch;
};

// A run's file larger than this is no run at all; one merely over the run's
// own cap is read, so that watching it says it is too long.
constexpr size_t kMaxWatchFileBytes = 1024 * 1024;

static_assert(SettingsStore::kMaxValueBytes == 65536, "--set-string's help names the cap");

// Checks one value and stores it; on a bad value returns false with
// `expected` saying what the option takes.
using Apply = std::function<bool(const std::string& value, std::string& expected)>;

bool splitKeyValue(const std::string& text, std::string& key, std::string& value) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// Every occurrence of an option is applied in command-line order; a later
// one overrides an earlier single value.
void option(CLI::App& app, const std::string& name, const char* valueName, const char* help, Apply apply) {
    app.add_option_function<std::string>(
           name,
           [name, apply](const std::string& value) {
               std::string expected;
               if (!apply(value, expected)) {
                   throw CLI::ValidationError("bad value for " + name + ": \"" + value + "\" (" + expected + ")");
               }
           },
           help)
        ->type_name(valueName)
        ->trigger_on_parse()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

void flag(CLI::App& app, const char* name, bool& out, const char* help) {
    app.add_flag(name, out, help)->disable_flag_override();
}

Apply text(std::string& out) {
    return [&out](const std::string& v, std::string& expected) {
        expected = "not empty";
        if (v.empty()) return false;
        out = v;
        return true;
    };
}

Apply setting(std::vector<std::pair<std::string, std::string>>& out, const char* expectedValue,
              std::function<bool(const std::string&)> valueIsGood) {
    return [&out, expectedValue, valueIsGood](const std::string& v, std::string& expected) {
        std::string key, value;
        expected = "KEY=VALUE";
        if (!splitKeyValue(v, key, value)) return false;
        expected = expectedValue;
        if (!valueIsGood(value)) return false;
        out.emplace_back(key, value);
        return true;
    };
}

// The option table.
void describe(CLI::App& app, RuntimeOptions& o, NamedFiles& files) {
    app.set_help_flag("--help", "Print this help and exit");
    flag(app, "--version", o.version, "Print the version and exit");
    flag(app, "--verbose", o.verbose, "Also print the information lines a normal start keeps quiet");
    flag(app, "--headless", o.headless, "No window and no sound device; frames advance exactly 1/60 s");
    option(app, "--data-dir", "DIR", "Where the settings and downloaded files live", text(o.dataDir));
    option(app, "--assets", "DIR", "The content root", text(o.assetsDir));
    option(app, "--seed", "N", "Seed of the random numbers", [&o](const std::string& v, std::string& expected) {
        expected = "a whole number from 0 to 4294967295";
        return parseInteger(v, o.seed);
    });
    option(app, "--frames", "N", "Quit after N frames", [&o](const std::string& v, std::string& expected) {
        expected = "a whole number, 0 or more";
        int64_t n = 0;
        if (!parseInteger(v, n) || n < 0) return false;
        o.frames = n;
        return true;
    });
    option(app, "--frame-size", "WxH", "The device frame in pixels", [&o](const std::string& v, std::string& expected) {
        expected = "WxH in pixels, for example 480x800";
        size_t x = v.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !parseInteger(v.substr(0, x), w) || !parseInteger(v.substr(x + 1), h) || w < 1 ||
            h < 1 || w > 16384 || h > 16384) {
            return false;
        }
        o.frameSize = Size(static_cast<float>(w), static_cast<float>(h));
        return true;
    });
    option(app, "--input", "FILE", "Scripted input, one event per line (\"-\": standard input)", text(files.input));
    // FRAME:FILE, kept in `into` in the order given.
    auto frameAndFile = [](std::vector<std::pair<int64_t, std::string>>& into) {
        return [&into](const std::string& v, std::string& expected) {
            expected = "FRAME:FILE with FRAME from 0 to " + std::to_string(kMaxScriptFrame);
            size_t colon = v.find(':');
            int64_t frame = 0;
            if (colon == std::string::npos || !parseInteger(v.substr(0, colon), frame) || frame < 0 ||
                frame > kMaxScriptFrame || colon + 1 >= v.size()) {
                return false;
            }
            into.emplace_back(frame, v.substr(colon + 1));
            return true;
        };
    };
    option(app, "--screenshot", "FRAME:FILE", "Save what frame FRAME shows as a PNG (repeatable)",
           frameAndFile(o.screenshots));
    option(app, "--dump-nodes", "FRAME:FILE",
           "After frame FRAME's update, write every visible node as one JSON object a line (repeatable)",
           frameAndFile(o.nodeDumps));
    option(app, "--set-int", "KEY=V", "Write a whole-number setting before the first scene (repeatable)",
           setting(o.setInts, "KEY=V with V a 32-bit whole number", [](const std::string& value) {
               int32_t n = 0;
               return parseInteger(value, n);
           }));
    option(app, "--set-bool", "KEY=true|false", "Write a yes/no setting before the first scene (repeatable)",
           setting(o.setBools, "KEY=true or KEY=false",
                   [](const std::string& value) { return value == "true" || value == "false"; }));
    option(app, "--set-string", "KEY=TEXT", "Write a text setting before the first scene (repeatable)",
           setting(o.setStrings, "KEY=TEXT with TEXT of at most 65536 bytes",
                   [](const std::string& value) { return value.size() <= SettingsStore::kMaxValueBytes; }));
    option(app, "--trace", "FILE", "Write one line per outward effect to FILE", text(files.trace));
    option(app, "--record", "FILE", "Write what the player does in the window to FILE as an --input script",
           text(files.record));
    flag(app, "--dump-settings", o.dumpSettings, "Print every stored setting as one JSON object at exit");
    flag(app, "--no-java", o.noJava, "Start no JVM; every Java call is a silent no-op");
    option(app, "--ad-configure-url", "URL", "The remote advertising configuration's address", text(o.adConfigureUrl));
    option(app, "--ad-url", "URL", "The remote advertising list's address", text(o.adUrl));
    option(app, "--ca-bundle", "FILE", "A CA file that TLS verification trusts", text(o.caBundle));
    option(app, "--record-round", "FILE", "Write each round, at its game over, to FILE as a run that --watch plays",
           text(files.recordRound));
    option(app, "--watch", "FILE|LINK", "Watch the run in FILE, or in a link's #run=, then play its seed",
           text(files.watch));
    flag(app, "--autoplay", o.autoplay, "The game plays itself (deterministic under --seed)");
}

// Whether `path` is a regular file this process can read; never blocks on
// a FIFO or a device.
bool readableFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// CLI11's wording of the common mistakes, said the way the rest of our
// messages say them; anything else keeps CLI11's own words.
std::string plainWords(const std::string& message) {
    const size_t colon = message.find(": 1 required ");
    if (startsWith(message, "--") && colon != std::string::npos && endsWith(message, " missing")) {
        return message.substr(0, colon) + " needs a value";
    }
    const std::string flagValue = " was given a disallowed flag override";
    if (endsWith(message, flagValue))
        return "--" + message.substr(0, message.size() - flagValue.size()) + " takes no value";
    for (const char* unexpected :
         {"The following argument was not expected: ", "The following arguments were not expected: "}) {
        if (startsWith(message, unexpected)) return "unknown argument: " + message.substr(std::strlen(unexpected));
    }
    return message;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, RuntimeOptions& options, std::string& error) {
    NamedFiles files;
    CLI::App app;
    describe(app, options, files);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.help = true;
        return true;
    } catch (const CLI::ParseError& e) {
        error = plainWords(oneLine(e.what()));
        return false;
    }
    if (!options.caBundle.empty() && !readableFile(options.caBundle)) {
        error = "--ca-bundle: cannot read \"" + options.caBundle + "\"";
        return false;
    }
    if (!files.input.empty()) {
        std::string why;
        if (!readInputScript(files.input, options.input, why)) {
            error = "--input: " + oneLine(why);
            return false;
        }
    }
    if (!files.watch.empty()) {
        // A link (or a bare run) is taken as it is; anything else names a file.
        const std::string& w = files.watch;
        const bool bareRun =
            w.size() > 2 && w[0] == 'R' && std::isdigit(static_cast<unsigned char>(w[1])) && w[2] == '.';
        if (bareRun || w.find(kRunFragmentKey) != std::string::npos) {
            options.watchRun = files.watch;
        } else {
            std::string why;
            if (readRegularFile(files.watch, options.watchRun, why, kMaxWatchFileBytes) != ReadResult::Read) {
                error = "--watch: cannot read \"" + files.watch + "\"";
                return false;
            }
        }
    }
    if (!files.record.empty() && options.headless) {
        error = "--record: only a window records; a headless run plays its --input";
        return false;
    }
    for (auto [name, path, out] : {std::make_tuple("--trace", &files.trace, &options.traceFile),
                                   std::make_tuple("--record", &files.record, &options.recordFile),
                                   std::make_tuple("--record-round", &files.recordRound, &options.recordRoundFile)}) {
        if (path->empty()) continue;
        FILE* f = std::fopen(path->c_str(), "w");
        if (f == nullptr) {
            error = std::string(name) + ": cannot write \"" + *path + "\"";
            return false;
        }
        std::fclose(f);
        *out = *path;
    }
    return true;
}

std::string commandLineUsage(const std::string& program, const std::vector<ControlRow>& controls) {
    RuntimeOptions unused;
    NamedFiles files;
    CLI::App app("", program);
    describe(app, unused, files);
    if (!controls.empty()) app.footer("Controls:\n" + controlsText(controls));
    return app.help();
}

std::vector<OptionDoc> commandLineOptions() {
    RuntimeOptions unused;
    NamedFiles files;
    CLI::App app;
    describe(app, unused, files);
    std::vector<OptionDoc> docs;
    for (const CLI::Option* option : app.get_options()) {
        OptionDoc doc;
        doc.name = option->get_name();
        if (option->get_type_size() > 0) doc.valueName = option->get_type_name();
        doc.help = option->get_description();
        docs.push_back(doc);
    }
    return docs;
}

}  // namespace engine
