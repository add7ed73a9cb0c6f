// A walk through every screen of the game at one frame size, from launch:
// the intro, the menu, the hero shop, the coin offers, the information box,
// the ready screen, the round and the game-over screen. At each stop a test
// can dump what is on screen or take a screenshot. Taps go through the real
// input path at the places the screens drew their controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/node_dump.h"
#include "engine/media/message_box.h"
#include "engine/platform/platform_desktop.h"
#include "menu/Scene_MainMenu.h"
#include "round_fixture.h"

// A round fixture: the shuriken pool is emptied around each walk too, and the
// round's layer is its layer().
class ScreenWalk : public RoundFixture {
protected:
    /// The screens in the order the walk reaches them.
    static const std::vector<std::string>& screenNames() {
        static const std::vector<std::string> names = {"intro", "menu",  "shop",  "offers",
                                                       "info",  "ready", "round", "over"};
        return names;
    }

    /// Launches the game at `width` x `height` pixels and calls `atScreen`
    /// with each screen's name once it shows. The run is deterministic: the
    /// same size gives the same frames.
    void walk(int width, int height, const std::function<void(const std::string&)>& atScreen) {
        options().frameSize = engine::Size(static_cast<float>(width), static_cast<float>(height));
        launchGame();
        step(60);
        atScreen("intro");
        step(140);  // the menu is live from frame 179
        Scene_MainMenu* m = menu();
        ASSERT_NE(m, nullptr);
        atScreen("menu");

        tapCentre(m->getStoreLabel());
        ASSERT_TRUE(m->isHeroPanelShown());
        atScreen("shop");
        back();
        step();
        tapCentre(m->getMoreGoldLabel());
        ASSERT_TRUE(m->isGunPanelShown());
        atScreen("offers");
        back();
        step();

        const engine::Rect title = m->getTitleTouchArea();
        for (int i = 0; i < 19; ++i) tap(title.midX(), title.midY());
        ASSERT_TRUE(engine().platform()->isMessageBoxShown());
        atScreen("info");
        const engine::Rect ok = messageBoxes()->okButtonRect();
        tap(ok.midX(), ok.midY());
        ASSERT_FALSE(engine().platform()->isMessageBoxShown());

        tapCentre(m->getPlayLabel());
        step(40);  // the fade to the round
        Scene_MainGame* round = layer();
        ASSERT_NE(round, nullptr);
        atScreen("ready");
        tap(engine().getWinSize().width * 0.75f, 500.0f);
        step(40);
        atScreen("round");
        // The end a shuriken's touch brings: the hero dies, the round ends.
        if (round->hero != nullptr) round->hero->dead();
        round->gameOver();
        step(70);
        atScreen("over");
    }

    /// What is on screen now: the running scene, then a message box over it.
    std::vector<engine::NodeRecord> dumpScreen() {
        std::vector<engine::NodeRecord> records = engine::collectVisibleNodes(engine().getRunningScene());
        if (engine::MessageBoxOverlay* boxes = messageBoxes()) {
            std::vector<engine::NodeRecord> box = engine::collectVisibleNodes(boxes->rootNode());
            records.insert(records.end(), box.begin(), box.end());
        }
        return records;
    }

    Scene_MainMenu* menu() { return runningLayer<Scene_MainMenu>(); }
    engine::MessageBoxOverlay* messageBoxes() {
        auto* desktop = dynamic_cast<engine::DesktopPlatform*>(engine().platform());
        return desktop != nullptr ? &desktop->messageBoxes() : nullptr;
    }

    void tap(float x, float y) {
        tapAt(x, y);
        step(2);
    }
    void tapCentre(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getBoundingBox();
        tap(box.midX(), box.midY());
    }
};
