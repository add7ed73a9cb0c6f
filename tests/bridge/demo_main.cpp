// The bridge tests against the game's own jar. The demo networks' pauses
// are shortened (in frames) so that the tests step fewer frames.
#include <string>

#include "jvm_support.h"

int main(int argc, char** argv) {
    using bridge_test::DemoFrames;
    return bridge_test::runTestsWithJvm(argc, argv, TARVO_JAR_PATH,
                                        {"-Dtarvoleap.demo.readyFrames=" + std::to_string(DemoFrames::kReady),
                                         "-Dtarvoleap.demo.showFrames=" + std::to_string(DemoFrames::kShow)});
}
