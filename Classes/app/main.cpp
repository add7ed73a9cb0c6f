// The desktop entry point: reads the command line once, starts the Java part
// (unless --no-java), then runs the game in the engine.
#include <unistd.h>

#include <string>

#include "app/GameApplication.h"
#include "bridge/JavaBridge.h"
#include "engine/core/log.h"
#include "engine/host/runtime.h"

namespace {

// The game's jar: beside the executable when installed, else where the
// build put it.
std::string javaClassPath() {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string path(self, static_cast<size_t>(n));
        path.erase(path.rfind('/') + 1);
        path += "tarvoleap.jar";
        if (access(path.c_str(), R_OK) == 0) return path;
    }
#ifdef TARVO_JAR_PATH
    return TARVO_JAR_PATH;
#else
    return std::string();
#endif
}

}  // namespace

int main(int argc, char** argv) {
    engine::log(engine::LogLevel::Debug, "main", "Tarvo Leap starting");

    GameApplication app;
    engine::RuntimeOptions options;
    int status = 0;
    // A bad argument or --help ends here, before any JVM starts.
    if (!engine::readCommandLine(argc, argv, app.info(), options, status)) return status;
    if (!options.noJava) {
        std::string classPath = javaClassPath();
        // Without a JVM the game runs on and every Java call is a no-op.
        if (!classPath.empty()) startJavaBridge(classPath);
    }
    return engine::runMain(options, app);
}
