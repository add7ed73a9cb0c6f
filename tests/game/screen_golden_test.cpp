// Every screen at three frame shapes (9:20, 9:16, 3:4), drawn at a small
// frame size and compared with its references in tests/golden: the picture,
// and what is on screen (every visible node's kind, text or picture and box,
// exactly). Each shape and screen is a case of its own, so a failure names
// its picture. A picture that differs is saved, with a picture of where it
// differs, into the build folder's golden-failures/ for review. To take the
// current drawing as the new reference: scripts/update-goldens (see README).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "screen_walk.h"
#include "support/files.h"

namespace {

struct GoldenShape {
    const char* name;
    int width, height;
};
// How a failing case names its shape.
void PrintTo(const GoldenShape& shape, std::ostream* out) {
    *out << shape.name;
}
const GoldenShape kGoldenShapes[] = {{"9x20", 360, 800}, {"9x16", 360, 640}, {"3x4", 480, 640}};

/// A pixel counts as different when a channel is off by more than this; a
/// picture fails when more than `kDifferentPixels` of its pixels are. One
/// changed digit of the smallest text on the smallest frame changes several
/// times that many; a change in how a library smooths text edges needs only
/// a look and an update.
constexpr int kChannelTolerance = 32;
constexpr long kDifferentPixels = 12;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface loadRgba(const std::string& path) {
    Surface raw(IMG_Load(path.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

const uint8_t* pixelOf(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

bool updating() {
    const char* update = std::getenv("TARVO_UPDATE_GOLDENS");
    return update != nullptr && std::string(update) == "1";
}

/// A text on one line: line breaks, quotes and backslashes escaped.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

/// What is on screen as text, a line per visible node in drawing order:
/// kind, tag, text or picture, and box in design units to 1/100.
std::string describe(const std::vector<engine::NodeRecord>& records) {
    std::ostringstream out;
    for (const engine::NodeRecord& r : records) {
        char box[96];
        std::snprintf(box, sizeof box, "[%.2f %.2f %.2f %.2f]", r.box.minX(), r.box.minY(), r.box.maxX(), r.box.maxY());
        out << r.description.type << " tag " << r.tag << " " << box;
        if (r.description.hasText) out << " text \"" << oneLine(r.description.text) << "\"";
        if (r.description.hasImage) out << " image " << r.description.image;
        out << "\n";
    }
    return out.str();
}

using GoldenCase = std::tuple<GoldenShape, std::string>;

class GoldenScreens : public ScreenWalk, public ::testing::WithParamInterface<GoldenCase> {
public:
    static const std::vector<std::string>& screens() { return screenNames(); }

protected:
    void walkToMyScreen() {
        const GoldenShape& shape = std::get<0>(GetParam());
        const std::string& screen = std::get<1>(GetParam());
        bool reached = false;
        walk(shape.width, shape.height, [&](const std::string& at) {
            if (at != screen) return;
            reached = true;
            checkNodes(shape, screen);
            checkPicture(shape, screen);
        });
        EXPECT_TRUE(reached) << "the walk never showed " << screen;
    }

    static std::filesystem::path referenceOf(const GoldenShape& shape, const std::string& file) {
        return std::filesystem::path(TARVO_GOLDEN_DIR) / shape.name / file;
    }
    static std::filesystem::path failuresOf(const GoldenShape& shape) {
        return std::filesystem::path(TARVO_GOLDEN_FAILURES) / shape.name;
    }

    void checkNodes(const GoldenShape& shape, const std::string& screen) {
        namespace fs = std::filesystem;
        const std::string now = describe(dumpScreen());
        const fs::path reference = referenceOf(shape, screen + ".nodes");
        if (updating()) {
            fs::create_directories(reference.parent_path());
            std::ofstream(reference, std::ios::binary) << now;
            return;
        }
        if (!fs::exists(reference)) {
            ADD_FAILURE() << "no reference " << reference << " (make it with scripts/update-goldens)";
            return;
        }
        const std::string want = test_support::readFile(reference.string());
        if (want == now) return;
        fs::create_directories(failuresOf(shape));
        std::ofstream(failuresOf(shape) / (screen + ".nodes"), std::ios::binary) << now;
        // The first line that differs says most.
        std::istringstream a(want), b(now);
        std::string lineA, lineB;
        int line = 1;
        while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) ++line;
        ADD_FAILURE() << reference.string() << " differs from what shows, first at line " << line
                      << ":\n  want: " << lineA << "\n  got:  " << lineB
                      << "\n(all of it: " << failuresOf(shape).string() << "/" << screen << ".nodes)";
    }

    void checkPicture(const GoldenShape& shape, const std::string& screen) {
        namespace fs = std::filesystem;
        const fs::path reference = referenceOf(shape, screen + ".png");
        const std::string shot = dataDir() + "/" + shape.name + "-" + screen + ".png";
        ASSERT_TRUE(screenshot(shot));
        if (updating()) {
            fs::create_directories(reference.parent_path());
            fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
            return;
        }
        Surface want = loadRgba(reference.string());
        Surface got = loadRgba(shot);
        ASSERT_TRUE(got);
        if (!want) {
            ADD_FAILURE() << "no reference picture " << reference << " (make it with scripts/update-goldens)";
            return;
        }
        ASSERT_EQ(want->w, got->w) << reference;
        ASSERT_EQ(want->h, got->h) << reference;

        // The difference picture: the reference faded, different pixels red.
        Surface diff(SDL_CreateRGBSurfaceWithFormat(0, got->w, got->h, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(diff);
        long different = 0;
        for (int y = 0; y < got->h; ++y) {
            for (int x = 0; x < got->w; ++x) {
                const uint8_t* a = pixelOf(want.get(), x, y);
                const uint8_t* b = pixelOf(got.get(), x, y);
                bool differs = false;
                for (int c = 0; c < 3; ++c) differs = differs || std::abs(a[c] - b[c]) > kChannelTolerance;
                if (differs) ++different;
                auto* out = static_cast<uint8_t*>(diff->pixels) + y * diff->pitch + x * 4;
                const uint8_t grey = static_cast<uint8_t>(160 + (a[0] + a[1] + a[2]) / 12);
                out[0] = differs ? 255 : grey;
                out[1] = differs ? 0 : grey;
                out[2] = differs ? 0 : grey;
                out[3] = 255;
            }
        }
        if (different <= kDifferentPixels) return;
        const fs::path failures = failuresOf(shape);
        fs::create_directories(failures);
        fs::copy_file(shot, failures / (screen + ".png"), fs::copy_options::overwrite_existing);
        IMG_SavePNG(diff.get(), (failures / (screen + "-diff.png")).c_str());
        ADD_FAILURE() << reference.string() << ": " << different << " pixels differ (at most " << kDifferentPixels
                      << " may); see " << failures.string() << "/" << screen << ".png and " << screen << "-diff.png";
    }
};

TEST_P(GoldenScreens, LooksAsItsReference) {
    walkToMyScreen();
}

std::vector<GoldenCase> everyShapeAndScreen() {
    std::vector<GoldenCase> cases;
    for (const GoldenShape& shape : kGoldenShapes) {
        for (const std::string& screen : GoldenScreens::screens()) cases.emplace_back(shape, screen);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Every, GoldenScreens, ::testing::ValuesIn(everyShapeAndScreen()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

}  // namespace
