#include "engine/core/random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

// The standard fixes mt19937's output but not what its distributions make of
// it, so two standard libraries play different rounds from one seed. These
// two mappings are ours, and give the same numbers on every platform.

uint32_t Random::nextBelow(uint32_t range) {
    // Multiply-and-shift with rejection: exact, and one draw nearly always.
    uint64_t product = uint64_t(next32()) * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t(next32()) * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int Random::nextInt(int low, int high) {
    if (low > high) std::swap(low, high);
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low));
    if (span == 0xffffffffu) return static_cast<int>(int64_t(low) + next32());
    return static_cast<int>(int64_t(low) + nextBelow(static_cast<uint32_t>(span + 1)));
}

float Random::nextFloat(float low, float high) {
    if (low > high) std::swap(low, high);
    // One 32-bit draw scaled into [0, 1); the largest draws round up to 1 in
    // float, so they are kept just below it.
    float u = static_cast<float>(next32()) / 4294967296.0f;
    if (u >= 1.0f) u = std::nextafter(1.0f, 0.0f);
    // Rounding can step a hair outside the range; the range is closed.
    return std::clamp(low + (high - low) * u, low, high);
}

}  // namespace engine
