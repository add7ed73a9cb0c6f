#include "engine/core/node.h"

#include <cmath>

#include "engine/core/action_manager.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/core/scheduler.h"

namespace engine {
namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Cosine and sine of a turn in degrees; quarter turns are exact, so a
// sprite turned by 90 degrees lands on whole pixels.
void turn(float degrees, float& cosR, float& sinR) {
    const double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
    const double d = wrapped < 0.0 ? wrapped + 360.0 : wrapped;
    if (d == 0.0) {
        cosR = 1.0f, sinR = 0.0f;
    } else if (d == 90.0) {
        cosR = 0.0f, sinR = 1.0f;
    } else if (d == 180.0) {
        cosR = -1.0f, sinR = 0.0f;
    } else if (d == 270.0) {
        cosR = 0.0f, sinR = -1.0f;
    } else {
        cosR = static_cast<float>(std::cos(d * kDegreesToRadians));
        sinR = static_cast<float>(std::sin(d * kDegreesToRadians));
    }
}

// Keeps a node alive across a call that may release it (a life-cycle hook
// that removes its own node, for instance).
class Hold {
public:
    explicit Hold(Node* node) : node_(node) { node_->retain(); }
    ~Hold() { node_->release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Node* node_;
};

// The node-to-parent transform: T(position) * R(clockwise) * S(scale) *
// T(-anchor in points).
Affine placeTransform(Vec2 position, float scaleX, float scaleY, float rotation, Vec2 anchorPoints) {
    float cosR = 1.0f;
    float sinR = 0.0f;
    turn(rotation, cosR, sinR);
    Affine t;
    t.a = cosR * scaleX;
    t.b = -sinR * scaleX;
    t.c = sinR * scaleY;
    t.d = cosR * scaleY;
    t.tx = position.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = position.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

float blend(float from, float to, float fraction) {
    return from + (to - from) * fraction;
}

// More than half a turn within one step is not a spin anyone could see:
// a jump of the angle (359 to 0 degrees, say), drawn as it is.
constexpr float kMaxBlendedTurn = 180.0f;

}  // namespace

Node::Node() {
    markJump();
}

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (actionManager_ != nullptr) {
        actionManager_->forgetTarget(this);
        actionManager_->release();
    }
    if (scheduler_ != nullptr) {
        scheduler_->unscheduleAllForTarget(this);
        scheduler_->resumeTarget(this);  // forgets the paused mark
        scheduler_->release();
    }
    if (inputDispatcher_ != nullptr) inputDispatcher_->removeListenersForNode(this);
}

bool Node::init() {
    if (Engine* engine = Engine::instance()) {
        setScheduler(engine->getScheduler());
        setActionManager(engine->getActionManager());
    }
    return true;
}

// --- transform -------------------------------------------------------------------

void Node::noteTransformChange() {
    const Engine* engine = Engine::instance();
    if (engine == nullptr) return;
    const uint64_t step = engine->getFrameIndex();
    if (changedIn_ == step) return;
    changedIn_ = step;
    jumped_ = false;
    before_ = Placement{position_, scaleX_, scaleY_, rotation_};
}

void Node::markJump() {
    noteTransformChange();
    jumped_ = true;
}

void Node::setPosition(Vec2 p) {
    noteTransformChange();
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setScaleX(float s) {
    noteTransformChange();
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    noteTransformChange();
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    noteTransformChange();
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
}

Affine Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    transform_ = placeTransform(position_, scaleX_, scaleY_, rotation_, anchorPoints);
    transformDirty_ = false;
    return transform_;
}

Affine Node::drawnTransform() const {
    const Engine* engine = Engine::instance();
    if (engine == nullptr || jumped_) return nodeToParentTransform();
    const Engine::DrawPhase phase = engine->drawPhase();
    if (phase.fraction >= 1.0f || changedIn_ != phase.step) return nodeToParentTransform();
    const float f = phase.fraction;
    const Vec2 position(blend(before_.position.x, position_.x, f), blend(before_.position.y, position_.y, f));
    const float turned = rotation_ - before_.rotation;
    const float rotation = std::fabs(turned) <= kMaxBlendedTurn ? before_.rotation + turned * f : rotation_;
    const Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    return placeTransform(position, blend(before_.scaleX, scaleX_, f), blend(before_.scaleY, scaleY_, f), rotation,
                          anchorPoints);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

uint8_t Node::getDisplayedOpacity() const {
    if (parent_ == nullptr || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parent_->getDisplayedOpacity() / 255u);
}

// --- children ------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child != nullptr ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child != nullptr) child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child != nullptr) child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (child == nullptr) {
        log(LogLevel::Warning, "node", "addChild(null) ignored");
        return;
    }
    if (child->parent_ != nullptr || child == this) {
        log(LogLevel::Warning, "node", "addChild of a node that already has a parent ignored");
        return;
    }
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        if (p == child) {
            log(LogLevel::Warning, "node", "addChild of an ancestor ignored (it would make a cycle)");
            return;
        }
    }
    child->retain();
    child->markJump();  // it was nowhere on screen before
    child->parent_ = this;
    child->zOrder_ = z;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
    if (inScene_) {
        Hold hold(child);
        child->onEnter();
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    Hold hold(child);
    if (child->inScene_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks above may have changed the list; find the child again.
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i] == child) {
            children_.erase(children_.begin() + static_cast<long>(i));
            child->parent_ = nullptr;
            child->release();
            break;
        }
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i] == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    Hold hold(this);
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Insertion sort: stable, allocation-free and linear on the usual
    // nearly-sorted list.
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* item = children_[i];
        size_t j = i;
        while (j > 0 && (children_[j - 1]->zOrder_ > item->zOrder_ ||
                         (children_[j - 1]->zOrder_ == item->zOrder_ && children_[j - 1]->arrival_ > item->arrival_))) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = item;
    }
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (parent_ != nullptr) parent_->childrenDirty_ = true;
}

// --- life-cycle ---------------------------------------------------------------------------
// Children are walked by index and kept alive across each call: a hook may
// add or remove nodes.

void Node::onEnter() {
    Hold hold(this);
    inScene_ = true;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        Hold holdChild(child);
        if (!child->inScene_) child->onEnter();
    }
    if (scheduler_ != nullptr) scheduler_->resumeTarget(this);
    if (actionManager_ != nullptr) actionManager_->resumeTarget(this);
}

void Node::onEnterTransitionDidFinish() {
    Hold hold(this);
    transitionFinished_ = true;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        Hold holdChild(child);
        child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    Hold hold(this);
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        Hold holdChild(child);
        child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    Hold hold(this);
    if (scheduler_ != nullptr) scheduler_->pauseTarget(this);
    if (actionManager_ != nullptr) actionManager_->pauseTarget(this);
    inScene_ = false;
    transitionFinished_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        Hold holdChild(child);
        if (child->inScene_) child->onExit();
    }
}

void Node::cleanup() {
    Hold hold(this);
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        Hold holdChild(child);
        child->cleanup();
    }
}

// --- actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    if (actionManager_ == nullptr) {
        logOnce("node-no-action-manager", LogLevel::Warning, "node",
                "runAction on a node with no action manager ignored");
        return action;
    }
    actionManager_->addAction(action, this, !inScene_);
    return action;
}

void Node::stopAllActions() {
    if (actionManager_ != nullptr) actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (actionManager_ != nullptr) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionManager_ != nullptr) actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (actionManager_ != nullptr) actionManager_->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_ != nullptr ? actionManager_->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager_ != nullptr ? actionManager_->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == actionManager_) return;
    if (manager != nullptr) manager->retain();
    if (actionManager_ != nullptr) {
        // Actions do not move between managers: the old one stops them.
        actionManager_->removeAllActionsFromTarget(this);
        actionManager_->resumeTarget(this);
        actionManager_->release();
    }
    actionManager_ = manager;
}

// --- timers -------------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (scheduler_ == nullptr) {
        logOnce("node-no-scheduler", LogLevel::Warning, "node", "scheduling on a node with no scheduler ignored");
        return;
    }
    scheduler_->scheduleUpdate(this, 0, !inScene_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (scheduler_ != nullptr) scheduler_->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    if (scheduler_ == nullptr) {
        logOnce("node-no-scheduler", LogLevel::Warning, "node", "scheduling on a node with no scheduler ignored");
        return;
    }
    scheduler_->schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0.0f, !inScene_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    if (scheduler_ == nullptr) {
        logOnce("node-no-scheduler", LogLevel::Warning, "node", "scheduling on a node with no scheduler ignored");
        return;
    }
    scheduler_->schedule(std::move(callback), this, 0.0f, 0, delay, !inScene_, key);
}

void Node::unschedule(const std::string& key) {
    if (scheduler_ != nullptr) scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_ != nullptr && scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (scheduler_ != nullptr) scheduler_->unscheduleAllForTarget(this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    if (scheduler != nullptr) scheduler->retain();
    if (scheduler_ != nullptr) {
        scheduler_->unscheduleAllForTarget(this);
        scheduler_->resumeTarget(this);
        scheduler_->release();
    }
    scheduler_ = scheduler;
}

// --- drawing --------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity, bool parentCascades) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    const Affine toWorld = parentToWorld * drawnTransform();
    const uint8_t displayed =
        parentCascades ? static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parentOpacity / 255u) : opacity_;
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld, displayed, cascadeOpacity_);
    }
    draw(renderer, toWorld, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld, displayed, cascadeOpacity_);
}

void Node::draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) {
    (void)renderer;
    (void)toWorld;
    (void)displayedOpacity;
}

}  // namespace engine
