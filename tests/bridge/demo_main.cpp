// The bridge tests against the game's own jar. The demo networks' pauses
// are shortened so that the tests take milliseconds, not seconds.
#include "jvm_support.h"

int main(int argc, char** argv) {
    return bridge_test::runTestsWithJvm(argc, argv, TARVO_JAR_PATH,
                                        {"-Dtarvoleap.demo.readyMs=20", "-Dtarvoleap.demo.showMs=20"});
}
