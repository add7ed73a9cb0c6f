#include "base/LayerAll.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/media/texture.h"
#include "ui/BuildHelpers.h"
#include "ui/CustomButton.h"

namespace {
// The layer's class name as the trace shows it ("Scene_MainMenu"), without
// any namespace in front.
std::string className(const LayerAll& layer) {
    // LayerAll is polymorphic, so typeid on the reference yields the subclass's type, not
    // LayerAll.
    const char* mangled = typeid(layer).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    // The name is already copied into the string; __cxa_demangle allocates with malloc, so free is
    // the matching release, and it accepts null after a failed demangling.
    std::free(demangled);
    size_t colons = name.rfind("::");
    // Cuts through the last "::", so "game::Scene_Shop" becomes "Scene_Shop".
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}
}  // namespace

bool LayerAll::init() {
    if (!engine::Layer::init()) return false;
    setTag(kLayerAllTag);
    backGround = nullptr;
    menu = addAMenu(this, 100, engine::Vec2(0.0f, 0.0f), false);
    buttonManager = CustomButonManager::create();
    if (buttonManager != nullptr) addChild(buttonManager, 100);
    getDefaultVariable();
    // The menu and button group exist by now, so both hooks can use them. The two flags are
    // cleared afterwards, so an enableTouch(true) made inside a hook does not last.
    initAllObject();
    running = false;
    canTouch = false;
    return true;
}

LayerAll::~LayerAll() {
    // Abandon any download first: its callbacks refer to this layer.
    adDownloader.reset();
}

void LayerAll::onEnter() {
    engine::Layer::onEnter();
}

void LayerAll::registerListeners() {
    engine::InputDispatcher& input = engine::Engine::instance()->input();
    // A layer that becomes live again without having left keeps one pair;
    // listeners a subclass registered itself stay.
    if (keyListenerId != 0) input.removeListener(keyListenerId);
    if (touchListenerId != 0) input.removeListener(touchListenerId);
    // Cleared before the new listeners are made, so a failed create leaves 0 and not the id of a
    // removed listener.
    keyListenerId = touchListenerId = 0;

    if (engine::KeyListener* keys = engine::KeyListener::create()) {
        keys->onPressed = [this](engine::KeyCode key) { onKeyPressed(key); };
        keys->onReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
        keyListenerId = input.addKeyListener(keys, this);
    }
    if (engine::TouchListener* touches = engine::TouchListener::create()) {
        touches->setSwallowTouches(true);
        touches->onBegan = [this](engine::Touch& touch) { return onTouchBegan(touch); };
        touches->onMoved = [this](engine::Touch& touch) { onTouchMoved(touch); };
        touches->onEnded = [this](engine::Touch& touch) { onTouchEnded(touch); };
        touches->onCancelled = [this](engine::Touch& touch) { onTouchCancelled(touch); };
        touchListenerId = input.addTouchListener(touches, this);
    }
}

void LayerAll::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    registerListeners();
    transitionFinished = true;
    running = true;
    canTouch = true;
    if (menu != nullptr) menu->setEnabled(true);
    if (buttonManager != nullptr) buttonManager->setEnabled(true);

    // The name is worked out only for a trace that is kept.
    engine::Trace& trace = engine::Engine::instance()->trace();
    if (trace.enabled()) trace.write("scene", {className(*this)});

    customTransitionDidFinish();
    scheduleUpdate();
    check_For_Ad_Configure();
}

bool LayerAll::onTouchBegan(engine::Touch& touch) {
    if (!canTouch) return false;
    return doTouchBegan(touch.location);
}

void LayerAll::onTouchMoved(engine::Touch& touch) {
    if (canTouch) doTouchMoved(touch);
}

void LayerAll::onTouchEnded(engine::Touch& touch) {
    if (canTouch) doTouchEnded(touch.location);
}

void LayerAll::onTouchCancelled(engine::Touch& touch) {
    if (canTouch) doTouchCancelled(touch.location);
}

void LayerAll::onKeyPressed(engine::KeyCode key) {
    if (canTouch) onKey_Pressed(key);
}

void LayerAll::onKeyReleased(engine::KeyCode key) {
    // Not gated by canTouch: the back key works while touches are locked.
    if (!transitionFinished) return;
    if (key == engine::KeyCode::Back) {
        BackButtonClick();
    } else {
        onKey_Released(key);
    }
}

void LayerAll::prepareForPushPopScene() {
    running = false;
    canTouch = false;
    if (menu != nullptr) menu->setEnabled(false);
    if (buttonManager != nullptr) buttonManager->setEnabled(false);
    engine::Engine* engine = engine::Engine::instance();
    engine->input().removeListenersForNode(this);
    keyListenerId = touchListenerId = 0;
    // The old downloader goes with its download: its callbacks never run.
    // A download started later makes a downloader of its own.
    adDownloader.reset();
    if (engine->textures() != nullptr) engine->textures()->removeUnusedTextures();
}

void LayerAll::prepareForChangeScene() {
    // prepareForPushPopScene clears running, so a second call ends here and releaseGame is not
    // repeated.
    if (!running) return;
    prepareForPushPopScene();
    releaseGame();
}

void LayerAll::replaceScene_Fade(engine::Scene* scene, engine::Color3B colour, float duration) {
    // Without a scene to go to the layer stays as it is.
    if (scene == nullptr) return;
    prepareForChangeScene();
    engine::Engine::instance()->replaceSceneFade(scene, duration, colour);
}

void LayerAll::setBackGroundColor(engine::Color3B colour) {
    if (backGround == nullptr) {
        backGround = addARectFrame(this, engine::Engine::instance()->getWinSize(), colour, engine::Vec2(0.0f, 0.0f), -1,
                                   0, engine::Vec2(0.0f, 0.0f));
    } else {
        backGround->setColor(colour);
    }
}

LayerAll* runningLayerAll() {
    return dynamic_cast<LayerAll*>(runningLiveLayer());
}
