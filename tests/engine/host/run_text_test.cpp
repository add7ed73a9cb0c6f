// The text a shared run travels in: what it keeps, how small it stays, and
// every way a damaged, foreign or oversized one is refused.
#include "engine/host/run_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using engine::RoundRun;
using engine::RunAction;
using engine::RunError;

constexpr const char* kVersion = "1.0.0";
constexpr const char* kSite = "https://tarvoleap.example/play/";

RoundRun sampleRun() {
    RoundRun run;
    run.version = kVersion;
    run.seed = 4000000000u;
    run.width = 390;
    run.height = 844;
    run.hero = 2;
    run.readyFrames = 75;
    run.events = {{0, RunAction::Jump},   {0, RunAction::Turn},     {31, RunAction::Jump},
                  {60, RunAction::Pause}, {400, RunAction::Resume}, {401, RunAction::Turn}};
    run.lastFrame = 433;
    return run;
}

// A busy player: a tap every 5 to 30 frames, either half, for `seconds`.
RoundRun busyRound(int seconds) {
    RoundRun run = sampleRun();
    run.events.clear();
    std::mt19937 draw(11);
    std::uniform_int_distribution<int> gap(5, 30), half(0, 1);
    int64_t frame = 0;
    while ((frame += gap(draw)) < seconds * 60)
        run.events.push_back({frame, half(draw) == 0 ? RunAction::Turn : RunAction::Jump});
    run.lastFrame = seconds * 60;
    return run;
}

void expectSameRun(const RoundRun& a, const RoundRun& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.hero, b.hero);
    EXPECT_EQ(a.readyFrames, b.readyFrames);
    EXPECT_EQ(a.lastFrame, b.lastFrame);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].frame, b.events[i].frame) << i;
        EXPECT_EQ(a.events[i].action, b.events[i].action) << i;
    }
}

}  // namespace

TEST(RunText, KeepsEveryFactOfTheRoundBareOrInALink) {
    const RoundRun run = sampleRun();
    const std::string text = engine::encodeRun(run);
    ASSERT_EQ(text.rfind("R1.", 0), 0u) << text;
    // Link-safe as it is: nothing a fragment would have to escape.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.R"),
              std::string::npos);
    const std::string link = engine::runLink(kSite, text);
    EXPECT_EQ(link, std::string(kSite) + "#run=" + text);
    EXPECT_EQ(engine::runLink("https://tarvoleap.example", text), "https://tarvoleap.example/#run=" + text);
    EXPECT_EQ(engine::runLink("", text), "");
    for (const std::string& given : {text, link, "  " + text + "\n"}) {
        RoundRun back;
        ASSERT_EQ(engine::decodeRun(given, kVersion, back), RunError::None) << given;
        expectSameRun(run, back);
    }
}

TEST(RunText, LinksStayWithinTheirSizes) {
    // A 60-second round in 1 KB, a 5-minute one in 4 KB, the link's address included.
    for (const auto& [seconds, limit] : {std::pair<int, size_t>{60, 1024}, std::pair<int, size_t>{300, 4096}}) {
        const RoundRun run = busyRound(seconds);
        const std::string link = engine::runLink(kSite, engine::encodeRun(run));
        std::printf("%d s round, %zu taps: link of %zu bytes (goal %zu)\n", seconds, run.events.size(), link.size(),
                    limit);
        EXPECT_LE(link.size(), limit);
        RoundRun back;
        ASSERT_EQ(engine::decodeRun(link, kVersion, back), RunError::None);
        expectSameRun(run, back);
    }
}

TEST(RunText, RefusesDamagedForeignAndOversizedRuns) {
    const std::string good = engine::encodeRun(sampleRun());
    RoundRun otherGame = sampleRun();
    otherGame.version = "0.9.0";
    RoundRun noFrame = sampleRun();
    noFrame.width = 0;
    RoundRun endless = sampleRun();
    endless.lastFrame = engine::kMaxRunFrames + 1;
    RoundRun farEvent = sampleRun();
    farEvent.events.push_back({engine::kMaxRunFrames + 5, RunAction::Jump});
    farEvent.lastFrame = farEvent.events.back().frame;
    // Three hundred thousand taps on one frame: a small text that would
    // inflate past any round.
    RoundRun bomb = sampleRun();
    bomb.events.assign(300000, {0, RunAction::Jump});
    const std::string bombText = engine::encodeRun(bomb);
    ASSERT_LT(bombText.size(), engine::kMaxRunTextBytes);

    const struct {
        const char* name;
        std::string text;
        RunError error;
    } cases[] = {
        {"empty", "", RunError::Damaged},
        {"no run at all", "hello", RunError::Damaged},
        {"a link without one", "https://tarvoleap.example/#run=", RunError::Damaged},
        {"not base64", "R1.ab*cd", RunError::Damaged},
        {"cut short", good.substr(0, good.size() / 2), RunError::Damaged},
        {"with more after it", good + "AAAA", RunError::Damaged},
        {"one letter changed", good.substr(0, 6) + (good[6] == 'A' ? 'B' : 'A') + good.substr(7), RunError::Damaged},
        {"no frame size", engine::encodeRun(noFrame), RunError::Damaged},
        {"a later format", "R2." + good.substr(3), RunError::OtherVersion},
        {"another game version", engine::encodeRun(otherGame), RunError::OtherVersion},
        {"over the text cap", "R1." + std::string(engine::kMaxRunTextBytes, 'A'), RunError::Oversized},
        {"longer than an hour", engine::encodeRun(endless), RunError::Oversized},
        {"an event past an hour", engine::encodeRun(farEvent), RunError::Oversized},
        {"inflating past any round", bombText, RunError::Oversized},
    };
    for (const auto& c : cases) {
        RoundRun run;
        EXPECT_EQ(engine::decodeRun(c.text, kVersion, run), c.error) << c.name;
    }
    // Each refusal has its one line; a good run has none.
    EXPECT_STREQ(engine::runErrorMessage(RunError::None), "");
    for (RunError e : {RunError::Damaged, RunError::OtherVersion, RunError::Oversized}) {
        const std::string line = engine::runErrorMessage(e);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}
