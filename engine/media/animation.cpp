#include "engine/media/animation.h"

#include <cmath>

#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"

namespace engine {

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    frame->retain();
    frames_.push_back(frame);
}

bool Animate::init(Animation* animation) {
    if (animation == nullptr || !initDuration(animation->getDuration())) return false;
    animation->retain();
    animation_ = animation;
    return true;
}

Animate::~Animate() {
    if (original_ != nullptr) original_->release();
    if (animation_ != nullptr) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (original_ != nullptr) {
        original_->release();
        original_ = nullptr;
    }
    shown_ = -1;
    // Found once here rather than on every step, which runs every frame.
    sprite_ = dynamic_cast<Sprite*>(target);
    if (sprite_ != nullptr) {
        original_ = sprite_->getSpriteFrame();
        if (original_ != nullptr) original_->retain();
    }
}

void Animate::update(float t) {
    Sprite* sprite = target_ == sprite_ ? sprite_ : nullptr;
    const auto& frames = animation_->getFrames();
    if (sprite == nullptr || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // Frame i shows during [i*delay, (i+1)*delay); the small allowance keeps
    // a frame boundary reached in float steps on the right side.
    int index = static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-4f));
    if (index >= n) index = n - 1;
    if (index < 0) index = 0;
    if (index != shown_) {
        shown_ = index;
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
    }
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && original_ != nullptr) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_);
    }
    if (original_ != nullptr) {
        original_->release();
        original_ = nullptr;
    }
    IntervalAction::stop();
}

Action* Animate::clone() const {
    Animate* copy = Animate::create(animation_);
    if (copy != nullptr) copy->setTag(getTag());
    return copy;
}

}  // namespace engine
