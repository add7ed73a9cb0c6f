// The whole program run twice headless with its JVM and demo networks, against
// a real HTTPS advertising server on 127.0.0.1, with one seed and one input:
// the two traces are the same bytes, download results, the networks' reports
// and the rewarded video that starts a new round included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "remote_server.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// The frame of the first trace line from `after` on that contains `text`
// (its index in `at`), or -1.
long frameOf(const std::vector<std::string>& lines, const std::string& text, size_t after = 0, size_t* at = nullptr) {
    for (size_t i = after; i < lines.size(); ++i) {
        if (lines[i].find(text) == std::string::npos) continue;
        if (at != nullptr) *at = i;
        return std::stol(lines[i]);
    }
    return -1;
}

TEST(ReplayWithJava, TwoRunsWithOneSeedAndInputWriteTheSameBytes) {
    RemoteHttpsServer server;
    ASSERT_TRUE(server.ok()) << "the HTTPS test server did not start";
    server.put("Ad_Configure_Android.xml", "<Games><Game_11>Yes</Game_11></Games>");
    server.put("OT_TarvoLeap_Ad_Android.xml",
               "<Ads><SuperSonic>demo-supersonic</SuperSonic><video>supersonic</video></Ads>");
    test_support::TempDir work("tarvo-replay-jvm");
    // Play from the menu; one jump, and the shurikens end the round; then the
    // game-over screen's movie button.
    const std::string input = work.file("input.txt");
    std::ofstream(input) << "200 tap 320 690\n240 tap 480 568\n720 tap 320 568\n";

    std::vector<std::string> traces;
    for (const char* name : {"first", "again"}) {
        const std::string trace = work.file(std::string(name) + ".log");
        const std::string err = work.file(std::string(name) + ".err");
        const int status =
            test_support::runProgram({TARVO_EXECUTABLE, "--headless", "--seed", "7", "--frames", "900", "--data-dir",
                                      work.file(std::string(name) + "-data"), "--input", input, "--trace", trace,
                                      "--ad-configure-url", server.url("Ad_Configure_Android.xml"), "--ad-url",
                                      server.url("OT_TarvoLeap_Ad_Android.xml"), "--ca-bundle", server.caBundle()},
                                     err);
        ASSERT_EQ(status, 0) << test_support::readFile(err);
        traces.push_back(test_support::readFile(trace));
    }
    ASSERT_EQ(traces[0], traces[1]) << "see " << work.path() << " (kept while the test runs)";

    std::vector<std::string> lines;
    std::istringstream in(traces[0]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The advertising file arrives and is applied, which starts the network;
    // it is ready 90 frames (1.5 s of play) later.
    const long applied = frameOf(lines, " set Ad_SuperSonic \"demo-supersonic\"");
    ASSERT_GE(applied, 0) << traces[0];
    EXPECT_EQ(frameOf(lines, "download \"" + server.url("OT_TarvoLeap_Ad_Android.xml") + "\" ok"), applied);
    EXPECT_EQ(frameOf(lines, " java \"module/SuperSonicAd\" \"init\" \"(Ljava/lang/String;)V\" \"demo-supersonic\""),
              applied);
    EXPECT_EQ(frameOf(lines, " callback \"JNISuperSonicOnVideoAvailabilityChanged\""), applied + 90);
    // The round ends with nothing scored; the movie pays 100 coins 60 frames
    // (1 s) after its show and a new round begins.
    size_t over = 0, shown = 0, paid = 0, fresh = 0;
    ASSERT_GE(frameOf(lines, " set Gun 0", 0, &over), 0);
    const long show = frameOf(lines, " java \"module/SuperSonicAd\" \"showAwardedVideo\"", over, &shown);
    ASSERT_GE(show, 0) << traces[0];
    EXPECT_EQ(frameOf(lines, " callback \"JNISuperSonicOnRewardedVideoAdRewarded\"", shown, &paid), show + 60);
    EXPECT_EQ(frameOf(lines, " set Gun 100", paid), show + 60);
    EXPECT_GT(frameOf(lines, " scene Scene_MainGame", paid, &fresh), show + 60);
}

}  // namespace
