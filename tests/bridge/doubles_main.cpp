// The bridge tests against the Java test doubles, in one VM for the process.
#include "jvm_support.h"

int main(int argc, char** argv) {
    return bridge_test::runTestsWithJvm(argc, argv, BRIDGE_DOUBLES_JAR, {});
}
