// The engine's one source of random numbers: seedable, so a seeded run and
// its input replay exactly. Main thread only: the engine owns the one
// generator and it has no lock.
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
    std::mt19937 generator_;
};

}  // namespace engine
