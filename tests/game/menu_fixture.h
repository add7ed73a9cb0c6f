// The main menu as the first scene of a headless run on the real assets: the
// sprite sheet is loaded first (as the intro does), the menu becomes live at
// once, and taps go through the real input path in design units.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "engine/core/platform.h"
#include "engine/media/sprite_frame_cache.h"
#include "game_fixture.h"
#include "menu/Scene_MainMenu.h"

// Where the menu's controls are, in design units on a 640-wide window; out
// of the fixture so that parameterised tests can name them in their cases.
// The tiles:
constexpr engine::Vec2 kTitle{320.0f, 900.0f};
constexpr engine::Vec2 kPlay{320.0f, 690.0f};
constexpr engine::Vec2 kStore{180.0f, 550.0f};
constexpr engine::Vec2 kHero{320.0f, 410.0f};
constexpr engine::Vec2 kMoreGold{460.0f, 550.0f};
// The hero panel's controls:
constexpr engine::Vec2 kHero0{320.0f, 690.0f};
constexpr engine::Vec2 kHero1{180.0f, 590.0f};
constexpr engine::Vec2 kPrice1{180.0f, 520.0f};
constexpr engine::Vec2 kHero2{460.0f, 590.0f};
constexpr engine::Vec2 kPrice2{460.0f, 520.0f};
constexpr engine::Vec2 kShopMoreGold{320.0f, 410.0f};

namespace engine {
/// Names a tap position in the output of a failing parameterised case (in
/// the point's own namespace, where argument lookup finds it).
inline std::ostream& operator<<(std::ostream& out, Vec2 p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
}  // namespace engine

class MenuFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        resetAdState();
    }
    void TearDown() override {
        GameFixture::TearDown();
        resetAdState();
    }

    /// Stores `ints` and `bools`, builds the menu and runs one frame so that
    /// it is live and its status lines are written.
    Scene_MainMenu* launchMenu(std::vector<std::pair<std::string, int>> ints = {},
                               std::vector<std::pair<std::string, bool>> bools = {},
                               std::vector<std::pair<std::string, std::string>> strings = {}) {
        launchWithScene([&] {
            engine::Engine* e = engine::Engine::instance();
            e->spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
            for (const auto& kv : ints) e->settings().setInt(kv.first, kv.second);
            for (const auto& kv : bools) e->settings().setBool(kv.first, kv.second);
            for (const auto& kv : strings) e->settings().setString(kv.first, kv.second);
            return Scene_MainMenu::createScene();
        });
        step();
        return menu();
    }

    /// The menu layer on screen, or null.
    Scene_MainMenu* menu() {
        engine::Scene* scene = runningScene();
        return scene != nullptr ? dynamic_cast<Scene_MainMenu*>(scene->getChildByTag(9999)) : nullptr;
    }

    /// A tap, and the frames it needs to be delivered.
    void tap(float x, float y) {
        tapAt(x, y);
        step(2);
    }
    void tap(engine::Vec2 p) { tap(p.x, p.y); }
    void pressBack() {
        back();
        step();
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        engine::Rect box = node->getBoundingBox();
        return engine::Vec2(box.midX(), box.midY());
    }

    size_t buttonSounds() { return traceMatching("sound \"Sound/button.mp3\"").size(); }
    size_t countMatching(const std::string& text) { return traceMatching(text).size(); }
    bool messageShown() { return engine().platform()->isMessageBoxShown(); }

    /// The bridge's readiness flags and video network are process-wide;
    /// every test starts from a fresh process's values.
    static void resetAdState() {
        g_is_offer_wall_SuperSonic_init_success = false;
        g_is_offer_wall_NativeX_init_success = false;
        g_is_offer_wall_Tapjoy_init_success = false;
        g_is_offer_wall_WhiteCom_init_success = false;
        g_is_offer_wall_TrialPay_init_success = false;
        g_is_awarded_video_SuperSonic_init_success = false;
        g_is_awarded_video_NativeX_init_success = false;
        g_is_awarded_video_Quillet_init_success = false;
        g_is_awarded_video_Vungle_init_success = false;
        g_video_type.clear();
    }
};
