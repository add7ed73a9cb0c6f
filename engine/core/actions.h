// Actions change a node over time. Each is a small object with a duration;
// the action manager steps it with the frame time and stops it once done.
// Every action carries an integer tag so a caller can find or replace it.
// Main thread only, like the nodes they change.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Action : public RefCounted {
public:
    /// Binds the action to `target` and resets its progress. Called by the
    /// action manager (and by composite actions for their parts).
    virtual void startWithTarget(Node* target);
    /// Advances by `dt` seconds and returns the part of `dt` left over after
    /// the action finished (0 while it still runs), so sequences carry it on.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called once when the action finishes or is stopped.
    virtual void stop();
    /// A fresh, unstarted copy (autoreleased), tag included.
    virtual Action* clone() const = 0;
    /// Total length in seconds; negative for actions that never end.
    virtual float getDuration() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    friend class ActionManager;  // clears target_ when the target is destroyed
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = kNoTag;
};

/// An action with a fixed duration; subclasses implement update(t) with t
/// running from 0 to 1. A zero duration completes on its first step.
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return duration_; }
    /// Progress 0..1 applied to the target.
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }

protected:
    bool initDuration(float duration);
    float duration_ = 0.0f;
    double elapsed_ = 0.0;
    bool done_ = false;
};

/// Moves by a displacement, relative to wherever the target is while it
/// runs: a position change made meanwhile carries over.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta) { return engine::create<MoveBy>(duration, delta); }
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    Vec2 delta_;
    Vec2 applied_;
};

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, Vec2 to) { return engine::create<MoveTo>(duration, to); }
    bool init(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    Vec2 to_;
    Vec2 from_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float sx, float sy) { return engine::create<ScaleTo>(duration, sx, sy); }
    static ScaleTo* create(float duration, float s) { return engine::create<ScaleTo>(duration, s, s); }
    bool init(float duration, float sx, float sy);
    /// A new end scale for the next run, so one action serves a node whose
    /// scale changes between runs. Not while it runs.
    void setEndScale(float sx, float sy) {
        endX_ = sx;
        endY_ = sy;
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float endX_ = 1.0f, endY_ = 1.0f, startX_ = 1.0f, startY_ = 1.0f;
};

/// Turns by an angle in degrees (positive clockwise), relative.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees) { return engine::create<RotateBy>(duration, degrees); }
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    float degrees_ = 0.0f;
    float applied_ = 0.0f;
};

/// Hops along parabolic arcs: `jumps` hops of `height` covering `delta`.
/// Relative like MoveBy; the peak of a single hop is at half the duration.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps) {
        return engine::create<JumpBy>(duration, delta, height, jumps);
    }
    bool init(float duration, Vec2 delta, float height, int jumps);
    /// The move of the next run; one that is running keeps its own.
    void setDelta(Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override;

private:
    Vec2 delta_;
    Vec2 nextDelta_;
    float height_ = 0.0f;
    int jumps_ = 1;
    Vec2 applied_;
};

/// Runs `inner` with its progress eased as t^rate (rate 1 is linear).
class EaseIn : public IntervalAction {
public:
    static EaseIn* create(IntervalAction* inner, float rate) { return engine::create<EaseIn>(inner, rate); }
    bool init(IntervalAction* inner, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;
    ~EaseIn() override;

private:
    IntervalAction* inner_ = nullptr;
    float rate_ = 1.0f;
};

class Delay : public IntervalAction {
public:
    static Delay* create(float duration) { return engine::create<Delay>(duration); }
    bool init(float duration) { return initDuration(duration); }
    void update(float) override {}
    Action* clone() const override;
};

/// Runs its parts one after the other; time left over when one part ends
/// goes to the next, and instant parts run in the same step.
class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions) { return engine::create<Sequence>(std::move(actions)); }
    /// The same from a list in braces; a sequence of up to kInlineParts
    /// parts made this way allocates nothing beyond itself.
    static Sequence* create(std::initializer_list<Action*> actions) { return engine::create<Sequence>(actions); }
    bool init(std::vector<Action*> actions);
    bool init(std::initializer_list<Action*> actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    Action* clone() const override;
    float getDuration() const override;
    ~Sequence() override;

    /// Parts kept inside the sequence itself; longer ones go to a list.
    static constexpr size_t kInlineParts = 4;

private:
    bool take(Action* const* parts, size_t count);
    Action* part(size_t i) const { return count_ <= kInlineParts ? inline_[i] : more_[i]; }

    Action* inline_[kInlineParts] = {};
    std::vector<Action*> more_;  // the parts, when there are more than kInlineParts
    size_t count_ = 0;
    size_t index_ = 0;
    bool currentStarted_ = false;
};

/// Restarts `inner` each time it ends, for ever; leftover time carries over.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner) { return engine::create<RepeatForever>(inner); }
    bool init(Action* inner);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    Action* clone() const override;
    float getDuration() const override { return -1.0f; }
    Action* getInner() const { return inner_; }
    ~RepeatForever() override;

private:
    Action* inner_ = nullptr;
};

/// Base of actions that do their work in their first step.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float getDuration() const override { return 0.0f; }
    virtual void execute() = 0;

protected:
    bool done_ = false;
};

class Show : public InstantAction {
public:
    static Show* create() { return engine::create<Show>(); }
    bool init() { return true; }
    void execute() override;
    Action* clone() const override;
};

class Hide : public InstantAction {
public:
    static Hide* create() { return engine::create<Hide>(); }
    bool init() { return true; }
    void execute() override;
    Action* clone() const override;
};

/// Calls a function when stepped. The action stays alive while it runs, so
/// the function may stop it or any other action safely.
class CallBack : public InstantAction {
public:
    static CallBack* create(std::function<void()> fn) { return engine::create<CallBack>(std::move(fn)); }
    bool init(std::function<void()> fn) {
        fn_ = std::move(fn);
        return true;
    }
    void execute() override;
    Action* clone() const override;

private:
    std::function<void()> fn_;
};

}  // namespace engine
