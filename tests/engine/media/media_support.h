// Shared helpers of the media tests: a temporary folder, a headless runtime
// on the media fixtures with one plain scene, and reading a screenshot back
// as pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/runtime.h"
#include "support/temp_dir.h"

namespace media_test {

/// A temporary folder, removed after the test.
class TempDir : public test_support::TempDir {
public:
    TempDir() : test_support::TempDir("tarvo-media") {}
};

inline std::string fixtures() {
    const char* dir = std::getenv("TARVO_FIXTURES");
    return std::string(dir != nullptr ? dir : "tests/fixtures") + "/media";
}

/// The game's font when the assets have it, else a Debian font.
inline std::string testFont() {
    const char* assets = std::getenv("TARVO_ASSETS");
    if (assets != nullptr) {
        std::string font = std::string(assets) + "/Fonts/ERASDEMI.ttf";
        if (std::filesystem::exists(font)) return font;
    }
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
}

/// The facts of the test app: a 640 x 1136 design, so that one design unit
/// is one pixel of the default headless frame.
inline engine::AppInfo appInfo() {
    engine::AppInfo info;
    info.title = "Media Test";
    info.name = "tarvo-media-test";
    info.fontFile = "Fonts/none.ttf";
    info.designSize = engine::Size(640.0f, 1136.0f);
    info.headlessFrameSize = engine::Size(640.0f, 1136.0f);
    info.windowFrameSize = engine::Size(360.0f, 640.0f);
    return info;
}

/// Runs whatever `makeScene` returns (a plain scene when null).
class SceneApp : public engine::Application {
public:
    engine::AppInfo info() const override {
        engine::AppInfo info = appInfo();
        if (adjustInfo) adjustInfo(info);
        return info;
    }
    std::function<void(engine::AppInfo&)> adjustInfo;  // a game's own facts beside the defaults
    std::function<engine::Scene*()> makeScene;
    int background = 0;
    int foreground = 0;
    int controllersLost = 0;
    int firstFrameShown = 0;
    int64_t frameWhenFirstShown = -1;
    bool applicationDidFinishLaunching() override {
        engine::Scene* scene = makeScene ? makeScene() : nullptr;
        if (scene == nullptr) scene = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    void applicationLostController() override { ++controllersLost; }
    void applicationDidShowFirstFrame() override {
        ++firstFrameShown;
        frameWhenFirstShown = static_cast<int64_t>(engine::Engine::instance()->getFrameIndex());
    }
};

/// A picture read back from a PNG, RGBA.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool load(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw == nullptr) return false;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (s == nullptr) return false;
        width = s->w;
        height = s->h;
        rgba.resize(static_cast<size_t>(width * height * 4));
        for (int y = 0; y < height; ++y) {
            std::memcpy(&rgba[static_cast<size_t>(y * width * 4)], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(width * 4));
        }
        SDL_FreeSurface(s);
        return true;
    }
    /// The pixel at (x, y), origin top left; {r, g, b}.
    std::vector<int> at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    /// The pixel under the design point (x, y) when one design unit is one
    /// pixel (a 640 x 1136 frame): design y runs up.
    std::vector<int> atDesign(float x, float y) const {
        return at(static_cast<int>(x), height - 1 - static_cast<int>(y));
    }
};

/// A headless runtime on the media fixtures, in a fresh data folder, with a
/// scene of the test's making.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogThreshold(engine::LogLevel::Error); }
    void TearDown() override { runtime_.reset(); }

    engine::RuntimeOptions defaultOptions() {
        engine::RuntimeOptions o;
        o.headless = true;
        o.dataDir = data_.path();
        o.assetsDir = fixtures();
        o.seed = 7;
        o.noJava = true;
        return o;
    }

    void boot(std::function<engine::Scene*()> makeScene = nullptr) { boot(defaultOptions(), std::move(makeScene)); }
    void boot(const engine::RuntimeOptions& options, std::function<engine::Scene*()> makeScene = nullptr) {
        runtime_ = std::make_unique<engine::Runtime>(options, appInfo());
        app_.makeScene = std::move(makeScene);
        ASSERT_TRUE(runtime_->launch(app_));
        runtime_->engine().trace().captureInMemory(true);
    }

    engine::Engine& engine() { return runtime_->engine(); }
    engine::Scene* scene() { return engine().getRunningScene(); }
    engine::Runtime& runtime() { return *runtime_; }

    /// Takes a screenshot now and reads it back.
    Picture shot() {
        Picture p;
        std::string path = out_.file("shot" + std::to_string(shots_++) + ".png");
        EXPECT_TRUE(runtime_->screenshot(path));
        EXPECT_TRUE(p.load(path));
        return p;
    }

    std::vector<std::string> traceLines(const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& line : engine().trace().lines()) {
            size_t space = line.find(' ');
            if (space != std::string::npos && line.compare(space + 1, kind.size() + 1, kind + " ") == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    TempDir data_;
    TempDir out_;
    SceneApp app_;
    std::unique_ptr<engine::Runtime> runtime_;
    int shots_ = 0;
};

}  // namespace media_test
