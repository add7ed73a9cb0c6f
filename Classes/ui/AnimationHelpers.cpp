#include "ui/AnimationHelpers.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"

std::string animationFrameName(const std::string& baseName, int number) {
    std::string name;
    animationFrameNameInto(name, baseName, number);
    return name;
}

void animationFrameNameInto(std::string& out, const std::string& baseName, int number) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%03d.png", number);
    out.assign(baseName);
    out += suffix;
}

std::string heroFrameFolder(int hero) {
    return engine::format("Char_%02d", hero);
}

engine::Animate* createAnimation3(const std::string& baseName, int count, int first, float delay, bool fromSheet,
                                  bool restoreFirst) {
    engine::Engine* engine = engine::Engine::instance();
    engine::SpriteFrameCache* sheet = engine != nullptr && fromSheet ? engine->spriteFrames() : nullptr;
    // A sheet's animations are kept with its frames: the hero's, built
    // again every round, come ready-made from the second round on.
    const engine::SpriteFrameCache::AnimationShape shape{count, first, delay, restoreFirst};
    if (sheet != nullptr) {
        if (engine::Animation* kept = sheet->getAnimation(baseName, shape)) return engine::Animate::create(kept);
    }

    engine::Animation* animation = engine::Animation::create();
    if (animation == nullptr) return nullptr;
    animation->reserveFrames(count);
    std::string name;  // one buffer for every frame's name
    int found = 0;
    for (int i = 0; i < count; ++i) {
        animationFrameNameInto(name, baseName, first + i);
        engine::SpriteFrame* frame = nullptr;
        if (engine == nullptr) {
            // No engine, no caches: the animation stays empty.
        } else if (fromSheet) {
            if (sheet != nullptr) frame = sheet->getSpriteFrameByName(name);
        } else if (engine->textures() != nullptr) {
            engine::Texture* texture = engine->textures()->addImage(name);
            if (texture != nullptr) frame = engine::SpriteFrame::createWithTexture(texture);
        }
        // A missing frame is a content error; the animation goes on without it.
        if (frame != nullptr) {
            animation->addSpriteFrame(frame);
            ++found;
        }
    }
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(restoreFirst);
    // Only a whole one is kept: frames added later must still be found.
    if (sheet != nullptr && found == count) sheet->addAnimation(animation, baseName, shape);
    return engine::Animate::create(animation);
}

engine::Action* createSheetAnimation(const std::string& baseName, int count, int first, float delay, bool loop) {
    engine::Animate* animate = createAnimation3(baseName, count, first, delay, true, false);
    if (animate == nullptr) return nullptr;
    // An animation that takes no time (no frames found, or no delay) would
    // repeat endlessly within one step; it runs once instead.
    if (loop && animate->getDuration() > 0.0f) return engine::RepeatForever::create(animate);
    return animate;
}

namespace {
void startAnimation(engine::Node* node, int tag, engine::Action* action) {
    action->setTag(tag);
    node->setPosition(std::trunc(node->getPositionX()), std::trunc(node->getPositionY()));
    node->runAction(action);
}
}  // namespace

void doAnimation3Cached(engine::Node* node, int tag, engine::RefPtr<engine::Action>& cache, const std::string& baseName,
                        int count, int first, float delay, bool loop) {
    if (node == nullptr || node->getActionByTag(tag) != nullptr) return;
    if (!cache) cache.reset(createSheetAnimation(baseName, count, first, delay, loop));
    if (cache) startAnimation(node, tag, cache.get());
}

void doAnimation3(engine::Node* node, int tag, const std::string& baseName, int count, int first, float delay,
                  bool loop) {
    if (node == nullptr || node->getActionByTag(tag) != nullptr) return;
    engine::Action* action = createSheetAnimation(baseName, count, first, delay, loop);
    if (action == nullptr) return;
    action->setTag(tag);
    node->setPosition(std::trunc(node->getPositionX()), std::trunc(node->getPositionY()));
    node->runAction(action);
}

void customStopActionByTag(engine::Node* node, int tag) {
    if (node == nullptr || node->getActionByTag(tag) == nullptr) return;
    node->stopAllActionsByTag(tag);
}

void customStopAndRedoAction(engine::Node* node, int tag, engine::Action* action) {
    if (node == nullptr || action == nullptr) return;
    customStopActionByTag(node, tag);
    action->setTag(tag);
    node->runAction(action);
}
