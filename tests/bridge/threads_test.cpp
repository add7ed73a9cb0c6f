// Work that Java threads hand to the engine thread.
#include "engine/jvm/jni.h"
#include "jvm_support.h"

using namespace bridge_test;

// Tests of the hand-over from Java threads, told apart by counting global references: one is held
// per waiting task and must be gone once the task has run or been dropped.
class BridgeThreads : public BridgeFixture {};

TEST_F(BridgeThreads, RunnablesFromAJavaThreadRunOnTheEngineThreadAndReleaseTheirReferences) {
    // Called before the baseline is counted, so that any reference it leaves behind is not
    // mistaken for a waiting task.
    callVoid("module/Poster", "rememberEngineThread", "()V");
    const int before = countGlobalRefs();
    ASSERT_GE(before, 0) << "JVMTI counts the global references";

    constexpr int kTasks = 200;
    callVoid("module/Poster", "postFromThread", "(I)V", static_cast<jint>(kTasks));
    EXPECT_EQ(callString("module/Poster", "ranOnEngineThread", "()Ljava/lang/String;"), "")
        << "nothing runs before the next frame";
    EXPECT_EQ(countGlobalRefs(), before + kTasks) << "each waiting task is held by one global reference";

    // A single frame must run all 200 tasks.
    step();
    // Builds "0,1,2" and so on up to "199", so the comparison checks posting order as well as
    // completeness.
    std::string expected;
    for (int i = 0; i < kTasks; ++i) expected += (i == 0 ? "" : ",") + std::to_string(i);
    EXPECT_EQ(callString("module/Poster", "ranOnEngineThread", "()Ljava/lang/String;"), expected);
    EXPECT_EQ(callInt("module/Poster", "ranElsewhere", "()I"), 0);
    EXPECT_EQ(countGlobalRefs(), before);
}

TEST_F(BridgeThreads, TasksLeftWhenTheEngineEndsOrArrivingWithoutOneAreReleased) {
    callVoid("module/Poster", "rememberEngineThread", "()V");
    const int before = countGlobalRefs();
    callVoid("module/Poster", "postFromThread", "(I)V", static_cast<jint>(10));
    EXPECT_EQ(countGlobalRefs(), before + 10);
    // Ends the engine with ten tasks still queued: their references go, yet none of them runs. The
    // VM stays usable, as the calls below need it.
    endRuntime();
    EXPECT_EQ(countGlobalRefs(), before);
    EXPECT_EQ(callString("module/Poster", "ranOnEngineThread", "()Ljava/lang/String;"), "");

    // With no engine at all, tasks are dropped as they arrive.
    callVoid("module/Poster", "postFromThread", "(I)V", static_cast<jint>(5));
    EXPECT_EQ(countGlobalRefs(), before);
}
