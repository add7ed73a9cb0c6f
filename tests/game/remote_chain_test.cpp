// The remote advertising chain end to end: real downloads over HTTPS from a
// server on 127.0.0.1, real files in the data directory, the real settings
// store and the bridge's trace of the networks it starts.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "remote_fixture.h"

namespace {

// The order matters: the switch-off test compares the traced writes with this list index by index.
// The key names differ in places from the element names, as with NativeX and Ad_Native_X.
const char* const kAllAdKeys[] = {"Ad_SuperSonic", "Ad_Native_X", "Ad_Appodeal", "Ad_Tapjoy",
                                  "Ad_Admob",      "Ad_Corvane",  "Ad_Quillet",  "Ad_Vungle",
                                  "Ad_Url",        "Ad_WhiteCom", "Ad_TrialPay"};

// One entry for each stored key, plus three that must store nothing under a key: the video type,
// an element with an unknown name, and a known name in the wrong case.
const char* const kFullAdFile = R"(<?xml version="1.0" encoding="utf-8"?>
<Ads>
  <SuperSonic>ss-1</SuperSonic>
  <NativeX>nx-1</NativeX>
  <Appodeal>ap-1</Appodeal>
  <Tapjoy>tj-1</Tapjoy>
  <Admob>am-1</Admob>
  <url>https://example.org/more</url>
  <Corvane>cv-1</Corvane>
  <Quillet>ql-1</Quillet>
  <Vungle>vg-1</Vungle>
  <WhiteCom>wc-1</WhiteCom>
  <TrialPay>tp-1</TrialPay>
  <video>vungle</video>
  <Unknown>xx-1</Unknown>
  <supersonic>lower-case-is-another-name</supersonic>
</Ads>
)";

const char* const kConfigureYes = "<Games><Game_11>Yes</Game_11></Games>";

class RemoteChain : public RemoteFixture {};

// The ids are all different, so a trace line can be tied to a single network. The store starts
// without ids, which is why these networks start; an id that replaces another does not start one.
TEST_F(RemoteChain, WholeChainStoresEveryIdAndStartsEachNetworkOnce) {
    serveConfigure(kConfigureYes);
    serveAd(kFullAdFile);
    launchProbe();
    ASSERT_TRUE(waitForChain());

    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    // The advertising file is requested after the configuration, since the configuration decides
    // whether it is fetched at all.
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad"}));
    const std::map<std::string, std::string> expected = {{"Ad_SuperSonic", "ss-1"},
                                                         {"Ad_Native_X", "nx-1"},
                                                         {"Ad_Appodeal", "ap-1"},
                                                         {"Ad_Tapjoy", "tj-1"},
                                                         {"Ad_Admob", "am-1"},
                                                         {"Ad_Corvane", "cv-1"},
                                                         {"Ad_Quillet", "ql-1"},
                                                         {"Ad_Vungle", "vg-1"},
                                                         {"Ad_WhiteCom", "wc-1"},
                                                         {"Ad_TrialPay", "tp-1"},
                                                         {"Ad_Url", "https://example.org/more"}};
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(settings().getString(key), value) << key;
        // The link is stored like an id but belongs to no network, so it is left out of the start
        // count.
        if (key != "Ad_Url") {
            EXPECT_EQ(javaCallsWith(value).size(), 1u) << "start of " << key;
        }
    }
    EXPECT_TRUE(javaCallsWith("https://example.org/more").empty()) << "the link starts nothing";
    EXPECT_TRUE(javaCallsWith("xx-1").empty());
    // Names are matched with their case: had "supersonic" been taken for SuperSonic, this later
    // entry would have replaced "ss-1".
    EXPECT_TRUE(javaCallsWith("lower-case-is-another-name").empty());
    EXPECT_FALSE(settings().contains("Unknown"));
    EXPECT_EQ(g_video_type, "vungle");
    // Both local copies stay in the writable directory.
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/Game_Ad_Configure.xml"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/Game_Ad.xml"));
}

struct ConfigureCase {
    const char* name;
    const char* xml;
    bool switchesOff;
};
// A case is listed (and so named by CTest) by its name, not its bytes.
void PrintTo(const ConfigureCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoteConfigure : public RemoteFixture, public ::testing::WithParamInterface<ConfigureCase> {};

// The match is exact: an element Game_11 directly under the root, whatever the root is called,
// with the text "No". With anything else in these cases the chain goes on to the advertising file.
TEST_P(RemoteConfigure, OnlyGame11NoSwitchesAdvertisingOff) {
    serveConfigure(GetParam().xml);
    serveAd("<Ads><Tapjoy>tj-new</Tapjoy></Ads>");
    // All the keys start with a value, so an emptied key differs from one that was left alone, for
    // example "old-Ad_Tapjoy" against "".
    for (const char* key : kAllAdKeys) options().setStrings.push_back({key, std::string("old-") + key});
    options().setInts.push_back({"Gun", "77"});
    launchProbe();
    ASSERT_TRUE(waitForChain());

    if (GetParam().switchesOff) {
        // Switching off ends the chain: the advertising file is not even requested.
        EXPECT_EQ(requests(), (std::vector<std::string>{"configure"}));
        // All eleven keys emptied, in their fixed order; nothing else touched.
        std::vector<std::string> writes = adKeyWrites();
        // Asserted, not just expected, because the loop uses the same index into kAllAdKeys, which
        // has eleven elements.
        ASSERT_EQ(writes.size(), 11u);
        for (size_t i = 0; i < writes.size(); ++i) {
            EXPECT_NE(writes[i].find(std::string(" set ") + kAllAdKeys[i] + " \"\""), std::string::npos) << writes[i];
            EXPECT_EQ(settings().getString(kAllAdKeys[i]), "");
        }
        EXPECT_EQ(settings().getInt("Gun"), 77);
    } else {
        EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad"}));
        EXPECT_EQ(settings().getString("Ad_Tapjoy"), "tj-new");
        // A key that the advertising file does not mention keeps its old value.
        EXPECT_EQ(settings().getString("Ad_SuperSonic"), "old-Ad_SuperSonic");
    }
}

// The text is compared after XML decoding, so a CDATA section counts and "N&#111;" reads as "No",
// 111 being the code of "o". It is not trimmed or folded, so " No " and "no" do not count.
// Attributes and deeper elements are ignored.
INSTANTIATE_TEST_SUITE_P(
    Entries, RemoteConfigure,
    ::testing::Values(ConfigureCase{"Yes", "<Games><Game_11>Yes</Game_11></Games>", false},
                      ConfigureCase{"OtherGameNo", "<Games><Game_12>No</Game_12></Games>", false},
                      ConfigureCase{"Game11No", "<Games><Game_12>Yes</Game_12><Game_11>No</Game_11></Games>", true},
                      ConfigureCase{"AnyRootName", "<x><Game_11>No</Game_11></x>", true},
                      ConfigureCase{"CdataNo", "<Games><Game_11><![CDATA[No]]></Game_11></Games>", true},
                      ConfigureCase{"EntityNo", "<Games><Game_11>N&#111;</Game_11></Games>", true},
                      ConfigureCase{"LowerCaseNo", "<Games><Game_11>no</Game_11></Games>", false},
                      ConfigureCase{"SpacedNo", "<Games><Game_11> No </Game_11></Games>", false},
                      ConfigureCase{"LowerCaseName", "<Games><game_11>No</game_11></Games>", false},
                      ConfigureCase{"AttributeIsNotRead", "<Games><Game_11 value=\"No\"/></Games>", false},
                      ConfigureCase{"NestedIsNotAnEntry", "<Games><g><Game_11>No</Game_11></g></Games>", false}),
    [](const ::testing::TestParamInfo<ConfigureCase>& info) { return std::string(info.param.name); });

// serveConfigure is not called, so the server has no such file. The failed step still counts as
// checked, and the chain goes on instead of leaving the player without ids.
TEST_F(RemoteChain, ConfigurationDownloadErrorsStillFetchTheAdvertisingFile) {
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic></Ads>");
    // Not found on the server.
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad"}));
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-1");
}

// Both downloads fail here, one while connecting and one at the certificate check. The chain must
// still come to its end, with nothing stored and no network started.
TEST_F(RemoteChain, RefusedConnectionAndUntrustedServerAreErrorsToo) {
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic></Ads>");
    // Nothing listens on port 1; the advertising file then comes from a
    // server whose certificate this run does not trust.
    options().adConfigureUrl = "https://127.0.0.1:1/Ad_Configure_Android.xml";
    options().caBundle.clear();
    // Starts from the current defaults and clears only the bundle, so the other download options
    // stay as they were.
    engine::DownloaderOptions systemTrust = engine::Downloader::defaultOptions();
    systemTrust.caBundle.clear();
    engine::Downloader::setDefaultOptions(systemTrust);
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "");
    // The file was being served, so an id that turned up here would mean that the certificate
    // check had been passed over.
    EXPECT_TRUE(javaCallsWith("ss-1").empty());
}

// Covers both sides of the start rule: an empty key that receives an id starts its network, while
// an id equal to the stored one causes neither a start nor a write.
TEST_F(RemoteChain, FirstIdStartsTheNetworkAndTheSameFileLaterChangesNothing) {
    serveConfigure(kConfigureYes);
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic><url>https://example.org/x</url></Ads>");
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(javaCallsWith("ss-1").size(), 1u);
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-1");

    // A later start of the app: the flags are fresh, the store is the same.
    g_is_Ad_Configure_Checked = false;
    g_is_Ad_Checked = false;
    launchProbe();
    // Read before the chain has finished, so the value comes from the store and not from the new
    // download.
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-1");
    ASSERT_TRUE(waitForChain());
    // The request list covers both launches, while the trace checks below see only the second one:
    // the "ss-1" call of the first launch is no longer in it.
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad", "configure", "ad"}));
    EXPECT_TRUE(javaCallsWith("ss-1").empty());
    EXPECT_TRUE(adKeyWrites().empty());
}

// Three changes side by side: ss-old to ss-new is stored without a start, an id replaced by an
// empty element is cleared, and an empty key that gets an id starts its network.
TEST_F(RemoteChain, ChangedIdIsStoredWithoutStartingAndEmptiedIdClearsTheKey) {
    serveConfigure(kConfigureYes);
    // <Tapjoy/> and <Vungle></Vungle> are two spellings of the same empty element, and both must
    // clear the key.
    serveAd("<Ads><SuperSonic>ss-new</SuperSonic><Tapjoy/><Vungle></Vungle><Admob>am-1</Admob></Ads>");
    options().setStrings = {{"Ad_SuperSonic", "ss-old"}, {"Ad_Tapjoy", "tj-old"}, {"Ad_Vungle", "vg-old"}};
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-new");
    EXPECT_TRUE(javaCallsWith("ss-new").empty());
    EXPECT_TRUE(javaCallsWith("ss-old").empty());
    EXPECT_EQ(settings().getString("Ad_Tapjoy"), "");
    EXPECT_EQ(settings().getString("Ad_Vungle"), "");
    EXPECT_TRUE(javaCallsWith("").empty()) << "an emptied id starts nothing";
    // The one empty key in the file's way starts its network.
    EXPECT_EQ(javaCallsWith("am-1").size(), 1u);
}

TEST_F(RemoteChain, VideoEntryChoosesTheCommonRewardedVideo) {
    serveConfigure(kConfigureYes);
    // Two entries of the same name: the later one wins, so the result is "vungle" and not
    // "supersonic".
    serveAd("<Ads><video>supersonic</video><video>vungle</video></Ads>");
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(g_video_type, "vungle");
    EXPECT_TRUE(adKeyWrites().empty()) << "the video type is not stored";

    // Drops the calls made during the launch, so that the single call counted below comes from the
    // show request.
    engine().trace().clearCaptured();
    perform_Show_AwardedVideo_Common();
    std::vector<std::string> calls = traceMatching(" java ");
    ASSERT_EQ(calls.size(), 1u);
    // The first letter is left out so that both "Vungle" and "vungle" match.
    EXPECT_NE(calls[0].find("ungle"), std::string::npos) << calls[0];
}

TEST_F(RemoteChain, DownloadAbandonedBySceneChangeRunsAgainOnTheNextLayer) {
    serveConfigure(kConfigureYes);
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic></Ads>");
    server().hold(kConfigureName);
    // Held open across frames, as a slow network would in a window.
    options().downloadsAsTheyCome = true;
    launchProbe();
    ASSERT_TRUE(stepUntil([this] { return requests().size() == 1; }));
    changeScene();
    EXPECT_FALSE(g_is_Ad_Configure_Checked) << "an abandoned step is not marked";
    server().release();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "configure", "ad"}));
    EXPECT_EQ(javaCallsWith("ss-1").size(), 1u);
}

TEST_F(RemoteChain, AbandonedAdvertisingStepRestartsWithoutTheConfiguration) {
    serveConfigure(kConfigureYes);
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic></Ads>");
    server().hold(kAdName);
    // Held open across frames, as a slow network would in a window.
    options().downloadsAsTheyCome = true;
    launchProbe();
    ASSERT_TRUE(stepUntil([this] { return requests().size() == 2; }));
    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    changeScene();
    EXPECT_FALSE(g_is_Ad_Checked);
    server().release();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad", "ad"}));
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-1");
}

TEST_F(RemoteChain, NoDownloadOnceBothStepsAreDone) {
    serveConfigure(kConfigureYes);
    serveAd("<Ads><SuperSonic>ss-1</SuperSonic></Ads>");
    launchProbe();
    ASSERT_TRUE(waitForChain());
    // Counted in the trace as well as on the server, so a download that started but never reached
    // the server would show up too.
    const size_t downloads = traceMatching(" download ").size();
    changeScene();
    changeScene();
    // Give a download that should not exist every chance to show up.
    stepUntil([] { return false; }, 0.3);
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad"}));
    EXPECT_EQ(traceMatching(" download ").size(), downloads);
}

// If the steps were told apart by their address, the second answer could be taken for the
// configuration again and the chain might never end.
TEST_F(RemoteChain, SameAddressForBothFilesStillEndsTheChain) {
    // One file serving as both: read once as the configuration, once as the
    // advertising file, and then the chain stops.
    options().adUrl = configureUrl();
    serveConfigure("<Ads><Game_11>Yes</Game_11><SuperSonic>ss-1</SuperSonic></Ads>");
    launchProbe();
    ASSERT_TRUE(waitForChain());
    stepUntil([] { return false; }, 0.3);
    // Both requests carry the configuration's name because they go to the same address; the second
    // one is the advertising step.
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "configure"}));
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-1");
}

TEST_F(RemoteChain, WithoutAddressesTheChainEndsAtOnceAndNeverReachesTheNetwork) {
    if (std::string(TARVO_AD_CONFIGURE_URL).size() + std::string(TARVO_AD_URL).size() > 0) {
        GTEST_SKIP() << "this build is configured with remote addresses";
    }
    options().adConfigureUrl.clear();
    options().adUrl.clear();
    options().setStrings = {{"Ad_SuperSonic", "ss-kept"}};
    launchWithScene([] { return RemoteProbeLayer::scene(); });
    // Done before the first frame: nothing was asked of any downloader.
    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    EXPECT_TRUE(g_is_Ad_Checked);
    step(30);
    EXPECT_TRUE(traceMatching(" download ").empty());
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "ss-kept");
    EXPECT_FALSE(std::filesystem::exists(dataDir() + "/Game_Ad_Configure.xml"));
}

}  // namespace
