#include "menu/Scene_MainMenu.h"

#include <new>

#include "base/SettingsKeys.h"
#include "bridge/AdRequests.h"
#include "build_info.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "game/Scene_MainGame.h"
#include "menu/MenuCommon.h"
#include "sound/SE_Manager.h"
#include "ui/BuildHelpers.h"
#include "ui/SpeakerIcon.h"
#include "ui/TextUtils.h"

using engine::Color3B;
using engine::Vec2;

Scene_MainMenu* Scene_MainMenu::instance = nullptr;

engine::Scene* Scene_MainMenu::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    // Forces a new layer even if an earlier menu is still alive; otherwise getInstance would
    // return that one, and it would be added to a second scene.
    instance = nullptr;
    Scene_MainMenu* layer = createWithInstance();
    if (layer == nullptr) return nullptr;
    scene->addChild(layer, 0, std::string("MainMenu"));
    return scene;
}

Scene_MainMenu* Scene_MainMenu::createWithInstance() {
    return getInstance();
}

Scene_MainMenu* Scene_MainMenu::getInstance() {
    // An existing layer is returned as it is, with no extra reference taken for the caller.
    if (instance != nullptr) return instance;
    Scene_MainMenu* layer = new (std::nothrow) Scene_MainMenu();
    if (layer == nullptr) return nullptr;
    // Set before init, so that a getInstance call made while the layer is being built finds this
    // layer instead of starting another.
    instance = layer;
    if (!layer->init()) {
        delete layer;  // the destructor clears `instance`
        return nullptr;
    }
    // Only after init has succeeded: the failing path above deletes the layer itself, which must
    // not also be waiting for a release. The caller has to keep the layer, as createScene does
    // with addChild.
    layer->autorelease();
    return layer;
}

// The comparison matters when an old menu is destroyed after createScene has made a new one: the
// pointer then names the new layer and has to stay.
Scene_MainMenu::~Scene_MainMenu() {
    // The pointer must not outlive the layer it names.
    if (instance == this) instance = nullptr;
}

Vec2 Scene_MainMenu::tileCentre() const {
    return Vec2(engine::Engine::instance()->getWinSize().width / 2.0f, menu::kTileCentreY);
}

engine::Rect Scene_MainMenu::getTitleTouchArea() const {
    if (titleLabel == nullptr) return engine::Rect();
    const engine::Rect box = titleLabel->getBoundingBox();
    const int lines = titleLabel->getLineCount();
    // The outlined title is written "\n Tarvo Leap \n": its words are on
    // the middle one of three lines of equal height.
    if (lines != 3) return box;
    const float line = box.size.height / 3.0f;
    return engine::Rect(box.minX(), box.minY() + line, box.size.width, line);
}

Vec2 Scene_MainMenu::onCross(Vec2 offset) const {
    return tileCentre() + offset * tileScale;
}

// The place in heroPrices is the hero number, giving {0, 10000, 20000}. Counting title taps from 1
// means the 19th tap reaches 20.
void Scene_MainMenu::getDefaultVariable() {
    isMainShown = true;
    isGunShown = false;
    isHeroShown = false;
    titleTapCount = 1;
    heroPrices = parseStringToIntArrayWithSplash("0;10000;20000", ";");
}

void Scene_MainMenu::initAllObject() {
    const engine::Size win = engine::Engine::instance()->getWinSize();
    const Color3B black = Color3B::black();
    const Color3B white = Color3B::white();
    const Vec2 middle(0.5f, 0.5f);

    // On a window narrower than the cross of tiles, the cross shrinks about
    // its centre; texts too wide for the window shrink to fit it.
    const float fitWidth = win.width - 2.0f * kScreenMargin;
    tileScale = fitScale(menu::kCrossWidth, fitWidth);

    addASprite(this, "Background/mainmenu.png", Vec2(win.width / 2.0f, win.height / 2.0f), -1, 0, middle, FIT_NONE);
    titleLabel = addALabelTTF_Stroke(this, menu::kFont, "Tarvo Leap", 100, 5, Vec2(win.width / 2.0f, 900.0f), 0, middle,
                                     black, white, engine::TextHAlignment::Center, 1.0f);
    fitLabelToWidth(titleLabel, fitWidth);
    coinLabel = addALabelTTF_Stroke(this, menu::kFont, "", 50, 3, Vec2(win.width - 20.0f, 1080.0f), 0, Vec2(1.0f, 0.5f),
                                    black, white, engine::TextHAlignment::Center, 1.0f);
    // The icon's x follows the balance's width (refreshUIAfterShowAd).
    coinIcon = addASprite(this, "coin.png", Vec2(win.width - 20.0f, 1080.0f), 0, 0, Vec2(1.0f, 0.5f), FIT_NONE);
    if (coinIcon != nullptr) coinIcon->setScale(0.75f);
    refreshUIAfterShowAd();

    if (engine::Sprite* shuriken = addASprite(this, "shuriken.png", tileCentre(), 1000, 0, middle, FIT_NONE)) {
        if (tileScale < 1.0f) shuriken->setScale(tileScale);
    }
    moreGameLabel = addALabelTTF_Stroke(this, menu::kFont, "", 70, 3, Vec2(win.width / 2.0f, 150.0f), 0, middle, black,
                                        white, engine::TextHAlignment::Center, 1.0f);
    // One line with a blank at each end, not the helper's framed form.
    if (moreGameLabel != nullptr) moreGameLabel->setString(" Play More Game ");
    fitLabelToWidth(moreGameLabel, fitWidth);
    // A build with no homepage and no link from the advertising file has
    // nowhere to send the player: the line is not offered.
    if (moreGameLabel != nullptr) moreGameLabel->setVisible(!moreGameAddress().empty());

    buildMainPanel();
    buildHeroPanel();
    showNodes(heroNodes, false);
    buildGunPanel();
    showNodes(gunNodes, false);
    updateHero();
    buildSpeaker();
    buildFocus();
}

std::string Scene_MainMenu::moreGameAddress() {
    std::string address = engine::Engine::instance()->settings().getString(SettingsKey::Ad_Url);
    if (address.empty()) address = build_info::kHomepage;
    return address;
}

engine::Sprite* Scene_MainMenu::addTile(Vec2 axis, Color3B outer, Color3B inner,
                                        engine::RetainingVector<engine::Node>& nodes) {
    // Both squares stand on a corner that points back to the centre.
    float rotation = 45.0f;
    if (axis == menu::kAxisLeft) rotation = -45.0f;
    if (axis == menu::kAxisDown) rotation = -135.0f;
    if (axis == menu::kAxisRight) rotation = 135.0f;
    const Vec2 bottomRight(1.0f, 0.0f);
    const float border = 10.0f;
    const float side = menu::kTileSide * tileScale;
    const float innerSide = (menu::kTileSide - 2 * border) * tileScale;

    engine::Sprite* outerSquare =
        addARectFrame(this, engine::Size(side, side), outer, onCross(axis * menu::kTileGap), 0, 0, bottomRight);
    if (outerSquare != nullptr) outerSquare->setRotation(rotation);
    menu::keep(nodes, outerSquare);
    // Moved out by the border times 1.4 so the inner diamond leaves an even rim.
    engine::Sprite* innerSquare = addARectFrame(this, engine::Size(innerSide, innerSide), inner,
                                                onCross(axis * (menu::kTileGap + border * 1.4f)), 0, 0, bottomRight);
    if (innerSquare != nullptr) innerSquare->setRotation(rotation);
    menu::keep(nodes, innerSquare);
    return outerSquare;
}

engine::Label* Scene_MainMenu::addWordTile(Vec2 axis, Color3B outer, Color3B inner, const char* word,
                                           Color3B wordColour, engine::Sprite** tile) {
    engine::Sprite* square = addTile(axis, outer, inner, mainNodes);
    if (tile != nullptr) *tile = square;
    const float offset = menu::kTileGap + menu::kTileContentOffset;
    engine::Label* label = addALabelTTF(this, menu::kFont, word, 45, onCross(axis * offset), 0, Vec2(0.5f, 0.5f),
                                        engine::TextHAlignment::Center, tileScale);
    if (label != nullptr) label->setColor(wordColour);
    menu::keep(mainNodes, label);
    return label;
}

void Scene_MainMenu::buildMainPanel() {
    // The blanks and blank lines make the touch area larger than the word.
    playLabel = addWordTile(menu::kAxisUp, Color3B(63, 72, 204), Color3B(255, 242, 0), "    \nPlay\n    ",
                            Color3B(237, 28, 36), &mainTiles[0]);
    // A deeper blue than the Play tile's rim, so the word reads on orange.
    storeLabel = addWordTile(menu::kAxisLeft, Color3B(237, 28, 36), Color3B(255, 127, 39), "    \nStore\n    ",
                             Color3B(48, 55, 165), &mainTiles[1]);

    addTile(menu::kAxisDown, Color3B(163, 73, 164), Color3B(181, 230, 29), mainNodes);
    const float offset = menu::kTileGap + menu::kTileContentOffset;
    mainHeroSprite =
        addASprite(this, "Char_00/Idle_000.png", onCross(menu::kAxisDown * offset), 0, 0, Vec2(0.5f, 0.5f), FIT_NONE);
    if (mainHeroSprite != nullptr && tileScale < 1.0f) mainHeroSprite->setScale(tileScale);
    menu::keep(mainNodes, mainHeroSprite);

    moreGoldLabel = addWordTile(menu::kAxisRight, Color3B(181, 230, 29), Color3B(153, 217, 234), "More\nGold+",
                                Color3B(163, 73, 164), &mainTiles[2]);
}

// The text is set before the width is read, because the width depends on it. With the label's
// right edge at 700 and a width of 120, the icon's right edge goes to 570.
void Scene_MainMenu::refreshUIAfterShowAd() {
    if (coinLabel == nullptr) return;
    const int balance = engine::Engine::instance()->settings().getInt(SettingsKey::Gun);
    coinLabel->setString(parseNumberToString(balance));
    if (coinIcon != nullptr) {
        coinIcon->setPositionX(coinLabel->getPositionX() - coinLabel->getContentSize().width - 10.0f);
    }
}

// Hidden nodes remain children with their bounds intact and menu::hits would still find them, so
// the touch code has to check the panel flags first.
void Scene_MainMenu::showNodes(const engine::RetainingVector<engine::Node>& nodes, bool on) {
    for (engine::Node* node : nodes) node->setVisible(on);
}

// Does not hide the other panels; callers turn one off and another on in pairs, which keeps a
// single panel visible.
void Scene_MainMenu::showMain(bool on) {
    isMainShown = on;
    showNodes(mainNodes, on);
}

void Scene_MainMenu::showGun(bool on) {
    isGunShown = on;
    showNodes(gunNodes, on);
}

bool Scene_MainMenu::doTouchBegan(Vec2 point) {
    // The speaker shows on every panel.
    if (menu::hits(speakerIcon, point)) {
        switchSound();
        return false;
    }
    // The title counts taps only while the main panel shows.
    if (!isHeroShown && !isGunShown && getTitleTouchArea().containsPoint(point)) {
        ++titleTapCount;
        if (titleTapCount % 20 == 0) {
            titleTapCount = 1;
            openInformationBox();
            return false;
        }
    }

    if (isMainShown) {
        if (menu::hits(playLabel, point)) {
            SE_Manager::playSFX_Button();
            SE_Manager::stopBackgroundMusic();
            replaceScene_Fade(Scene_MainGame::createScene(), Color3B::black(), 0.5f);
            return false;
        }
        if (menu::hits(storeLabel, point)) {
            SE_Manager::playSFX_Button();
            showMain(false);
            showHero(true);
            return false;
        }
        if (menu::hits(moreGoldLabel, point)) {
            SE_Manager::playSFX_Button();
            showMain(false);
            showGun(true);
            return false;
        }
        if (moreGameLabel != nullptr && moreGameLabel->isVisible() && menu::hits(moreGameLabel, point)) {
            SE_Manager::playSFX_Button();
            perform_Open_URL(moreGameAddress());
            return false;
        }
    }

    if (isGunShown) {
        if (doTouchGunRows(point)) return false;
        // A tap outside the dialog closes it, silently; one on its margin does nothing.
        if (!menu::hits(gunDialogFrame, point)) {
            showGun(false);
            showMain(true);
        }
    }

    if (isHeroShown) return doTouchHeroPanel(point);
    return true;
}

// Goes back to the main panel even when the offers were opened from the shop, since the shop was
// hidden at that moment.
void Scene_MainMenu::BackButtonClick() {
    if (isGunShown) {
        showGun(false);
        showMain(true);
    } else if (isHeroShown) {
        showHero(false);
        showMain(true);
    }
}

void Scene_MainMenu::customTransitionDidFinish() {
    SE_Manager::play_BG_MainGame();
    // Requested here as well as in the timer, so the banners need not wait for its first 2 s to
    // pass. The interstitial is loaded from the timer alone.
    perform_Show_Banner(AD_ADMOB, BANNER_BOTTOM);
    perform_Show_Banner(AD_APPODEAL, BANNER_BOTTOM);
    // Runs until the layer leaves the scene (its timers stop with it).
    schedule(
        [](float) {
            perform_Show_Banner(AD_ADMOB, BANNER_BOTTOM);
            perform_Show_Banner(AD_APPODEAL, BANNER_BOTTOM);
            perform_Load_Interstitial(AD_SUPERSONIC);
        },
        2.0f, "banner");
}
