// The hazard: a spinning star that enters just above the play band, drifts
// towards and past the middle of the screen and bounces between the band's
// edges until it leaves sideways, then goes back to the shuriken pool.
// Main thread only.
#pragma once

#include "engine/core/actions.h"
#include "engine/core/geometry.h"
#include "game/Object_Game.h"

class Shuriken : public Object_Game {
public:
    /// A new shuriken (autoreleased), or null.
    static Shuriken* create() { return engine::create<Shuriken>(); }
    ~Shuriken() override;

    void getDefaultVariable() override {}
    /// Makes the two spins.
    void initAllObject() override;
    /// Leaves the active list of the game layer it belongs to (its parent;
    /// the current game layer when it has no game-layer parent).
    void removeFromAnyArrayRelated() override;
    /// Hands itself to the shuriken pool.
    void pushToPool() override;

    /// Starts a shuriken just attached to the scene: picture, place above
    /// the band, rotation, scale, spin, time scale and velocity, all drawn
    /// from the engine's random numbers; then bounces every frame.
    void setup();
    /// A 50 x 50 square times the scale, centred on the position.
    engine::Rect getBodyBox() const;

    /// Returns to the pool once beyond 100 units past either side.
    void update(float dt) override;

    engine::Vec2 getVelocity() const { return velocity; }
    void setVelocity(engine::Vec2 v) { velocity = v; }

protected:
    Shuriken() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    /// Units per frame, set by setup.
    engine::Vec2 velocity;

private:
    void bounce();
    // One spin per direction, made with the shuriken and rerun on every
    // spawn, so a pooled shuriken starts again without allocating.
    engine::RefPtr<engine::RepeatForever> spinLeft;
    engine::RefPtr<engine::RepeatForever> spinRight;
};
