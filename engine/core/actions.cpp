#include "engine/core/actions.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// Frame times are floats summed in double: allow for the rounding so a 1 s
// action at 60 frames a second ends on frame 60, not 61.
constexpr double kTimeSlack = 1e-6;

template <class T>
T* withTag(T* copy, int tag) {
    if (copy != nullptr) copy->setTag(tag);
    return copy;
}

}  // namespace

// --- Action ---------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

// --- IntervalAction ---------------------------------------------------------------

bool IntervalAction::initDuration(float duration) {
    duration_ = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_ || target_ == nullptr) return dt;
    if (duration_ <= 0.0f) {
        done_ = true;
        update(1.0f);
        return dt;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeSlack) {
        done_ = true;
        update(1.0f);
        const double left = elapsed_ - duration_;
        return left > 0.0 ? static_cast<float>(left) : 0.0f;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0f;
}

bool IntervalAction::isDone() const {
    return done_;
}

// --- MoveBy / MoveTo -----------------------------------------------------------------

bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    applied_ = Vec2();
}

void MoveBy::update(float t) {
    if (target_ == nullptr) return;
    // Only the change since the last step is applied, so a position set by
    // someone else meanwhile is kept.
    const Vec2 now = delta_ * t;
    target_->setPosition(target_->getPosition() + (now - applied_));
    applied_ = now;
}

Action* MoveBy::clone() const {
    return withTag(MoveBy::create(duration_, delta_), tag_);
}

bool MoveTo::init(float duration, Vec2 to) {
    to_ = to;
    return initDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target != nullptr ? target->getPosition() : Vec2();
}

void MoveTo::update(float t) {
    if (target_ == nullptr) return;
    target_->setPosition(t >= 1.0f ? to_ : from_ + (to_ - from_) * t);
}

Action* MoveTo::clone() const {
    return withTag(MoveTo::create(duration_, to_), tag_);
}

// --- ScaleTo / RotateBy ----------------------------------------------------------------

bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target != nullptr ? target->getScaleX() : 1.0f;
    startY_ = target != nullptr ? target->getScaleY() : 1.0f;
}

void ScaleTo::update(float t) {
    if (target_ == nullptr) return;
    if (t >= 1.0f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

Action* ScaleTo::clone() const {
    return withTag(ScaleTo::create(duration_, endX_, endY_), tag_);
}

bool RotateBy::init(float duration, float degrees) {
    degrees_ = degrees;
    return initDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    applied_ = 0.0f;
}

void RotateBy::update(float t) {
    if (target_ == nullptr) return;
    const float now = degrees_ * t;
    target_->setRotation(target_->getRotation() + (now - applied_));
    applied_ = now;
}

Action* RotateBy::clone() const {
    return withTag(RotateBy::create(duration_, degrees_), tag_);
}

// --- JumpBy ------------------------------------------------------------------------------

bool JumpBy::init(float duration, Vec2 delta, float height, int jumps) {
    delta_ = nextDelta_ = delta;
    height_ = height;
    jumps_ = jumps > 0 ? jumps : 1;
    return initDuration(duration);
}

void JumpBy::setDelta(Vec2 delta) {
    nextDelta_ = delta;
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    delta_ = nextDelta_;
    applied_ = Vec2();
}

void JumpBy::update(float t) {
    if (target_ == nullptr) return;
    // Each hop is the parabola 4h·f·(1−f) over its share f of the time.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = t >= 1.0f ? 0.0f : height_ * 4.0f * hop * (1.0f - hop);
    const Vec2 now(delta_.x * t, delta_.y * t + lift);
    target_->setPosition(target_->getPosition() + (now - applied_));
    applied_ = now;
}

Action* JumpBy::clone() const {
    return withTag(JumpBy::create(duration_, nextDelta_, height_, jumps_), tag_);
}

// --- EaseIn / Delay ---------------------------------------------------------------------

bool EaseIn::init(IntervalAction* inner, float rate) {
    if (inner == nullptr) return false;
    inner_ = inner;
    inner_->retain();
    rate_ = rate;
    return initDuration(inner->getDuration());
}

EaseIn::~EaseIn() {
    if (inner_ != nullptr) inner_->release();
}

void EaseIn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseIn::update(float t) {
    inner_->update(t >= 1.0f ? 1.0f : std::pow(t, rate_));
}

void EaseIn::stop() {
    inner_->stop();
    IntervalAction::stop();
}

Action* EaseIn::clone() const {
    auto* inner = static_cast<IntervalAction*>(inner_->clone());
    return withTag(EaseIn::create(inner, rate_), tag_);
}

Action* Delay::clone() const {
    return withTag(Delay::create(duration_), tag_);
}

// --- Sequence -------------------------------------------------------------------------------

bool Sequence::init(std::vector<Action*> actions) {
    if (actions.size() > kInlineParts) {
        for (Action* a : actions)
            if (a == nullptr) return take(actions.data(), actions.size());  // refused, logged there
        more_ = std::move(actions);
        return take(more_.data(), more_.size());
    }
    return take(actions.data(), actions.size());
}

bool Sequence::init(std::initializer_list<Action*> actions) {
    if (actions.size() > kInlineParts) return init(std::vector<Action*>(actions));
    return take(actions.begin(), actions.size());
}

bool Sequence::take(Action* const* parts, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (parts[i] == nullptr) {
            log(LogLevel::Warning, "actions", "a sequence with a missing part was not made");
            more_.clear();
            return false;
        }
    }
    if (count <= kInlineParts) {
        for (size_t i = 0; i < count; ++i) inline_[i] = parts[i];
    }
    count_ = count;
    for (size_t i = 0; i < count_; ++i) part(i)->retain();
    return true;
}

Sequence::~Sequence() {
    for (size_t i = 0; i < count_; ++i) part(i)->release();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
}

float Sequence::step(float dt) {
    float left = dt;
    while (index_ < count_) {
        if (target_ == nullptr) return 0.0f;
        Action* current = part(index_);
        if (!currentStarted_) {
            current->startWithTarget(target_);
            currentStarted_ = true;
        }
        left = current->step(left);
        // A call-back in the part may have stopped this sequence.
        if (target_ == nullptr) return 0.0f;
        if (!current->isDone()) return 0.0f;
        current->stop();
        ++index_;
        currentStarted_ = false;
    }
    return left;
}

bool Sequence::isDone() const {
    return index_ >= count_;
}

void Sequence::stop() {
    if (index_ < count_ && currentStarted_) {
        currentStarted_ = false;
        part(index_)->stop();
    }
    Action::stop();
}

Action* Sequence::clone() const {
    if (count_ <= kInlineParts) {
        Action* parts[kInlineParts] = {};
        for (size_t i = 0; i < count_; ++i) parts[i] = part(i)->clone();
        Sequence* copy = engine::create<Sequence>(std::initializer_list<Action*>());
        if (copy != nullptr && !copy->take(parts, count_)) copy = nullptr;
        return withTag(copy, tag_);
    }
    std::vector<Action*> parts;
    parts.reserve(count_);
    for (size_t i = 0; i < count_; ++i) parts.push_back(part(i)->clone());
    return withTag(Sequence::create(std::move(parts)), tag_);
}

float Sequence::getDuration() const {
    float total = 0.0f;
    for (size_t i = 0; i < count_; ++i) {
        const float d = part(i)->getDuration();
        if (d < 0.0f) return -1.0f;
        total += d;
    }
    return total;
}

// --- RepeatForever --------------------------------------------------------------------------

bool RepeatForever::init(Action* inner) {
    if (inner == nullptr) return false;
    inner_ = inner;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_ != nullptr) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    // An inner action that takes no time runs once a step; otherwise left-over
    // time carries into the next round (bounded, in case of tiny durations).
    const bool instant = inner_->getDuration() == 0.0f;
    float left = dt;
    for (int round = 0; round < 1000; ++round) {
        if (target_ == nullptr) return 0.0f;
        left = inner_->step(left);
        if (target_ == nullptr) return 0.0f;
        if (!inner_->isDone()) return 0.0f;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (instant || left <= 0.0f) return 0.0f;
    }
    return 0.0f;
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Action* RepeatForever::clone() const {
    return withTag(RepeatForever::create(inner_->clone()), tag_);
}

// --- instant actions ---------------------------------------------------------------------------

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_ && target_ != nullptr) {
        done_ = true;  // before execute(): it may restart or stop this action
        execute();
    }
    return dt;
}

void Show::execute() {
    if (target_ != nullptr) target_->setVisible(true);
}

Action* Show::clone() const {
    return withTag(Show::create(), tag_);
}

void Hide::execute() {
    if (target_ != nullptr) target_->setVisible(false);
}

Action* Hide::clone() const {
    return withTag(Hide::create(), tag_);
}

void CallBack::execute() {
    if (fn_) fn_();
}

Action* CallBack::clone() const {
    return withTag(CallBack::create(fn_), tag_);
}

}  // namespace engine
