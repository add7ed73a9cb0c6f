// A second start asks the running copy to show itself through a file in the
// data folder: answered when the running copy looks, given up (and taken
// back) when none does, and refused where the folder cannot be written.
#include "engine/host/raise_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

using engine::RaiseRequests;

TEST(RaiseRequests, ARunningCopyThatLooksAnswersTheSecondStart) {
    test_support::TempDir folder("tarvo-raise");
    RaiseRequests first(folder.path());
    std::atomic<bool> answered{false};
    std::thread second([&] { answered = RaiseRequests::ask(folder.path(), 5.0); });
    // The first copy's frames: it sees the request within a look or two.
    bool seen = false;
    for (int frame = 0; frame < 2000 && !seen; ++frame) {
        seen = first.takeRequest();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    second.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(std::filesystem::exists(folder.file(RaiseRequests::kFileName)));
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FALSE(first.takeRequest()) << "one request, one raise";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(RaiseRequests, NobodyLookingMeansNoAnswerAndNoStaleRequest) {
    test_support::TempDir folder("tarvo-raise");
    EXPECT_FALSE(RaiseRequests::ask(folder.path(), 0.1));
    EXPECT_FALSE(std::filesystem::exists(folder.file(RaiseRequests::kFileName)));

    // One left behind by a crash is dropped by the next copy that starts.
    std::ofstream(folder.file(RaiseRequests::kFileName)) << "show\n";
    RaiseRequests next(folder.path());
    EXPECT_FALSE(next.takeRequest());
}

TEST(RaiseRequests, AFolderThatCannotBeWrittenIsNoAnswer) {
    EXPECT_FALSE(RaiseRequests::ask("/nonexistent/tarvo/folder", 0.1));
}
