// The engine's one source of random numbers: seedable, so a seeded run and
// its input replay exactly, on every platform. Main thread only (one
// generator per engine).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : generator_(seed) {}
    void seed(uint32_t seed) { generator_.seed(seed); }
    /// Uniform integer in [low, high], both included.
    int nextInt(int low, int high);
    /// Uniform float in [low, high].
    float nextFloat(float low, float high);

private:
    uint32_t next32() { return static_cast<uint32_t>(generator_()); }
    /// Uniform in [0, range), range > 0.
    uint32_t nextBelow(uint32_t range);

    std::mt19937 generator_;
};

}  // namespace engine
