// Frame animation: a list of sprite frames shown one after the other.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/actions.h"

namespace engine {

class Sprite;
class SpriteFrame;

class Animation : public RefCounted {
public:
    static Animation* create() { return engine::create<Animation>(); }
    bool init() { return true; }
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    /// Room for `count` frames, so that adding them grows nothing.
    void reserveFrames(int count) { frames_.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    /// Whether the sprite goes back to the frame it showed before when the
    /// animation ends or is stopped.
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delay_ = 0.0f;
    bool restore_ = false;
};

/// Runs an animation on a Sprite: frame i shows during [i*delay, (i+1)*delay).
/// On any other node, or with no frames, it only takes its time.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation) { return engine::create<Animate>(animation); }
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;
    SpriteFrame* original_ = nullptr;  // retained while running
    Sprite* sprite_ = nullptr;         // the target as a sprite (null: not one), found once a start
    int shown_ = -1;
};

}  // namespace engine
