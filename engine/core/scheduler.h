// Time for everything that moves: per-frame callbacks ordered by priority and
// keyed callbacks that repeat at an interval or run once after a delay.
// A scheduler can itself be driven by another one (a node's private time
// base), and its time scale stretches the time it hands on. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ref_counted.h"

namespace engine {

class Scheduler : public RefCounted {
public:
    static Scheduler* create() { return engine::create<Scheduler>(); }
    bool init() { return true; }
    /// Makes room for the callbacks and paused targets of a busy screen at
    /// once, so that a scene's first change does not grow the lists (the
    /// engine's own scheduler; an object's private one stays small).
    void reserveForScreens();

    /// Priority of the action manager on the main scheduler: before
    /// every other per-frame callback.
    static constexpr int kActionManagerPriority = std::numeric_limits<int>::min();
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    /// Calls `callback(dt)` once a frame for `target`, lower priorities first,
    /// equal priorities in the order they were added. A target has at most
    /// one per-frame callback; adding another replaces it.
    void scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(const void* target);

    /// Calls `callback` under (`target`, `key`): first after `delay` seconds
    /// (or `interval` when delay is 0), then every `interval` seconds, in all
    /// 1 + `repeat` times (kRepeatForever: until removed). An interval of 0
    /// means every frame. Re-scheduling an existing key only changes its
    /// timing. Keyed callbacks run after every per-frame callback.
    void schedule(std::function<void(float)> callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    /// Removes the per-frame callback and every keyed callback of `target`.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    /// A paused target's callbacks keep their state but are not called.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// Multiplies the time every callback of this scheduler receives.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    /// Advances by `dt` seconds (before the time scale). Callbacks may add
    /// and remove callbacks, their own included; callbacks added during an
    /// update first run in the next one.
    void update(float dt);

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        bool paused;
        bool removed;
        uint64_t order;
        std::function<void(float)> callback;
    };
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> callback;
        double interval;
        double delay;
        double elapsed;
        unsigned repeat;  // further calls after the first
        unsigned timesCalled;
        bool paused;
        bool removed;
        bool delayDone;
    };

    void compact();
    /// Destroys removed callbacks only after the lists are consistent again:
    /// a callback's captures may end objects that unschedule themselves.
    void buryRemoved();

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<const void*> pausedTargets_;
    float timeScale_ = 1.0f;
    std::vector<UpdateEntry> buriedUpdates_;
    std::vector<Timer> buriedTimers_;
    bool updating_ = false;
    bool compacting_ = false;
    bool needsCompaction_ = false;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
