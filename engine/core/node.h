// The scene-graph node: transform, look, children, life-cycle, actions and
// timers. Every on-screen thing derives from it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Action;
class ActionManager;
class InputDispatcher;
class Renderer;
class Scheduler;

/// Tag of a node or action that has not been given one.
constexpr int kNoTag = -1;

/// What a dump of the scene says about a node beyond its place: its kind,
/// and the text of a label or the picture of a sprite.
struct NodeDescription {
    std::string type = "Node";
    bool hasText = false;
    std::string text;
    bool hasImage = false;
    std::string image;
};

class Node : public RefCounted {
public:
    static Node* create() { return engine::create<Node>(); }
    /// Binds the node to the engine's main scheduler and action manager.
    virtual bool init();

    // --- transform -------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    /// Normalised: (0, 0) bottom left, (0.5, 0.5) centre of the content.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees; positive turns clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Mirrors what the node draws left to right; the transform and the
    /// bounding box are unaffected.
    virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    /// The content rectangle through the node-to-parent transform,
    /// axis-aligned, in the parent's space.
    Rect getBoundingBox() const;
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    /// A point in world (scene) space expressed in this node's space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    /// This step's changes to the transform are a jump, not movement (a
    /// wrap at the screen's edge, say): pictures drawn between this step
    /// and the one before show the node at its new place at once, not on
    /// its way there. A node made or added to a parent, or a hidden node
    /// shown again, is treated so without being asked.
    void markJump();

    // --- look --------------------------------------------------------------
    virtual void setVisible(bool v) {
        if (v && !visible_) markJump();
        visible_ = v;
    }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    /// When on, this node's displayed opacity multiplies into its children's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Opacity after cascading from the ancestors that cascade.
    uint8_t getDisplayedOpacity() const;

    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- identity ------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- children ------------------------------------------------------------
    /// The parent keeps a reference on the child until it is removed.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes the child; with `cleanup` its actions and timers (and those of
    /// its descendants) are stopped as well.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Children in drawing order: by z-order, then by insertion.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    /// Room for `count` children, for a node that knows how many it will
    /// hold at most: adding them then allocates nothing.
    void reserveChildren(size_t count) { children_.reserve(count); }
    Node* getParent() const { return parent_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    /// Fills in what kind of node this is; subclasses that draw something
    /// of their own say what.
    virtual void describe(NodeDescription& out) const { (void)out; }

    // --- life-cycle ----------------------------------------------------------
    // The engine calls these as a scene enters and leaves the screen; an
    // override must call the base version. Children follow their parent.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops every action and timer of this node and its descendants.
    virtual void cleanup();
    /// True between onEnter and onExit: the node is part of the scene on
    /// screen. Its actions and timers run only then, and input listeners of
    /// nodes that are not in the scene are skipped.
    bool isInScene() const { return inScene_; }

    // --- actions -------------------------------------------------------------
    /// Starts `action` on this node through its action manager, which keeps
    /// a reference until the action finishes or is stopped. Returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    /// Stops the first running action with this tag.
    void stopActionByTag(int tag);
    /// Stops every running action with this tag.
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    /// The action manager that runs this node's actions. Replacing it moves
    /// no running action; set it before running any.
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return actionManager_; }

    // --- timers ----------------------------------------------------------------
    /// Per-frame hook: calls update(dt) every frame at priority 0 while the
    /// node is in the scene.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    /// Calls `callback` every `interval` seconds (0: every frame) under `key`.
    /// Scheduling an existing key changes its interval and keeps its callback.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    /// Calls `callback` once, `delay` seconds from now, under `key`.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Removes every keyed callback and the per-frame hook.
    void unscheduleAllCallbacks();

    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return scheduler_; }

    // --- drawing ---------------------------------------------------------------
    /// Draws this node and its children: children below z 0, the node,
    /// then the others. Invisible nodes draw nothing, children included.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity, bool parentCascades);
    /// Draws the node itself with `toWorld` mapping content space to world.
    virtual void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity);

    /// Used by the input dispatcher to forget a node's listeners when the
    /// node is destroyed.
    void setInputDispatcher(InputDispatcher* dispatcher) { inputDispatcher_ = dispatcher; }
    InputDispatcher* getInputDispatcher() const { return inputDispatcher_; }

protected:
    Node();
    ~Node() override;

private:
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    void insertChild(Node* child, int z);
    void noteTransformChange();
    Affine drawnTransform() const;
    void sortChildrenIfNeeded() const;
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool flippedX_ = false;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int tag_ = kNoTag;
    std::string name_;
    int zOrder_ = 0;
    unsigned arrival_ = 0;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    unsigned nextArrival_ = 0;
    bool inScene_ = false;

    bool transitionFinished_ = false;  // onEnterTransitionDidFinish seen since onEnter

    mutable Affine transform_;
    mutable bool transformDirty_ = true;

    // The transform as it was before the step that last changed it, so a
    // picture drawn between that step and the one before can be blended.
    struct Placement {
        Vec2 position;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float rotation = 0.0f;
    };
    Placement before_;
    uint64_t changedIn_ = UINT64_MAX;  // the step; none yet
    bool jumped_ = false;              // that step's change was a jump

    Scheduler* scheduler_ = nullptr;          // retained
    ActionManager* actionManager_ = nullptr;  // retained
    InputDispatcher* inputDispatcher_ = nullptr;
};

}  // namespace engine
