#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace engine {
namespace {

Size windowSize() {
    Engine* engine = Engine::instance();
    return engine != nullptr ? engine->getWinSize() : Size();
}

}  // namespace

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(windowSize());
    return true;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(windowSize());
    return true;
}

bool FadeTransition::init(float duration, Scene* in, Scene* out, Color3B colour) {
    if (in == nullptr || !Scene::init()) return false;
    duration_ = duration > 0.0f ? duration : 0.0f;
    colour_ = colour;
    in_ = in;
    in_->retain();
    out_ = out;
    if (out_ != nullptr) out_->retain();
    return true;
}

FadeTransition::~FadeTransition() {
    if (in_ != nullptr) in_->release();
    if (out_ != nullptr) out_->release();
}

bool FadeTransition::advance(float dt) {
    if (ended_) return true;
    elapsed_ += dt;
    const double half = duration_ * 0.5;
    if (!switched_ && elapsed_ >= half - 1e-6) switchScenes();
    if (elapsed_ >= duration_ - 1e-6) ended_ = true;
    return ended_;
}

void FadeTransition::finishNow() {
    if (!switched_) switchScenes();
    elapsed_ = duration_;
    ended_ = true;
}

void FadeTransition::switchScenes() {
    switched_ = true;
    if (out_ != nullptr) {
        out_->onExit();
        out_->cleanup();
    }
    in_->onEnter();
}

void FadeTransition::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity,
                           bool parentCascades) {
    (void)parentOpacity;
    (void)parentCascades;
    const double half = duration_ * 0.5;
    // Alpha rises to full over the first half and falls back over the second.
    double coverage = 1.0;
    if (half > 0.0) {
        coverage = switched_ ? 1.0 - (elapsed_ - half) / half : elapsed_ / half;
    }
    coverage = std::clamp(coverage, 0.0, 1.0);
    Scene* shown = switched_ ? in_ : out_;
    if (shown != nullptr) shown->visit(renderer, parentToWorld, 255, false);

    const Size win = getContentSize().width > 0.0f ? getContentSize() : in_->getContentSize();
    const Color4B c(colour_, static_cast<uint8_t>(coverage * 255.0 + 0.5));
    QuadVertex quad[4];
    const Vec2 corners[4] = {{0.0f, 0.0f}, {win.width, 0.0f}, {0.0f, win.height}, {win.width, win.height}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = parentToWorld.apply(corners[i]);
        quad[i].color = c;
    }
    renderer.drawQuad(nullptr, quad);
}

}  // namespace engine
