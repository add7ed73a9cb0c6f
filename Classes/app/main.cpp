// The desktop entry point: builds the engine from the command line and runs
// the game in it.
#include "app/GameApplication.h"
#include "engine/application.h"
#include "engine/log.h"

int main(int argc, char** argv) {
    engine::log(engine::LogLevel::Debug, "main", "Tarvo Leap starting");
    GameApplication app;
    // JVM START: the Java part is started here, before the engine runs,
    // unless --no-java is given (wired up once the bridge offers its start
    // function).
    return engine::runMain(argc, argv, app);
}
