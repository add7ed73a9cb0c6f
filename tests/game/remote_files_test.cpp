// Bad and unusual remote files: each one read through the real chain, first
// as the configuration file and then as the advertising file. None may crash;
// a broken configuration file still leads to the advertising file, a broken
// advertising file leaves the stored ids as they were.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "remote/AdFiles.h"
#include "remote_fixture.h"

namespace {

// SuperSonic stands complete before the nesting, so its value tells whether the whole file was
// accepted. A reader that called itself for each level could run out of stack at such depths.
std::string deeplyNested(int depth) {
    std::string xml = "<Ads><SuperSonic>new</SuperSonic>";
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml + "</Ads>";
}

// Writes the byte order mark FF FE, then each character as its low byte followed by a zero high
// byte: "A" becomes 41 00. This is right for ASCII input only.
std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        // Appended as a single char; an empty string literal here would add nothing.
        out += '\0';
    }
    return out;
}

// Well-formed XML of 2,097,152 filler bytes plus 46 bytes of markup, so the "keep" expected for it
// comes from its size and not from a parse error.
std::string twoMebibytes() {
    std::string xml = "<Ads><SuperSonic>new</SuperSonic><!--";
    xml.append(2 * 1024 * 1024, 'x');
    return xml + "--></Ads>";
}

// SuperSonic appears 5000 times, from v0 to v4999, between elements that no key belongs to. Tapjoy
// comes last, so finding its id shows that the file was read to the end.
std::string thousandsOfEntries() {
    std::string xml = "<Ads>";
    for (int i = 0; i < 5000; ++i) {
        xml += "<SuperSonic>v" + std::to_string(i) + "</SuperSonic><Other" + std::to_string(i) + ">x</Other" +
               std::to_string(i) + ">";
    }
    return xml + "<Tapjoy>tj-last</Tapjoy></Ads>";
}

struct FileCase {
    const char* name;
    std::string (*content)();
    // "Ad_SuperSonic" after the file is read as the advertising file; it
    // starts as "keep", so "keep" means the file changed nothing.
    const char* superSonic;
};
// A case is listed (and so named by CTest) by its name, not its bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

// A file counts as a whole: where it is cut off or left unclosed, even a SuperSonic entry that was
// already complete must not be applied.
const FileCase kCases[] = {
    {"Empty", [] { return std::string(); }, "keep"},
    {"Truncated", [] { return std::string("<Ads><SuperSonic>new</SuperSonic><Tapjoy>tj</Tap"); }, "keep"},
    {"UnclosedRoot", [] { return std::string("<Ads><SuperSonic>new</SuperSonic>"); }, "keep"},
    {"NotXml", [] { return std::string("SuperSonic=new\n\x01\x02\xff"); }, "keep"},
    {"OnlyADeclaration", [] { return std::string("<?xml version=\"1.0\"?>"); }, "keep"},
    {"UnknownEncoding",
     [] {
         return std::string("<?xml version=\"1.0\" encoding=\"x-unknown-42\"?><Ads><SuperSonic>new</SuperSonic></Ads>");
     },
     "new"},
    {"Utf16WithBom", [] { return utf16le("<Ads><SuperSonic>new</SuperSonic></Ads>"); }, "new"},
    {"DeeplyNested", [] { return deeplyNested(100000); }, "new"},
    {"DeeplyNestedUnclosed",
     [] {
         // The nested elements are never closed, so the file is rejected at its end, after the
         // parser has gone 300000 levels deep.
         std::string xml = "<Ads><SuperSonic>new</SuperSonic>";
         for (int i = 0; i < 300000; ++i) xml += "<a>";
         return xml;
     },
     "keep"},
    {"TextDirectlyInRoot", [] { return std::string("<Ads>loose text<SuperSonic>new</SuperSonic>more</Ads>"); }, "new"},
    {"CdataValue", [] { return std::string("<Ads><SuperSonic><![CDATA[new<&>]]></SuperSonic></Ads>"); }, "new<&>"},
    {"EntityReferences", [] { return std::string("<Ads><SuperSonic>n&amp;e&#x77;&lt;</SuperSonic></Ads>"); }, "n&ew<"},
    {"DoctypeEntitiesNotExpanded",
     [] {
         // The reference stays as the text "&b;". Expanded, it would be six times ten letters, 60
         // characters, and longer chains of such entities could grow without bound.
         return std::string(
             "<!DOCTYPE Ads [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
             "<Ads><SuperSonic>&b;</SuperSonic></Ads>");
     },
     "&b;"},
    {"FirstTextChildAfterAnElement", [] { return std::string("<Ads><SuperSonic><b>x</b>new</SuperSonic></Ads>"); },
     "new"},
    {"TwoMebibytes", twoMebibytes, "keep"},
    {"ThousandsOfEntries", thousandsOfEntries, "v4999"},
};

class RemoteBadFile : public RemoteFixture, public ::testing::WithParamInterface<FileCase> {};

// None of these files holds a Game_11 entry with "No", so advertising stays on whether the file
// parses or not.
TEST_P(RemoteBadFile, AsConfigurationTheAdvertisingFileIsStillFetched) {
    serveConfigure(GetParam().content());
    serveAd("<Ads><Tapjoy>tj-ok</Tapjoy></Ads>");
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_TRUE(g_is_Ad_Configure_Checked);
    EXPECT_EQ(requests(), (std::vector<std::string>{"configure", "ad"}));
    EXPECT_EQ(settings().getString("Ad_Tapjoy"), "tj-ok");
}

TEST_P(RemoteBadFile, AsAdvertisingFileOnlyWhatParsesIsApplied) {
    // A valid configuration without entries, so that the advertising step is reached.
    serveConfigure("<Games/>");
    serveAd(GetParam().content());
    options().setStrings = {{"Ad_SuperSonic", "keep"}, {"Ad_Tapjoy", "tj-keep"}};
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), GetParam().superSonic);
    // "keep" is the seeded value and no file contains it as an id, so it marks a file that was
    // rejected as a whole.
    const bool applied = std::string(GetParam().superSonic) != "keep";
    if (!applied) {
        // The truncated file has a Tapjoy entry of its own, which must not get through either.
        EXPECT_EQ(settings().getString("Ad_Tapjoy"), "tj-keep");
        EXPECT_TRUE(adKeyWrites().empty());
    }
    EXPECT_TRUE(traceMatching(" java ").empty()) << "every id was already set";
}

INSTANTIATE_TEST_SUITE_P(Files, RemoteBadFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

class RemoteLocalCopy : public RemoteFixture {};

// An empty key starts its network on the first id met, here v0, and the following 4999 changes
// start nothing. The store is written after the entries have been worked through, so it gets v4999
// once.
TEST_F(RemoteLocalCopy, ThousandsOfChangesWriteEachKeyOnceAndStartOnTheFirstId) {
    serveConfigure("<Games/>");
    serveAd(thousandsOfEntries());
    launchProbe();
    ASSERT_TRUE(waitForChain());
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "v4999");
    EXPECT_EQ(settings().getString("Ad_Tapjoy"), "tj-last");
    EXPECT_EQ(javaCallsWith("v0").size(), 1u);
    EXPECT_EQ(traceMatching(" java ").size(), 2u) << "SuperSonic on its first id, Tapjoy";
    // Two writes for 5001 entries with known names; one write per change would give 5001.
    EXPECT_EQ(adKeyWrites().size(), 2u);
}

TEST_F(RemoteLocalCopy, OversizedCopyIsNotParsedAndTheLimitItselfIs) {
    launchWithScene(nullptr);
    const std::string path = dataDir() + "/oversized.xml";
    // Builds a well-formed file of exactly the given size and returns that size. The opening
    // markup is 37 bytes and the closing 9, so a size of 100 gets 54 filler bytes. Sizes under 46
    // would wrap the unsigned subtraction.
    auto write = [&path](size_t size) {
        std::string xml = "<Ads><SuperSonic>new</SuperSonic><!--";
        xml.append(size - xml.size() - 9, 'x');
        xml += "--></Ads>";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
        return xml.size();
    };
    std::vector<Ad_Entry> entries;
    // The limit is inclusive: a file of exactly this size is parsed, and one byte more is refused.
    ASSERT_EQ(write(kMax_Ad_File_Bytes), kMax_Ad_File_Bytes);
    EXPECT_TRUE(read_Ad_File(path, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].value, "new");
    write(kMax_Ad_File_Bytes + 1);
    EXPECT_FALSE(read_Ad_File(path, entries));
    // A refused file also empties the list, which still held the entry of the previous read.
    EXPECT_TRUE(entries.empty());
    write(2 * kMax_Ad_File_Bytes);
    EXPECT_FALSE(read_Ad_File(path, entries));
    EXPECT_FALSE(read_Ad_File(dataDir() + "/missing.xml", entries));
    EXPECT_FALSE(read_Ad_File(dataDir(), entries)) << "a folder is not a file";
}

TEST_F(RemoteLocalCopy, StrangeIdsSurviveARestartWithoutHarmingTheStore) {
    // Control characters, a quote, markup, non-ASCII text and bytes that are
    // not UTF-8 as ids: the store must keep them and the coin balance beside
    // them.
    serveConfigure("<Games/>");
    // The references decode to a tab, a line feed, character 1 and a carriage return. The raw
    // bytes in Quillet are not valid UTF-8, yet they have to come through unchanged.
    serveAd(
        "<Ads><SuperSonic>a&#9;b&#10;c\"d&#1;&#13;</SuperSonic><Tapjoy>&lt;/value&gt;]]&gt;</Tapjoy>"
        "<Admob>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</Admob><Quillet>bad\xFF\xC3utf</Quillet><url> spaced "
        "</url></Ads>");
    options().setInts = {{"Gun", "1234"}};
    launchProbe();
    ASSERT_TRUE(waitForChain());

    // With both flags set, the second launch downloads nothing, so the values checked below can
    // only come from the saved store.
    g_is_Ad_Configure_Checked = true;
    g_is_Ad_Checked = true;
    launchProbe();
    EXPECT_EQ(settings().getInt("Gun"), 1234);
    EXPECT_EQ(settings().getString("Ad_SuperSonic"), "a\tb\nc\"d\x01\r");
    EXPECT_EQ(settings().getString("Ad_Tapjoy"), "</value>]]>");
    EXPECT_EQ(settings().getString("Ad_Admob"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(settings().getString("Ad_Quillet"), "bad\xFF\xC3utf");
    // The spaces around the link are part of its value: nothing is trimmed on the way in or out.
    EXPECT_EQ(settings().getString("Ad_Url"), " spaced ");
}

}  // namespace
