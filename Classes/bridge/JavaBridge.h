// Starting the Java part on the desktop, and the two natives of module/Module
// through which Java reaches the engine (tasks for the engine thread,
// opening the browser).
#pragma once

#include <string>

/// Starts the desktop JVM with `classPath` (the game's jar, TARVO_JAR_PATH)
/// and binds every native the Java part calls. False, after a log line, when
/// no JVM runs: the game then runs without its Java part and every Java call
/// is a no-op. `verbose`: the Java part also prints its information lines.
/// Main thread, before the first scene.
bool startJavaBridge(const std::string& classPath, bool verbose = false);

/// Binds module/Module's natives and the ad callbacks in a VM that is
/// already running (tests start their own). False if any binding failed.
bool registerJavaBridgeNatives();
