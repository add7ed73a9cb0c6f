// Scene roots, layers and the fade transition between two scenes.
// Main thread only.
#pragma once

#include "engine/core/node.h"

namespace engine {

/// The root of what is on screen. Its content size is the window size.
class Scene : public Node {
public:
    static Scene* create() { return engine::create<Scene>(); }
    bool init() override;
    void describe(NodeDescription& out) const override { out.type = "Scene"; }
};

/// A full-window container node; scene layers derive from it.
class Layer : public Node {
public:
    static Layer* create() { return engine::create<Layer>(); }
    bool init() override;
    void describe(NodeDescription& out) const override { out.type = "Layer"; }
};

/// Fades the outgoing scene to a colour over the first half of the duration,
/// switches at the middle (the old scene exits, the new one enters) and fades
/// the new scene in over the second half. While it runs it is the running
/// scene; when it ends the new scene's entering transition has finished.
class FadeTransition : public Scene {
public:
    static FadeTransition* create(float duration, Scene* in, Scene* out, Color3B colour) {
        return engine::create<FadeTransition>(duration, in, out, colour);
    }
    using Scene::init;
    bool init(float duration, Scene* in, Scene* out, Color3B colour);
    ~FadeTransition() override;

    /// Advances the fade; returns true once it has ended.
    bool advance(float dt);
    /// Runs the rest of the fade at once.
    void finishNow();
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    /// True once the middle has passed: the old scene has exited and the new
    /// one has entered.
    bool hasSwitched() const { return switched_; }
    float getDuration() const { return duration_; }

    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity, bool parentCascades) override;

private:
    void switchScenes();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    Color3B colour_;
    float duration_ = 0.0f;
    double elapsed_ = 0.0;
    bool switched_ = false;
    bool ended_ = false;
};

}  // namespace engine
