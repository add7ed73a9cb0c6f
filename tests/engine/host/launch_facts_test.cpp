// What the command line said reaches the game through its application at
// launch: the flags and addresses as given, and a step listener that follows
// engine time while the engine runs and does nothing once it is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/media/media_support.h"

namespace {

using LaunchFacts = media_test::RuntimeTest;
using media_test::SceneApp;

TEST_F(LaunchFacts, TheApplicationHoldsWhatTheCommandLineSaidFromLaunchOn) {
    engine::RuntimeOptions o = defaultOptions();
    o.autoplay = true;
    o.seed = 42;
    o.adConfigureUrl = "http://127.0.0.1:9/configure.xml";
    o.adUrl = "http://127.0.0.1:9/ad.xml";
    boot(o);
    const engine::LaunchFacts& facts = app_.launchFacts();
    EXPECT_TRUE(facts.autoplay);
    EXPECT_EQ(facts.seed, 42u);
    EXPECT_TRUE(facts.noJava);
    EXPECT_EQ(facts.adConfigureUrl, "http://127.0.0.1:9/configure.xml");
    EXPECT_EQ(facts.adUrl, "http://127.0.0.1:9/ad.xml");
    EXPECT_EQ(engine::Application::launched(), &app_);
}

TEST_F(LaunchFacts, AStepListenerFollowsEngineTimeAndOutlivesTheEngineHarmlessly) {
    boot();
    const engine::LaunchFacts facts = app_.launchFacts();
    ASSERT_TRUE(facts.setStepListener && facts.hasStepListener);
    const int owner = 0;
    std::vector<int64_t> frames;
    EXPECT_FALSE(facts.hasStepListener(&owner));
    facts.setStepListener(&owner, [&frames](int64_t frame) { frames.push_back(frame); });
    EXPECT_TRUE(facts.hasStepListener(&owner));
    runtime().step(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2], frames[0] + 2);

    runtime_.reset();
    EXPECT_FALSE(facts.hasStepListener(&owner));
    facts.setStepListener(&owner, [&frames](int64_t frame) { frames.push_back(frame); });  // no engine: nothing
    EXPECT_EQ(frames.size(), 3u);
}

TEST(LaunchedApplication, IsNoneBeforeLaunchAndAfterTheApplicationIsGone) {
    {
        SceneApp app;
        EXPECT_NE(engine::Application::launched(), &app);
        app.setLaunchFacts(engine::LaunchFacts{});
        EXPECT_EQ(engine::Application::launched(), &app);
    }
    EXPECT_EQ(engine::Application::launched(), nullptr);
}

}  // namespace
