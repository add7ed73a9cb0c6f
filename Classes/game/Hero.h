// The player's character: stands on the floor of the play band, idles until
// the round starts, then runs without stopping, wraps at the screen edges,
// turns and jumps on taps, collects the coin it touches and dies when a
// shuriken touches it. Main thread only.
#pragma once

#include <string>

#include "engine/core/actions.h"
#include "engine/core/geometry.h"
#include "game/Object_Game.h"

class Hero : public Object_Game {
public:
    /// Action tags on the hero.
    static constexpr int kTagIdle = 0;
    static constexpr int kTagRun = 1;
    static constexpr int kTagJumpMove = 2;
    static constexpr int kTagJumpAnimation = 3;

    /// A new hero (autoreleased), or null.
    static Hero* create() { return engine::create<Hero>(); }
    /// Builds the animations of character `characterIndex` into the sprite
    /// sheet's cache (the sheet loaded), so that a round's hero finds them
    /// made.
    static void prepareAnimations(int characterIndex);

    void getDefaultVariable() override;
    void initAllObject() override {}

    /// Picks the frames of character `characterIndex` ("Char_%02d"), shows the
    /// first idle frame, stands the collision box's bottom on `feet` and
    /// switches on the per-frame hook (wrap and collisions).
    void setup(int characterIndex, engine::Vec2 feet);
    /// The 32 x 100 collision box centred on the position; scale not applied.
    engine::Rect getBodyBox() const;

    /// Idle animation (tag 0), unless it already runs.
    void idle();
    /// Run animation and 5 units a frame along the facing direction.
    void run();
    /// A 0.4 s arc of 200 units in the facing direction; ignored in the air.
    void jump();
    /// Dies once: sound, then the death animation (after landing if in the air).
    void dead();
    /// Turns round at once; an arc in progress keeps its direction.
    void changeDirection();

    /// Wrap at the edges, then coin contact (alive only) and shuriken
    /// contact. The frame time is not used: movement is per frame.
    void update(float dt) override;

    bool getIsDead() const { return isDead; }
    bool getCanJump() const { return canJump; }
    const std::string& getCharFolder() const { return charFolder; }

protected:
    Hero() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    std::string charFolder;
    std::string firstFrame;
    engine::Size bodySize{32.0f, 100.0f};
    std::string idleName;
    int idleFrames = 12;
    std::string runName;
    int runFrames = 8;
    std::string jumpName;
    int jumpFrames = 5;
    std::string dieName;
    int dieFrames = 10;
    bool isDead = false;
    bool canJump = true;

private:
    void land();
    void buildJumpArcs();

    // Built when the character is set up and run again on every stride and
    // jump, so play allocates nothing.
    engine::RefPtr<engine::Action> runAnimation;
    engine::RefPtr<engine::Action> jumpAnimation;
    engine::RefPtr<engine::Action> deathAnimation;
    // One arc for both directions: each jump gives its move the side faced.
    engine::RefPtr<engine::Action> jumpArc;
    engine::JumpBy* jumpMove = nullptr;  // inside jumpArc, which holds it
    void playDeathAnimation();
};
