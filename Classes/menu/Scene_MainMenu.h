// The main menu: title, coin balance, a shuriken with four diamond tiles
// around it and the " Play More Game " line. The tiles form three panels that
// take turns in the same place: the main panel (Play, Store, the selected
// hero, More Gold+), the hero shop and the coin-offer dialog. There are no
// button widgets: doTouchBegan hit-tests the labels and sprites in a fixed
// order. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "base/LayerAll.h"
#include "engine/core/ref_counted.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"

class SpeakerIcon;

class Scene_MainMenu : public LayerAll {
public:
    /// A new scene (autoreleased) holding a new menu layer at z-order 0
    /// under the name "MainMenu"; null if the layer cannot be built.
    static engine::Scene* createScene();
    /// The most recent menu layer, made (and handed to reference counting)
    /// when there is none. The pointer does not own the layer; it is
    /// cleared when that layer is destroyed.
    static Scene_MainMenu* getInstance();
    /// getInstance; used by createScene after it has cleared the pointer.
    static Scene_MainMenu* createWithInstance();
    ~Scene_MainMenu() override;

    // --- LayerAll hooks ------------------------------------------------------
    void getDefaultVariable() override;
    void initAllObject() override;
    /// Starts the music and the banners, and re-requests the banners (and a
    /// SuperSonic interstitial) every 2 s under "banner" while the layer lives.
    void customTransitionDidFinish() override;
    /// Closes the offer dialog or the shop; on the main panel it does nothing.
    void BackButtonClick() override;
    /// False when a control handled the tap, true otherwise.
    bool doTouchBegan(engine::Vec2 point) override;
    void releaseGame() override {}
    /// Both queue the balance refresh as an action: it runs at the layer's
    /// next action step, after the caller has returned.
    void update_OfferWall_Reward(AD_TYPE network, int amount) override;
    void update_AwardedVideo_Reward(AD_TYPE network, int amount) override;
    /// Every frame while live: the nine status lines of the offer dialog,
    /// and the idle count that starts the menu's own round.
    void update(float dt) override;

    // --- the round that plays itself (MenuAttract.cpp) ----------------------
    /// Frames of the main panel left alone before a round plays by itself.
    static constexpr int64_t kAttractIdleFrames = 1800;
    /// One live frame: counts it idle unless the player did something, and
    /// after kAttractIdleFrames plays the player's best run (or, without
    /// one, the self-playing player's), which any input leaves.
    void tickAttract();

    // --- panels -------------------------------------------------------------
    void showMain(bool on);
    /// Also marks bought heroes: centred on their tile, price hidden.
    void showHero(bool on);
    void showGun(bool on);
    /// Shows the stored balance with separators, the coin icon 10 units left of it.
    void refreshUIAfterShowAd();

    // --- hero shop ----------------------------------------------------------
    /// Stores the selection, shows it on the main panel and returns there.
    void setHeroSelect(int hero);
    /// Selects an owned hero, buys a hero the balance covers, or opens the
    /// coin offers when it does not.
    void unlockHero(int hero);
    /// The main panel's preview follows the stored selection.
    void updateHero();

    // Read-only views for tests and tools.
    bool isMainPanelShown() const { return isMainShown; }
    bool isHeroPanelShown() const { return isHeroShown; }
    bool isGunPanelShown() const { return isGunShown; }
    int getTitleTapCount() const { return titleTapCount; }
    const std::vector<int>& getHeroPrices() const { return heroPrices; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    /// Where a tap counts as a tap on the title: the line its words are
    /// drawn on, not the blank lines around them.
    engine::Rect getTitleTouchArea() const;
    engine::Label* getMoreGameLabel() const { return moreGameLabel; }
    engine::Label* getCoinLabel() const { return coinLabel; }
    engine::Sprite* getCoinIcon() const { return coinIcon; }
    engine::Label* getPlayLabel() const { return playLabel; }
    engine::Label* getStoreLabel() const { return storeLabel; }
    engine::Label* getMoreGoldLabel() const { return moreGoldLabel; }
    engine::Sprite* getMainHeroSprite() const { return mainHeroSprite; }
    /// The main panel's tiles (outer squares) of Play, Store and More Gold+,
    /// the places the keys' highlight frames.
    engine::Sprite* getMainTile(int i) const { return i >= 0 && i < 3 ? mainTiles[i] : nullptr; }
    engine::Sprite* getGunDialogFrame() const { return gunDialogFrame; }
    const engine::RetainingVector<engine::Node>& getMainNodes() const { return mainNodes; }
    const engine::RetainingVector<engine::Node>& getHeroNodes() const { return heroNodes; }
    const engine::RetainingVector<engine::Node>& getGunNodes() const { return gunNodes; }
    const engine::RetainingVector<engine::Node>& getGunRows() const { return gunRows; }
    /// The shop's tiles (their outer squares): a tap anywhere on a hero's
    /// tile picks that hero, one on the fourth tile opens the coin offers.
    engine::Sprite* getHeroTile(int hero) const { return hero >= 0 && hero < 3 ? heroTiles[hero] : nullptr; }
    engine::Sprite* getHeroMoreGoldTile() const { return heroMoreGoldTile; }
    /// The mark on the selected hero's tile in the shop.
    engine::Label* getSelectedMark() const { return selectedMark; }
    engine::Sprite* getHeroSprite(int hero) const { return hero >= 0 && hero < 3 ? heroSprites[hero] : nullptr; }
    engine::Label* getPriceLabel(int i) const { return i >= 0 && i < 2 ? priceLabels[i] : nullptr; }
    engine::Label* getHeroMoreGoldLabel() const { return heroMoreGoldLabel; }
    engine::Label* getRowStatusLabel(int row) const { return row >= 0 && row < 9 ? rowStatusLabels[row] : nullptr; }

    /// Number of offer rows in the coin dialog.
    static constexpr int kRowCount = 9;

    // --- sound button and keys (MenuSpeaker.cpp) -----------------------------
    /// The speaker in the top left corner, mirroring the balance.
    SpeakerIcon* getSpeakerIcon() const { return speakerIcon; }
    /// Switches the sound and shows it on the speaker.
    void switchSound();
    /// M switches the sound; the arrows (the d-pad, the left stick) move
    /// the highlight over the panel's controls and Enter or the controller's
    /// A presses the one highlighted. With no highlight shown, the main
    /// button (Enter, Start, A) presses Play while the main panel shows.
    void onKeyPressed(engine::KeyCode key) override;
    /// Where " Play More Game " leads: the advertising file's link when it
    /// gave one, else the game's homepage; empty: the line is not shown.
    static std::string moreGameAddress();

private:
    int64_t idleFrames = 0;
    uint64_t inputsSeenBefore = 0;
    Scene_MainMenu() = default;
    void buildSpeaker();
    /// Lists every panel's controls with the layer's menu, for the keys.
    void buildFocus();
    /// A tap at the middle of `node`, through doTouchBegan.
    void tapOn(const engine::Node* node);
    SpeakerIcon* speakerIcon = nullptr;  // child

    /// One diamond tile's two squares on axis `axis`, appended to `nodes`;
    /// returns the outer square (null if it could not be made).
    engine::Sprite* addTile(engine::Vec2 axis, engine::Color3B outer, engine::Color3B inner,
                            engine::RetainingVector<engine::Node>& nodes);
    /// A main-panel tile on `axis` with `word` on it in `wordColour`; the
    /// word's label, kept with the main panel's nodes (null if it could not
    /// be made). `tile` gets the tile's outer square.
    engine::Label* addWordTile(engine::Vec2 axis, engine::Color3B outer, engine::Color3B inner, const char* word,
                               engine::Color3B wordColour, engine::Sprite** tile);
    void buildMainPanel();
    void buildHeroPanel();
    void buildGunPanel();
    void showNodes(const engine::RetainingVector<engine::Node>& nodes, bool on);
    /// The hero-panel branch of the touch test.
    bool doTouchHeroPanel(engine::Vec2 point);
    /// The offer rows: true when a row took the tap.
    bool doTouchGunRows(engine::Vec2 point);
    void openInformationBox();
    void requestRowOffer(int row);
    /// Each row's text says whether its offer is ready. Without
    /// `askInterstitial` the interstitial's row says it is loading, unasked.
    void refreshRowStatus(bool askInterstitial = true);
    /// The centre of the tile cross.
    engine::Vec2 tileCentre() const;
    /// A point `offset` from the tile cross's centre, the offset shrunk
    /// with the cross on a narrow window.
    engine::Vec2 onCross(engine::Vec2 offset) const;

    static Scene_MainMenu* instance;

    int titleTapCount = 1;
    /// 1 wherever the tile cross fits the window; below 1 it is shrunk
    /// about its centre to fit the width.
    float tileScale = 1.0f;
    std::vector<int> heroPrices;
    engine::Label* titleLabel = nullptr;
    engine::Label* moreGameLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* playLabel = nullptr;
    engine::Label* storeLabel = nullptr;
    engine::Label* moreGoldLabel = nullptr;
    engine::Sprite* mainHeroSprite = nullptr;
    engine::Sprite* mainTiles[3] = {nullptr, nullptr, nullptr};
    bool isMainShown = true;
    bool isHeroShown = false;
    bool isGunShown = false;
    engine::Sprite* gunDialogFrame = nullptr;
    engine::RetainingVector<engine::Node> mainNodes;
    engine::RetainingVector<engine::Node> heroNodes;
    engine::RetainingVector<engine::Node> gunNodes;
    engine::RetainingVector<engine::Node> gunRows;
    engine::Sprite* heroSprites[3] = {nullptr, nullptr, nullptr};
    engine::Label* priceLabels[2] = {nullptr, nullptr};
    engine::Label* heroMoreGoldLabel = nullptr;
    engine::Sprite* heroTiles[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* heroMoreGoldTile = nullptr;
    engine::Label* selectedMark = nullptr;
    /// Shows which hero is selected: its tile's rim turns white and the mark
    /// sits under it.
    void markSelectedHero();
    engine::Label* rowStatusLabels[kRowCount] = {};
    /// The offer dialog's scale: below 1 on a window narrower than it.
    float statusFit = 1.0f;
};
