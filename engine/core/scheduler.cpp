#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

// Float frame times summed in double land a hair off the exact multiple;
// without this slack an interval of 0.6 s would fire a frame late.
constexpr double kTimeSlack = 1e-6;

bool updateBefore(int priorityA, uint64_t orderA, int priorityB, uint64_t orderB) {
    return priorityA != priorityB ? priorityA < priorityB : orderA < orderB;
}

// A screen's callbacks and its nodes (each paused when a scene leaves).
constexpr size_t kUsualCallbacks = 64;
constexpr size_t kUsualPausedTargets = 256;

}  // namespace

void Scheduler::reserveForScreens() {
    updates_.reserve(kUsualCallbacks);
    pendingUpdates_.reserve(kUsualCallbacks);
    timers_.reserve(kUsualCallbacks);
    pendingTimers_.reserve(kUsualCallbacks);
    pausedTargets_.reserve(kUsualPausedTargets);
    buriedUpdates_.reserve(kUsualCallbacks);
    buriedTimers_.reserve(kUsualCallbacks);
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> callback) {
    if (target == nullptr || !callback) {
        log(LogLevel::Warning, "scheduler", "scheduleUpdate without a target or callback ignored");
        return;
    }
    unscheduleUpdate(target);
    UpdateEntry entry{target, priority, paused || isTargetPaused(target), false, nextOrder_++, std::move(callback)};
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    auto at = std::find_if(updates_.begin(), updates_.end(), [&](const UpdateEntry& e) {
        return updateBefore(entry.priority, entry.order, e.priority, e.order);
    });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            UpdateEntry& e = (*list)[i];
            if (e.target != target || e.removed) continue;
            // The entry may be running right now: it goes after the update.
            e.removed = true;
            needsCompaction_ = true;
            compact();
            return;
        }
    }
}

void Scheduler::schedule(std::function<void(float)> callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (target == nullptr || key.empty()) {
        log(LogLevel::Warning, "scheduler", "schedule without a target or key ignored");
        return;
    }
    const double safeInterval = interval > 0.0f ? interval : 0.0;
    const double safeDelay = delay > 0.0f ? delay : 0.0;
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.removed || t.target != target || t.key != key) continue;
            // Same key again: new timing, same callback, counting afresh.
            t.interval = safeInterval;
            t.delay = safeDelay;
            t.repeat = repeat;
            t.elapsed = 0.0;
            t.timesCalled = 0;
            t.delayDone = safeDelay <= 0.0;
            return;
        }
    }
    if (!callback) {
        log(LogLevel::Warning, "scheduler", "schedule of \"%s\" without a callback ignored", key.c_str());
        return;
    }
    Timer timer{target,
                key,
                std::move(callback),
                safeInterval,
                safeDelay,
                0.0,
                repeat,
                0u,
                paused || isTargetPaused(target),
                false,
                safeDelay <= 0.0};
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            Timer& t = (*list)[i];
            if (t.removed || t.target != target || t.key != key) continue;
            t.removed = true;
            needsCompaction_ = true;
            compact();
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& t : *list) {
            if (!t.removed && t.target == target && t.key == key) return true;
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.removed = true;
        }
    }
    needsCompaction_ = true;
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& e : *list) e.removed = true;
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) t.removed = true;
    }
    needsCompaction_ = true;
    compact();
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target) e.paused = true;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target) e.paused = false;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.paused = false;
        }
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::update(float dt) {
    if (updating_) {
        logOnce("scheduler-reentry", LogLevel::Error, "scheduler",
                "update() called from inside its own update; ignored");
        return;
    }
    // A callback may drop the last reference to this scheduler (a node's
    // private time base going away with its node): finish the update first.
    retain();
    updating_ = true;
    const float scaled = dt * timeScale_;

    // Entries are addressed by index: additions go to the pending lists, so
    // the vectors do not move while callbacks run.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        if (e.removed || e.paused) continue;
        e.callback(scaled);
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.paused) continue;
        t.elapsed += scaled;
        const double due = t.delayDone ? t.interval : t.delay;
        if (t.elapsed < due - kTimeSlack) continue;
        const float sinceLast = static_cast<float>(t.elapsed);
        t.elapsed = due > 0.0 ? t.elapsed - due : 0.0;
        t.delayDone = true;
        ++t.timesCalled;
        // Counted before the call, so a callback that re-schedules its own
        // key starts a fresh count that this update does not undo.
        if (t.repeat != kRepeatForever && t.timesCalled > t.repeat) {
            t.removed = true;
            needsCompaction_ = true;
        }
        t.callback(sinceLast);
    }

    updating_ = false;
    if (needsCompaction_ || !pendingUpdates_.empty() || !pendingTimers_.empty()) compact();
    release();
}

namespace {

// Moves the removed entries of `list` to `grave`, keeping the others in order.
template <class T>
void sweep(std::vector<T>& list, std::vector<T>& grave) {
    // A list that goes whole (a scheduler torn down with its owner) becomes
    // the grave as it is, without a new block for the grave.
    if (grave.empty() && std::all_of(list.begin(), list.end(), [](const T& e) { return e.removed; })) {
        grave.swap(list);
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].removed) continue;
        if (kept != i) std::swap(list[kept], list[i]);
        ++kept;
    }
    for (size_t i = kept; i < list.size(); ++i) grave.push_back(std::move(list[i]));
    list.erase(list.begin() + static_cast<long>(kept), list.end());
}

}  // namespace

void Scheduler::compact() {
    if (updating_ || compacting_) return;
    compacting_ = true;
    if (needsCompaction_) {
        sweep(updates_, buriedUpdates_);
        sweep(timers_, buriedTimers_);
        needsCompaction_ = false;
    }
    for (UpdateEntry& entry : pendingUpdates_) {
        if (entry.removed) {
            buriedUpdates_.push_back(std::move(entry));
            continue;
        }
        auto at = std::find_if(updates_.begin(), updates_.end(), [&](const UpdateEntry& e) {
            return updateBefore(entry.priority, entry.order, e.priority, e.order);
        });
        updates_.insert(at, std::move(entry));
    }
    pendingUpdates_.clear();
    for (Timer& timer : pendingTimers_) {
        (timer.removed ? buriedTimers_ : timers_).push_back(std::move(timer));
    }
    pendingTimers_.clear();
    compacting_ = false;
    buryRemoved();
}

void Scheduler::buryRemoved() {
    // One at a time off the back: a destructor that schedules or unschedules
    // finds every list in order, and whatever it removes joins the queue.
    while (!buriedUpdates_.empty()) {
        UpdateEntry dead = std::move(buriedUpdates_.back());
        buriedUpdates_.pop_back();
    }
    while (!buriedTimers_.empty()) {
        Timer dead = std::move(buriedTimers_.back());
        buriedTimers_.pop_back();
    }
}

}  // namespace engine
