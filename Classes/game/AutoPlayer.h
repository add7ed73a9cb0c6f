// A player that plays by itself, for soaks, demos and profiling. Each frame
// it looks at the screen the way a player would: on the menu it taps Play; on
// the ready screen it taps to start; in a round it watches the hero and the
// shurikens, jumps over one it sees coming (after a reaction time of its own)
// and now and then turns; after a game over it taps Retry. Its taps go
// through the same touch path as a player's. It is deterministic under its
// seed (and the engine's), and far from perfect: rounds end.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/random.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine
class Scene_MainGame;

class AutoPlayer {
public:
    explicit AutoPlayer(uint32_t seed);

    /// Looks at the running scene and queues this frame's touches. Call once
    /// before each frame the engine steps.
    void update(engine::Engine& engine);

    /// Rounds that reached their game over while this player watched.
    int roundsPlayed() const { return rounds; }

    /// A shuriken as the player sees it: where it is, its half size and velocity.
    struct Star {
        float x, y, halfWidth, halfHeight, vx, vy;
    };

private:
    void playRound(engine::Engine& engine, Scene_MainGame& game);
    void tap(engine::Engine& engine, engine::Vec2 where);
    bool tapNode(engine::Engine& engine, const engine::Node* node);

    engine::Random random;  // the engine's own mapping: the same choices on every platform
    int rounds = 0;
    const Scene_MainGame* countedLayer = nullptr;  // the layer whose game over was counted
    int nextTouchId = 1;
    int pendingUp = 0;  // a touch that ends in the next frame, or 0
    float pendingX = 0.0f, pendingY = 0.0f;
    int quietFrames = 0;      // no new tap before this many frames passed
    int reactionLeft = -1;    // frames until the player reacts to the danger it saw; -1: none seen
    std::vector<Star> stars;  // this frame's shurikens, kept so that looking allocates nothing
};
