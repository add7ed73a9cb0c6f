// The command line of the desktop runtime: every option in one table, which
// both the parser and the usage text are made from.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/host/application.h"
#include "engine/host/input_script.h"

namespace engine {

/// Everything the command line can say (see README for the syntax). Plain
/// values, any thread.
struct RuntimeOptions {
    bool headless = false;
    std::string dataDir;    // empty: $XDG_DATA_HOME/NAME or ~/.local/share/NAME
    std::string assetsDir;  // empty: found beside the executable or in the source tree
    uint32_t seed = 5489u;
    int64_t frames = -1;             // < 0: a window runs until closed; headless runs until the last input
                                     // event, screenshot and node dump are done (at least one frame)
    Size frameSize;                  // (0, 0): the application's default for the host
    std::vector<ScriptEvent> input;  // the --input script, read and parsed once
    std::vector<std::pair<int64_t, std::string>> screenshots;  // frame, PNG path
    std::vector<std::pair<int64_t, std::string>> nodeDumps;    // frame, JSON-lines path
    std::vector<std::pair<std::string, std::string>> setInts, setBools, setStrings;
    std::string traceFile;
    std::string recordFile;  // a window's input written as a script (--record)
    bool dumpSettings = false;
    bool noJava = false;
    std::string adConfigureUrl;  // empty: the build setting
    std::string adUrl;           // empty: the build setting
    std::string caBundle;
    // Headless: hand a download's result over whenever it comes, as a window
    // does, instead of on the frame after its transfer started (for tests of
    // transfers held open across frames). Not on the command line.
    bool downloadsAsTheyCome = false;
    std::string recordRoundFile;  // --record-round: each round's run written there at its game over
    std::string watchRun;         // --watch: the text of the run to watch (read from a file or given as a link)
    bool autoplay = false;        // --autoplay: the application plays itself
    bool help = false;            // --help: print the usage and run nothing
    bool version = false;         // --version: print the version and run nothing
    bool verbose = false;         // --verbose: the information lines a quiet start hides
};

/// Parses argv, reading the --input script (a path, or "-" for standard
/// input) as it goes, checking that the --trace and --record files can be
/// written and the --ca-bundle file read. On
/// a bad argument returns false and sets `error` to a one-line message
/// naming it. Main thread only (it may read standard input).
bool parseCommandLine(int argc, char** argv, RuntimeOptions& options, std::string& error);

/// The usage text, from the same table the parser reads; `program` names
/// the command, `controls` (when given) close it as a table. Any thread.
std::string commandLineUsage(const std::string& program, const std::vector<ControlRow>& controls = {});

/// One option of the table as the manual page shows it.
struct OptionDoc {
    std::string name;       // "--data-dir"
    std::string valueName;  // "DIR"; empty for a flag
    std::string help;       // the one line --help shows
};
/// Every option of the table, in its order. Any thread.
std::vector<OptionDoc> commandLineOptions();

}  // namespace engine
