// Shared helpers of the engine core tests: a temporary folder that cleans up
// after itself, and a headless engine with one running scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref_counted.h"
#include "engine/core/scene.h"
#include "support/temp_dir.h"

namespace core_test {

/// A temporary folder, removed after the test.
class TempDir : public test_support::TempDir {
public:
    TempDir() : test_support::TempDir("tarvo-core") {}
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
