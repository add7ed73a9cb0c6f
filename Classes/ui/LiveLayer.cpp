#include "ui/LiveLayer.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

LiveLayer* runningLiveLayer() {
    engine::Engine* engine = engine::Engine::instance();
    if (engine == nullptr || engine->getRunningScene() == nullptr) return nullptr;
    return dynamic_cast<LiveLayer*>(engine->getRunningScene()->getChildByTag(kLayerAllTag));
}
