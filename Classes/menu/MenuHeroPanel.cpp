// The hero shop: three heroes on diamond tiles, the price of each one still
// locked, selection and purchase with the stored coin balance.
#include <string>

#include "base/SettingsKeys.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "menu/MenuCommon.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/AnimationHelpers.h"
#include "ui/BuildHelpers.h"
#include "ui/TextUtils.h"

using engine::Color3B;
using engine::Vec2;

namespace {

constexpr int kHeroCount = 3;
const Color3B kWarmRim(255, 93, 23);
const Color3B kCoolRim(18, 227, 219);
/// The rim of the selected hero's tile.
const Color3B kSelectedRim(255, 255, 255);
/// Where the selected mark sits on each hero's tile, from the cross's centre.
const Vec2 kMarkOffset[kHeroCount] = {Vec2(0.0f, 78.0f), Vec2(-137.0f, -66.0f), Vec2(137.0f, -66.0f)};

// Reads the store on each call, so a purchase counts at once without a cached flag to update.
bool isUnlocked(int hero) {
    return engine::Engine::instance()->settings().getBool(SettingsKey::heroUnlock(hero));
}

}  // namespace

void Scene_MainMenu::buildHeroPanel() {
    const Vec2 middle(0.5f, 0.5f);
    const Color3B inner(0, 81, 54);
    const Color3B warm = kWarmRim;
    const Color3B cool = kCoolRim;
    const Color3B gold(255, 215, 0);
    const auto centred = engine::TextHAlignment::Center;

    auto addHero = [&](int hero, Vec2 at) {
        engine::Sprite* sprite = addASprite(this, heroFrameFolder(hero) + "/Idle_000.png", at, 0, 0, middle, FIT_NONE);
        if (sprite != nullptr && tileScale < 1.0f) sprite->setScale(tileScale);
        heroSprites[hero] = sprite;
        menu::keep(heroNodes, sprite);
        doAnimation3(sprite, menu::kPreviewTag, heroFrameFolder(hero) + "/Idle", menu::kPreviewFrames, 0,
                     menu::kPreviewDelay, true);
    };
    auto addPrice = [&](int index, Vec2 at) {
        engine::Label* label = addALabelTTF(this, menu::kFont, parseNumberToString(heroPrices.at(index + 1)), 40, at, 0,
                                            middle, centred, tileScale);
        if (label != nullptr) label->setColor(gold);
        priceLabels[index] = label;
        menu::keep(heroNodes, label);
    };

    heroTiles[0] = addTile(menu::kAxisUp, warm, inner, heroNodes);
    addHero(0, onCross(Vec2(0.0f, 140.0f)));

    heroTiles[1] = addTile(menu::kAxisLeft, cool, inner, heroNodes);
    addHero(1, onCross(Vec2(-140.0f, 40.0f)));
    addPrice(0, onCross(Vec2(-140.0f, -30.0f)));

    heroMoreGoldTile = addTile(menu::kAxisDown, warm, inner, heroNodes);
    heroMoreGoldLabel =
        addALabelTTF(this, menu::kFont, "More\nGold+", 45, onCross(Vec2(0.0f, -140.0f)), 0, middle, centred, tileScale);
    // A light red: the darker red of the main panel would not read on the
    // shop's dark green.
    if (heroMoreGoldLabel != nullptr) heroMoreGoldLabel->setColor(Color3B(255, 110, 110));
    menu::keep(heroNodes, heroMoreGoldLabel);

    heroTiles[2] = addTile(menu::kAxisRight, cool, inner, heroNodes);
    addHero(2, onCross(Vec2(140.0f, 40.0f)));
    addPrice(1, onCross(Vec2(140.0f, -30.0f)));

    selectedMark = addALabelTTF(this, menu::kFont, "Selected", 20, tileCentre(), 0, middle, centred, tileScale);
    if (selectedMark != nullptr) selectedMark->setColor(Color3B::white());
    menu::keep(heroNodes, selectedMark);
}

void Scene_MainMenu::markSelectedHero() {
    const int selected = SettingsKey::selectedHero(engine::Engine::instance()->settings());
    for (int hero = 0; hero < kHeroCount; ++hero) {
        if (heroTiles[hero] == nullptr) continue;
        heroTiles[hero]->setColor(hero == selected ? kSelectedRim : (hero == 0 ? kWarmRim : kCoolRim));
    }
    if (selectedMark != nullptr) selectedMark->setPosition(onCross(kMarkOffset[selected]));
}

void Scene_MainMenu::showHero(bool on) {
    isHeroShown = on;
    showNodes(heroNodes, on);
    // A bought hero sits centred on its tile and shows no price.
    for (int hero = 1; hero < kHeroCount; ++hero) {
        if (!isUnlocked(hero)) continue;
        if (heroSprites[hero] != nullptr) heroSprites[hero]->setPositionY(tileCentre().y);
        if (priceLabels[hero - 1] != nullptr) priceLabels[hero - 1]->setVisible(false);
    }
    markSelectedHero();
}

bool Scene_MainMenu::doTouchHeroPanel(Vec2 point) {
    // A hero's whole tile picks it: the pictures' boxes reach over the
    // neighbouring tiles. Hero 0 is owned by everyone: its key is not consulted.
    if (menu::covers(heroTiles[0], point)) {
        SE_Manager::playSFX_Button();
        setHeroSelect(0);
        return false;
    }
    for (int hero = 1; hero < kHeroCount; ++hero) {
        if (menu::covers(heroTiles[hero], point)) {
            SE_Manager::playSFX_Button();
            unlockHero(hero);
            return false;
        }
    }
    if (menu::covers(heroMoreGoldTile, point)) {
        SE_Manager::playSFX_Button();
        showHero(false);
        showGun(true);
        return false;
    }
    showHero(false);
    showMain(true);
    return true;
}

// Stores before calling updateHero, which takes the hero from the settings and not from an
// argument. Ownership is not checked here; callers pass hero 0 or one that is unlocked.
void Scene_MainMenu::setHeroSelect(int hero) {
    engine::Engine::instance()->settings().setInt(SettingsKey::Hero_Select, hero);
    updateHero();
    showHero(false);
    showMain(true);
}

void Scene_MainMenu::unlockHero(int hero) {
    // The second limit guards the price lookup below in case the list holds fewer prices than
    // there are heroes.
    if (hero < 0 || hero >= kHeroCount || hero >= static_cast<int>(heroPrices.size())) return;
    if (isUnlocked(hero)) {
        setHeroSelect(hero);
        return;
    }
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    const int balance = settings.getInt(SettingsKey::Gun);
    const int price = heroPrices[static_cast<size_t>(hero)];
    // An exact balance is enough: 10000 coins buy hero 1 and leave 0, while hero 2 at 20000 leads
    // to the offers with nothing spent.
    if (balance < price) {
        // Short of coins: offer ways to earn them, without a message.
        showHero(false);
        showGun(true);
        return;
    }
    // The three values are written before the refreshes, since updateHero and refreshUIAfterShowAd
    // both read them back from the store.
    settings.setInt(SettingsKey::Gun, balance - price);
    settings.setBool(SettingsKey::heroUnlock(hero), true);
    settings.setInt(SettingsKey::Hero_Select, hero);
    updateHero();
    refreshUIAfterShowAd();
    showHero(false);
    showMain(true);
}

void Scene_MainMenu::updateHero() {
    if (mainHeroSprite == nullptr) return;
    const int hero = SettingsKey::selectedHero(engine::Engine::instance()->settings());
    mainHeroSprite->setSpriteFrame(heroFrameFolder(hero) + "/Idle_000.png");
    // doAnimation3 leaves a running animation alone, so stop the old one first.
    mainHeroSprite->stopAllActions();
    doAnimation3(mainHeroSprite, menu::kPreviewTag, heroFrameFolder(hero) + "/Idle", menu::kPreviewFrames, 0,
                 menu::kPreviewDelay, true);
}
