// Every screen at three frame shapes (9:20, 9:16, 3:4), drawn at a small
// frame size and compared with the reference pictures in tests/golden. A
// picture that differs is saved, with a picture of where it differs, into
// the build folder's golden-failures/ for review. To take the current
// drawing as the new reference: scripts/update-goldens (see README).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "screen_walk.h"

namespace {

struct GoldenShape {
    const char* name;
    int width, height;
};
const GoldenShape kGoldenShapes[] = {{"9x20", 360, 800}, {"9x16", 360, 640}, {"3x4", 480, 640}};

/// A pixel counts as different when a channel is off by more than this;
/// a picture fails when more than this share of its pixels is different.
/// Small enough that a moved or recoloured control fails, loose enough for
/// a change in how text edges are smoothed to need only a look and an update.
constexpr int kChannelTolerance = 32;
constexpr double kDifferentShare = 0.001;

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

class GoldenScreens : public ScreenWalk {
protected:
    /// Compares what shows now with its reference, or makes it the
    /// reference when updating.
    void check(const GoldenShape& shape, const std::string& screen) {
        namespace fs = std::filesystem;
        const std::string name = std::string(shape.name) + "/" + screen + ".png";
        const fs::path reference = fs::path(TARVO_GOLDEN_DIR) / name;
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
        ASSERT_EQ(want->w, got->w) << name;
        ASSERT_EQ(want->h, got->h) << name;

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
        const long allowed = static_cast<long>(kDifferentShare * got->w * got->h);
        if (different <= allowed) return;
        const fs::path failures = fs::path(TARVO_GOLDEN_FAILURES) / shape.name;
        fs::create_directories(failures);
        fs::copy_file(shot, failures / (screen + ".png"), fs::copy_options::overwrite_existing);
        IMG_SavePNG(diff.get(), (failures / (screen + "-diff.png")).c_str());
        ADD_FAILURE() << name << ": " << different << " pixels differ (at most " << allowed << " may); see "
                      << failures.string() << "/" << screen << ".png and " << screen << "-diff.png";
    }
};

TEST_F(GoldenScreens, EveryScreenLooksAsItsReferencePicture) {
    // Only this run's differences are left for review.
    std::error_code ignored;
    std::filesystem::remove_all(TARVO_GOLDEN_FAILURES, ignored);
    for (const GoldenShape& shape : kGoldenShapes) {
        SCOPED_TRACE(shape.name);
        TearDown();
        SetUp();
        walk(shape.width, shape.height, [&](const std::string& screen) { check(shape, screen); });
    }
}

}  // namespace
