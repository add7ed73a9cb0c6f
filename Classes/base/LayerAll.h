// The base of every scene layer: when input reaches the layer, the moment it
// becomes live and the moment it stops, its menu and button group, the start
// of the remote advertising chain, and the hooks through which advertising
// and sharing results reach whichever layer runs. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "base/AdTypes.h"
#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"
#include "engine/network/downloader.h"
#include "ui/LiveLayer.h"

class CustomButonManager;

/// Tagged kLayerAllTag, so that other code finds the running layer as the
/// running scene's child with that tag.
class LayerAll : public engine::Layer, public LiveLayer {
public:
    /// Tags the layer, builds its menu and button group, then calls
    /// getDefaultVariable and initAllObject. Subclass factories call it
    /// through engine::create.
    bool init() override;
    ~LayerAll() override;

    void onEnter() override;
    /// The layer becomes live: registers its key and touch listeners, enables
    /// the menu and buttons, calls customTransitionDidFinish, switches on the
    /// per-frame callback and starts the advertising chain.
    void onEnterTransitionDidFinish() override;

    // Input as the layer's listeners deliver it.
    virtual bool onTouchBegan(engine::Touch& touch);
    virtual void onTouchMoved(engine::Touch& touch);
    virtual void onTouchEnded(engine::Touch& touch);
    virtual void onTouchCancelled(engine::Touch& touch);
    virtual void onKeyPressed(engine::KeyCode key);
    virtual void onKeyReleased(engine::KeyCode key);

    // --- hooks for the subclasses ------------------------------------------
    /// End of the entering-transition step, before the advertising chain.
    virtual void customTransitionDidFinish() {}
    /// The back key was released after the entering transition finished.
    virtual void BackButtonClick() = 0;
    virtual void onKey_Pressed(engine::KeyCode key) { (void)key; }
    virtual void onKey_Released(engine::KeyCode key) { (void)key; }
    /// Returning true claims the touch for the layer.
    virtual bool doTouchBegan(engine::Vec2 location) {
        (void)location;
        return true;
    }
    virtual void doTouchMoved(engine::Touch& touch) { (void)touch; }
    virtual void doTouchEnded(engine::Vec2 location) { (void)location; }
    virtual void doTouchCancelled(engine::Vec2 location) { doTouchEnded(location); }
    /// Reset the subclass's members; runs during init, before initAllObject.
    virtual void getDefaultVariable() {}
    /// Build the subclass's nodes; runs during init.
    virtual void initAllObject() {}
    /// Runs once when the layer leaves through prepareForChangeScene.
    virtual void releaseGame() {}
    virtual void update_IAP(std::string result) { (void)result; }
    virtual void update_SignIn_FB() {}
    virtual void update_FB() {}
    virtual void update_Rate() {}
    virtual void update_OfferWall_Init_Success(AD_TYPE type) { (void)type; }
    virtual void update_AwardedVideo_Init_Status(AD_TYPE type, bool available) {
        (void)type;
        (void)available;
    }
    virtual void update_Interstitial_Init_Status(AD_TYPE type, bool available) {
        (void)type;
        (void)available;
    }
    /// An offer wall credited `amount` coins (already added to the balance).
    virtual void update_OfferWall_Reward(AD_TYPE type, int amount) {
        (void)type;
        (void)amount;
    }
    /// A rewarded video was completed (the reward is already added).
    virtual void update_AwardedVideo_Reward(AD_TYPE type, int amount) {
        (void)type;
        (void)amount;
    }
    virtual void update_Interstitial_Reward(AD_TYPE type) { (void)type; }
    /// The application came back to the foreground while this layer runs.
    virtual void applicationReturned() {}

    // --- life and scene changes --------------------------------------------
    /// True from the end of the entering transition until a change begins.
    bool isRunning() const override { return running; }
    /// Lets touches and key presses through to the hooks, or not. The back
    /// key's release works either way.
    void enableTouch(bool value) { canTouch = value; }
    /// Stops the layer taking input: not live, menu and buttons disabled, its
    /// own listeners removed, its download abandoned (callbacks never run),
    /// unused textures dropped.
    void prepareForPushPopScene();
    /// Once per live period: prepareForPushPopScene, then releaseGame.
    void prepareForChangeScene();
    /// prepareForChangeScene, then replaces the running scene with `scene`
    /// through a fade via `colour` lasting `duration` seconds in all.
    void replaceScene_Fade(engine::Scene* scene, engine::Color3B colour, float duration);
    /// A window-sized rectangle of `colour` behind every child; made on the
    /// first call, recoloured on later ones.
    void setBackGroundColor(engine::Color3B colour);

    // --- remote advertising chain (base/LayerAll_AdChain.cpp) -----------------
    /// Starts the chain unless it is done for this run.
    void check_For_Ad_Configure();
    /// Second step: the advertising file.
    void check_For_Ad();
    /// The completion of both downloads: `url` tells which file arrived.
    void update_Download(std::string url, bool isSuccess);

    // Read-only views for other code and tests.
    bool getCanTouch() const { return canTouch; }
    bool getTransitionFinished() const { return transitionFinished; }
    engine::Menu* getMenu() const { return menu; }
    CustomButonManager* getButtonManager() const { return buttonManager; }
    engine::Sprite* getBackGround() const { return backGround; }

protected:
    LayerAll() = default;

    engine::Sprite* backGround = nullptr;  // child, or null until setBackGroundColor
    bool canTouch = false;
    bool transitionFinished = false;
    bool running = false;
    engine::Menu* menu = nullptr;                 // child at z 100
    CustomButonManager* buttonManager = nullptr;  // child at z 100
    std::unique_ptr<engine::Downloader> adDownloader;

private:
    void registerListeners();

    engine::ListenerId keyListenerId = 0;  // 0: none registered
    engine::ListenerId touchListenerId = 0;
};

/// The running layer (the running scene's child tagged 9999), or null.
LayerAll* runningLayerAll();
