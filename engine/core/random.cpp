#include "engine/core/random.h"

#include <algorithm>
#include <utility>

namespace engine {

int Random::nextInt(int low, int high) {
    if (low > high) std::swap(low, high);
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(generator_);
}

float Random::nextFloat(float low, float high) {
    if (low > high) std::swap(low, high);
    const float u = std::generate_canonical<float, 24>(generator_);
    // Rounding can step a hair outside the range; the range is closed.
    return std::clamp(low + (high - low) * u, low, high);
}

}  // namespace engine
