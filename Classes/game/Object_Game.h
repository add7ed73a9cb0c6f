// The common base of the moving things of a round (hero, shuriken, coin): a
// sprite with a time base of its own, so one object's actions can run faster
// or slower than the rest of the scene, and the hooks that set an object up,
// reset it and hand it back to a pool. Main thread only.
#pragma once

#include <cstddef>

#include "engine/core/action_manager.h"
#include "engine/core/scheduler.h"
#include "engine/media/sprite.h"

class Object_Game : public engine::Sprite {
public:
    /// Builds the private scheduler and action manager (advanced every frame
    /// by the engine's main scheduler), then calls getDefaultVariable and
    /// initAllObject. Subclass factories run it through engine::create.
    bool init() override;
    ~Object_Game() override;

    /// Reset the subclass's members; also re-run by changeToDefault.
    virtual void getDefaultVariable() {}
    /// Build the subclass's child nodes; runs once, during init.
    virtual void initAllObject() {}
    /// Drop this object from every list of the scene that refers to it.
    virtual void removeFromAnyArrayRelated() {}
    /// Back to the default look: visible, opaque, upright, scale 1, time
    /// scale 1, centred anchor, then the subclass's own defaults.
    virtual void changeToDefault();
    /// Hand this object to its pool (detached from its parent by then).
    virtual void pushToPool() {}

    /// Time scale of this object's actions only (spins, jumps, animations);
    /// its per-frame hook and keyed callbacks keep the main scheduler's pace.
    void setscheduler_Speed(float factor);
    float getSpeed() const { return speed; }

    /// Retires the object: stops its actions and callbacks, drops it from
    /// the scene's lists, resets its look, then pushToPool.
    void pushBackToPool();

    /// Whether this object's time base is driven by the engine that runs
    /// now (an idle object can outlive the engine it was made for).
    bool isBoundToRunningEngine() const;

    engine::Scheduler* getPrivateScheduler() const { return privateScheduler; }
    engine::ActionManager* getPrivateActionManager() const { return privateActionManager; }

protected:
    Object_Game() = default;

    float speed = 1.0f;
    engine::Scheduler* privateScheduler = nullptr;          // retained
    engine::ActionManager* privateActionManager = nullptr;  // retained

private:
    // The main scheduler the private one is registered on, so the
    // registration is undone on the same one.
    engine::Scheduler* mainScheduler = nullptr;
};
