// The desktop entry point: reads the command line once, readies the Java part
// (unless --no-java) to start once the first picture is up, then runs the
// game in the engine.
#include <unistd.h>

#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "bridge/JavaBridge.h"
#include "build_info.h"
#include "engine/core/log.h"
#include "engine/host/content_paths.h"
#include "engine/host/quit_signals.h"
#include "engine/host/runtime.h"

namespace {

// The game's jar, found like the content root: an installed copy's, then
// one beside the executable (a build folder), then the one the build made.
std::string javaClassPath() {
    for (const char* path : {build_info::kInstalledJar, "tarvoleap.jar"}) {
        const std::string candidate = engine::besideExecutable(path);
        if (!candidate.empty() && access(candidate.c_str(), R_OK) == 0) return candidate;
    }
#ifdef TARVO_JAR_PATH
    return TARVO_JAR_PATH;
#else
    return std::string();
#endif
}

// The game with its Java part started alongside the intro, once the first
// picture is up.
class DesktopGame : public GameApplication {
public:
    void applicationDidShowFirstFrame() override { startDeferredJavaBridge(); }
};

}  // namespace

int main(int argc, char** argv) {
    // From the first line on, closing the terminal or Ctrl-C ends the run
    // cleanly, with the settings written.
    const engine::QuitSignals quitSignals;
    DesktopGame app;
    engine::CommandLineOptions options;
    int status = 0;
    // A bad argument, --help, --version or a data folder in use by another
    // copy of the game end here, before any JVM starts.
    if (!engine::readCommandLine(argc, argv, app.info(), options, status)) return status;
    engine::log(engine::LogLevel::Debug, "main", "Tarvo Leap starting");
    const std::unique_ptr<engine::InstanceLock> lock = engine::lockDataFolder(options, app.info(), status);
    if (!lock) return status;
    if (!options.noJava) {
        std::string classPath = javaClassPath();
        // Without a JVM the game runs on and every Java call is a no-op. The
        // JVM starts alongside the intro, or at the first Java call.
        if (!classPath.empty()) deferJavaBridge(classPath, options.verbose);
    }
    status = engine::runMain(options, app);
    // A run that ends while the JVM is still starting waits for it: the VM's
    // threads must not be cut off halfway through its start.
    if (!options.noJava) waitForJavaBridge();
    return status;
}
