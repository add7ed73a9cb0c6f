// Shared helpers of the engine core tests: a temporary folder that cleans up
// after itself, and a headless engine with one running scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ref_counted.h"
#include "engine/scene.h"

namespace core_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-core-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made != nullptr ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Seeded, memory-only settings, quiet log.
inline engine::EngineConfig headlessConfig() {
    engine::setLogThreshold(engine::LogLevel::Error);
    engine::EngineConfig c;
    c.seed = 7;
    return c;
}

/// A headless engine running an empty scene.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine_(headlessConfig()) {
        scene_ = engine::Scene::create();
        engine_.runWithScene(scene_);
    }
    ~EngineTest() override { engine::AutoreleasePool::drain(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.stepFrame();
    }
    /// The index of the frame the next stepFrame() works on.
    int64_t frame() const { return static_cast<int64_t>(engine_.getFrameIndex()); }

    engine::Engine engine_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace core_test
