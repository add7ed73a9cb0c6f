// Small value services: the view's fixed-height fit, trace encoding, random
// numbers and file reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <set>
#include <vector>

#include "core_support.h"
#include "engine/core/files.h"
#include "engine/core/geometry.h"
#include "engine/core/inline_list.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/core/view.h"

using namespace engine;

// The height stays at 1136 and the width is that height times the frame's aspect, rounded up: 480
// / 800 * 1136 = 681.6 becomes 682, and 1080 / 2340 * 1136 = 524.3 becomes 525.
TEST(View, FixedHeightKeeps1136AndFollowsTheFrameAspect) {
    struct Case {
        Size frame;
        float width;
    };
    const Case cases[] = {
        {{480, 800}, 682},   {{640, 1136}, 640},  {{1080, 1920}, 639},
        {{1080, 2340}, 525}, {{1536, 2048}, 852}, {{720, 1280}, 639},
    };
    for (const Case& c : cases) {
        View view;
        view.setFrameSize(c.frame);
        view.setDesignResolution(640, 1136, FitPolicy::FixedHeight);
        EXPECT_EQ(view.getVisibleSize(), Size(c.width, 1136)) << c.frame.width << "x" << c.frame.height;
    }
}

TEST(View, PixelsMapToDesignUnitsWithTheOriginBottomLeft) {
    View view;
    view.setFrameSize(Size(320, 568));
    view.setDesignResolution(640, 1136, FitPolicy::FixedHeight);
    // 568 pixels show 1136 design units, which is half a pixel for each unit.
    EXPECT_EQ(view.getScale(), 0.5f);
    EXPECT_EQ(view.pixelToDesign(Vec2(0, 0)), Vec2(0, 1136));
    // Dividing by the scale gives (320, 1136). Pixel y runs downwards and design y upwards, so y
    // becomes 1136 - 1136 = 0.
    EXPECT_EQ(view.pixelToDesign(Vec2(160, 568)), Vec2(320, 0));
    EXPECT_EQ(view.designToPixel(Vec2(320, 0)), Vec2(160, 568));

    View broken;
    broken.setFrameSize(Size(0, 0));  // a minimised window: no division by zero
    broken.setDesignResolution(640, 1136, FitPolicy::FixedHeight);
    // With no usable frame the visible size falls back to the design size.
    EXPECT_EQ(broken.getVisibleSize(), Size(640, 1136));
}

TEST(Trace, NumbersAndTextsAreJson) {
    // Minus zero loses its sign, and NaN becomes null because JSON has no number for it. 0.3f
    // widened to double is not exactly 0.3, yet the text must be the short form.
    const std::pair<double, const char*> numbers[] = {
        {1, "1"}, {120, "120"}, {-3, "-3"}, {-0.0, "0"}, {0.5, "0.5"}, {0.3f, "0.3"}, {0.1, "0.1"}, {NAN, "null"},
    };
    for (const auto& [value, text] : numbers) EXPECT_EQ(Trace::number(value), text) << value;
    EXPECT_EQ(Trace::quote("Sound/jump.mp3"), "\"Sound/jump.mp3\"");
    // The newline has a short escape, the control byte takes the four-digit form, and the UTF-8
    // bytes pass through unchanged.
    EXPECT_EQ(Trace::quote("a\"b\\c\nd\x01 \xC3\xA9"), "\"a\\\"b\\\\c\\nd\\u0001 \xC3\xA9\"");
}

TEST(Trace, WritesLinesToItsFile) {
    core_test::TempDir dir;
    Trace trace;
    // Missing folders are not created here. The failed attempt must leave the object able to open
    // a valid path next.
    EXPECT_FALSE(trace.open(dir.file("no/such/folder/trace.txt")));
    ASSERT_TRUE(trace.open(dir.file("trace.txt")));
    trace.setFrame(12);
    trace.write("sound", {Trace::quote("Sound/jump.mp3"), Trace::number(1)});
    Files files(dir.path(), dir.file("w"));
    // The trace is still open at this point, so the line must have reached the file by the time
    // write() returned. The frame number set before leads the line.
    EXPECT_EQ(files.readText(dir.file("trace.txt")), "12 sound \"Sound/jump.mp3\" 1\n");
}

TEST(Random, SeededAndInsideTheClosedRange) {
    // Equal seeds give equal sequences only while both generators make the same calls, so each
    // draw from a in the loop is paired with one from b.
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.nextInt(1, 3);
        EXPECT_EQ(v, b.nextInt(1, 3));
        seen.insert(v);
        const float f = a.nextFloat(0.75f, 1.25f);
        EXPECT_EQ(f, b.nextFloat(0.75f, 1.25f));
        EXPECT_TRUE(f >= 0.75f && f <= 1.25f) << f;
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3})) << "both ends are reachable";
    EXPECT_EQ(a.nextInt(5, 5), 5);
    // Bounds given in the wrong order must still produce a value between them.
    const int swapped = a.nextInt(9, 4);
    EXPECT_TRUE(swapped >= 4 && swapped <= 9);
}

TEST(Files, MakesTheWritableFolderAndReadsWholeFiles) {
    core_test::TempDir dir;
    Files files(dir.file("content"), dir.file("deep/er/writable"));
    // The path comes back with a trailing slash, and the nested folders exist once the object is
    // built.
    EXPECT_EQ(files.getWritablePath(), dir.file("deep/er/writable/"));
    EXPECT_TRUE(files.exists(files.getWritablePath()));
    EXPECT_EQ(files.fullPathForContent("Sound/a.mp3"), dir.file("content/Sound/a.mp3"));
    // A path that is already absolute is not placed under the content folder.
    EXPECT_EQ(files.fullPathForContent("/abs/b.png"), "/abs/b.png");
    EXPECT_TRUE(files.readAll(dir.file("missing")).empty());
    EXPECT_TRUE(files.readAll(dir.path()).empty()) << "a folder reads as nothing";
    // The length is given because the second byte is zero and would otherwise end the string after
    // "a".
    const std::string bytes("a\0b\xff", 4);
    FILE* f = std::fopen(dir.file("bin").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(files.readText(dir.file("bin")), bytes);
}

TEST(Files, AFifoWithNoWriterReadsAsNothingAtOnce) {
    core_test::TempDir dir;
    Files files(dir.path(), dir.path());
    const std::string fifo = dir.file("plist");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] { return files.readAll(fifo); });
    const bool finished = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!finished) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // frees a reader stuck in open
    EXPECT_TRUE(finished) << "the read waited for a writer";
    EXPECT_TRUE(read.get().empty());
}

TEST(Geometry, RectangleAndCircleTestsCountTouchingAsHits) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    // The two rectangles share only the edge at x = 10; a gap of 0.1 in the next check is already
    // a miss.
    EXPECT_TRUE(r.intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.1f, 0, 5, 5)));
    // The nearest point of the rectangle is (10, 10), which is 3 and 4 units away, so the distance
    // is exactly 5.
    EXPECT_TRUE(r.intersectsCircle(Vec2(13, 14), 5));  // corner at distance 5
    EXPECT_FALSE(r.intersectsCircle(Vec2(13, 14), 4.9f));
    EXPECT_TRUE(r.intersectsCircle(Vec2(5, 5), 0.1f));  // centre inside
}

// The short lists kept inside their owner: the same values in the same order
// whether they fit inside or moved to the heap, through removal, clearing
// and copying.
TEST(InlineList, KeepsItsValuesInOrderInsideAndPastItsRoom) {
    for (int n : {0, 3, 4, 5, 11}) {
        InlineList<int, 4> list;
        std::vector<int> expected;
        for (int i = 0; i < n; ++i) {
            list.push_back(i);
            expected.push_back(i);
        }
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), expected) << n;

        // Odd ones out, as a compaction does.
        list.erase(std::remove_if(list.begin(), list.end(), [](int v) { return v % 2 == 1; }), list.end());
        expected.erase(std::remove_if(expected.begin(), expected.end(), [](int v) { return v % 2 == 1; }),
                       expected.end());
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), expected) << n;
        list.push_back(100);
        expected.push_back(100);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), expected) << n;

        const InlineList<int, 4> copy = list;
        EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), expected) << n;

        list.clear();
        EXPECT_TRUE(list.empty());
        for (int i = 0; i < 6; ++i) list.push_back(-i);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{0, -1, -2, -3, -4, -5})) << n;
        EXPECT_EQ(list[5], -5);
        EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), expected) << "the copy is its own";
    }
}
