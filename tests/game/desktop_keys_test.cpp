// The whole game in a real window host (SDL's dummy video driver), played
// with keys and a game controller fed through SDL's own event queue: the
// menu's main button and sound switch, the round's jump, turn and pause,
// the wait after the background, and retry on the game-over screen; the
// highlight that keys and a controller move over every control, and the
// words the screens use for the device in hand.
#include <SDL.h>

#include <functional>
#include <optional>

#include "engine/core/menu.h"
#include "menu/Scene_MainMenu.h"
#include "round_fixture.h"
#include "shell_picture.h"
#include "sound/SoundSwitch.h"
#include "support/virtual_pad.h"
#include "ui/PauseCard.h"
#include "ui/SpeakerIcon.h"

namespace {

class DesktopKeys : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy window never has focus; SDL would keep a pad's input from it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        options().headless = false;
        options().frameSize = engine::Size(320.0f, 568.0f);  // given: nothing is remembered
    }
    void TearDown() override {
        pad_.reset();
        RoundFixture::TearDown();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
        unsetenv("SDL_VIDEODRIVER");
    }

    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    /// A key pressed and let go, taken by the host in the next frame.
    void press(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            push(e);
        }
        step();
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
        step();
    }
    /// Steps until `done` holds, at most `frames` frames.
    bool stepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    size_t scenesLive(const std::string& name) { return traceMatching(" scene " + name).size(); }

    /// The whole game from launch, until the menu is live.
    Scene_MainMenu* launchToMenu() {
        launchGame();
        EXPECT_TRUE(stepUntil([&] { return scenesLive("Scene_MainMenu") == 1; }));
        return dynamic_cast<Scene_MainMenu*>(runningLayerAll());
    }
    /// From the menu into a live round by the main button.
    void enterToRound() {
        press(SDLK_RETURN);
        ASSERT_TRUE(stepUntil([&] { return layer() != nullptr && layer()->isRunning(); }));
    }

    void plugInPad() {
        pad_.emplace();
        ASSERT_TRUE(pad_->ok()) << SDL_GetError();
        step();
    }
    void padButton(SDL_GameControllerButton b) {
        pad_->set(b, true);
        step();
        pad_->set(b, false);
        step();
    }

    /// The mouse moved over the window with no button held.
    void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
        step();
    }
    engine::Menu* focus() { return runningLayerAll() != nullptr ? runningLayerAll()->getMenu() : nullptr; }
    engine::Node* focused() { return focus() != nullptr ? focus()->focusedItem() : nullptr; }
    bool highlighted() { return focus() != nullptr && focus()->isHighlightShown(); }
    bool cardShows() {
        for (engine::Node* child : layer()->getChildren())
            if (dynamic_cast<PauseCard*>(child) != nullptr && child->isVisible()) return true;
        return false;
    }
    std::string cardLine() {
        for (engine::Node* child : layer()->getChildren())
            if (auto* card = dynamic_cast<PauseCard*>(child)) return card->getLine()->getString();
        return std::string();
    }

    std::optional<test_support::VirtualPad> pad_;
};

TEST_F(DesktopKeys, TheMainButtonPlaysAndTheKeysRunTheRound) {
    launchToMenu();
    enterToRound();
    Hero* hero = layer()->hero;
    ASSERT_FALSE(hero->isFlippedX()) << "the hero starts facing right";

    // Facing keys are taps on the left half, and only when the hero faces
    // the other way; the first tap starts the round without turning.
    press(SDLK_RIGHT);
    EXPECT_FALSE(layer()->isStarted) << "facing right already: no tap";
    press(SDLK_LEFT);
    EXPECT_TRUE(layer()->isStarted);
    EXPECT_FALSE(hero->isFlippedX());
    keepHeroSafe();
    press(SDLK_a);
    EXPECT_TRUE(hero->isFlippedX());
    press(SDLK_LEFT);
    EXPECT_TRUE(hero->isFlippedX()) << "facing left already: nothing";
    press(SDLK_d);
    EXPECT_FALSE(hero->isFlippedX());

    // Jump keys are taps on the right half.
    for (SDL_Keycode jump : {SDLK_SPACE, SDLK_UP, SDLK_w}) {
        ASSERT_TRUE(stepUntil([&] { return hero->getCanJump(); }));
        press(jump);
        EXPECT_FALSE(hero->getCanJump()) << SDL_GetKeyName(jump) << " jumps";
    }
}

TEST_F(DesktopKeys, PAndTheBackgroundPauseTheRoundUnderTheCardUntilTheNextTap) {
    launchToMenu();
    enterToRound();
    press(SDLK_SPACE);
    ASSERT_TRUE(layer()->isStarted);
    keepHeroSafe();
    Hero* hero = layer()->hero;
    ASSERT_TRUE(stepUntil([&] { return hero->getCanJump(); }));

    auto heldStill = [&] {
        const float x = hero->getPositionX();
        step(10);
        return hero->getPositionX() == x;
    };
    auto cardShows = [&] {
        for (engine::Node* child : layer()->getChildren())
            if (dynamic_cast<PauseCard*>(child) != nullptr && child->isVisible()) return true;
        return false;
    };

    press(SDLK_p);
    EXPECT_TRUE(layer()->isPaused());
    EXPECT_TRUE(cardShows());
    EXPECT_TRUE(heldStill());
    press(SDLK_p);
    EXPECT_FALSE(layer()->isPaused());
    EXPECT_FALSE(cardShows());
    EXPECT_FALSE(heldStill()) << "the round plays on";

    // Away and back: the round waits under the card, and the tap that
    // plays on neither jumps nor turns.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(layer()->isPaused());
    EXPECT_TRUE(cardShows());
    EXPECT_TRUE(heldStill());
    tapNow(W() * 0.75f, H() / 2.0f);
    step();
    EXPECT_FALSE(layer()->isPaused());
    EXPECT_TRUE(hero->getCanJump()) << "the tap only played on";
    EXPECT_FALSE(heldStill());

    // The main button pauses a round in play too.
    press(SDLK_RETURN);
    EXPECT_TRUE(layer()->isPaused());
}

TEST_F(DesktopKeys, EnterRetriesOnTheGameOverScreen) {
    launchToMenu();
    enterToRound();
    press(SDLK_SPACE);
    layer()->gameOver();
    press(SDLK_RETURN);
    EXPECT_EQ(scenesLive("Scene_MainGame"), 1u) << "no retry before the buttons show";
    ASSERT_TRUE(stepUntil([&] { return layer()->gameOverButtons.at(1)->isVisible(); }));
    press(SDLK_RETURN);
    EXPECT_TRUE(stepUntil([&] { return scenesLive("Scene_MainGame") == 2; }));
}

TEST_F(DesktopKeys, MAndTheSpeakerSwitchTheStoredSoundAtOnceAndItSurvivesARestart) {
    Scene_MainMenu* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getSpeakerIcon(), nullptr);
    EXPECT_TRUE(menu->getSpeakerIcon()->isOn());
    EXPECT_EQ(vol_BG, 1.0f);

    press(SDLK_m);
    EXPECT_FALSE(settings().getBool("Sound"));
    EXPECT_EQ(vol_BG, 0.0f);
    EXPECT_EQ(vol_Effect, 0.0f);
    EXPECT_FALSE(menu->getSpeakerIcon()->isOn());

    // The speaker in the top left corner, the mirror of the balance.
    const engine::Rect box = menu->getSpeakerIcon()->getBoundingBox();
    EXPECT_LT(box.maxX(), W() / 4.0f);
    EXPECT_NEAR(box.midY(), menu->getCoinLabel()->getPositionY(), 1.0f);
    tapNow(box.midX(), box.midY());
    EXPECT_TRUE(settings().getBool("Sound"));
    EXPECT_EQ(vol_BG, 1.0f);
    EXPECT_TRUE(menu->getSpeakerIcon()->isOn());
    tapNow(box.midX(), box.midY());
    EXPECT_FALSE(settings().getBool("Sound"));
    EXPECT_TRUE(menu->isMainPanelShown()) << "the speaker is no other control";

    // The next start keeps the switch: silent from the first sound on.
    vol_BG = vol_Effect = 1.0f;
    menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(settings().getBool("Sound"));
    EXPECT_EQ(vol_BG, 0.0f);
    EXPECT_FALSE(menu->getSpeakerIcon()->isOn());

    // M works in a round too.
    enterToRound();
    press(SDLK_m);
    EXPECT_TRUE(settings().getBool("Sound"));
    EXPECT_EQ(vol_Effect, 1.0f);
}

TEST_F(DesktopKeys, AControllersStartPlaysAndItsAJumps) {
    launchToMenu();
    plugInPad();
    padButton(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(stepUntil([&] { return layer() != nullptr && layer()->isRunning(); }));
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(layer()->isStarted);
    keepHeroSafe();
    Hero* hero = layer()->hero;
    ASSERT_TRUE(stepUntil([&] { return hero->getCanJump(); }));
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(hero->getCanJump());
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_TRUE(hero->isFlippedX());
}

// The goal of the controller player: from the intro to a bought hero, a
// played round and back to the menu, with nothing but the pad.
TEST_F(DesktopKeys, AControllerAloneBuysAHeroPlaysARoundAndComesBackToTheMenu) {
    options().setInts.push_back({"Gun", "12000"});
    Scene_MainMenu* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    plugInPad();
    EXPECT_FALSE(highlighted()) << "no highlight before the pad is used";

    // The first press shows the highlight where it is, on Play; then the
    // d-pad moves it to the nearest control its way.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_TRUE(highlighted());
    EXPECT_EQ(focused(), menu->getMainTile(0));
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(focused(), menu->getMainTile(1));
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return menu->isHeroPanelShown(); }, 30));

    // In the shop the highlight starts on the first hero; left is the
    // second one, 10,000 coins, which A buys.
    EXPECT_EQ(focused(), menu->getHeroTile(0));
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(focused(), menu->getHeroTile(1));
    padButton(SDL_CONTROLLER_BUTTON_A);
    step(5);
    EXPECT_TRUE(settings().getBool("Hero_Unlock_01"));
    EXPECT_EQ(settings().getInt("Hero_Select"), 1);
    EXPECT_EQ(settings().getInt("Gun"), 2000);
    EXPECT_TRUE(menu->isMainPanelShown());

    // Back on the main panel the highlight falls back on Play.
    EXPECT_EQ(focused(), menu->getMainTile(0));
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return layer() != nullptr && layer()->isRunning(); }));
    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(layer()->isStarted);
    // The round plays until a shuriken ends it.
    ASSERT_TRUE(stepUntil([&] { return layer()->isGameOver; }, 60 * 60));
    ASSERT_TRUE(stepUntil([&] { return layer()->gameOverButtons.at(0)->isVisible(); }));

    // On the game-over screen the d-pad reaches the buttons: the first
    // press lands on home, which A presses.
    padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_TRUE(highlighted());
    EXPECT_EQ(focused(), layer()->gameOverButtons.at(0));
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(stepUntil([&] { return scenesLive("Scene_MainMenu") == 2; }));
}

TEST_F(DesktopKeys, ArrowsReachEveryControlOfEveryPanelAndThePointerHidesTheHighlight) {
    Scene_MainMenu* menu = launchToMenu();
    ASSERT_NE(menu, nullptr);
    press(SDLK_DOWN);
    ASSERT_TRUE(highlighted());
    // Walk the arrows from Play until nothing new is reached: every control
    // of the main panel is among the places the highlight visits.
    auto reachable = [&] {
        std::vector<engine::Node*> seen{focused()};
        for (size_t i = 0; i < seen.size(); ++i) {
            for (SDL_Keycode arrow : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}) {
                menu->getMenu()->focusOn(seen[i]);
                press(arrow);
                if (std::find(seen.begin(), seen.end(), focused()) == seen.end()) seen.push_back(focused());
            }
        }
        return seen;
    };
    auto has = [](const std::vector<engine::Node*>& nodes, const engine::Node* node) {
        return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    };
    std::vector<engine::Node*> seen = reachable();
    for (const engine::Node* control : {static_cast<const engine::Node*>(menu->getMainTile(0)),
                                        static_cast<const engine::Node*>(menu->getMainTile(1)),
                                        static_cast<const engine::Node*>(menu->getMainTile(2)),
                                        static_cast<const engine::Node*>(menu->getMoreGameLabel()),
                                        static_cast<const engine::Node*>(menu->getSpeakerIcon())}) {
        EXPECT_TRUE(has(seen, control)) << control->getName();
    }
    EXPECT_EQ(seen.size(), 5u) << "and nothing that is not a control";

    // The offers: all nine rows, top to bottom.
    menu->getMenu()->focusOn(menu->getMainTile(2));
    press(SDLK_RETURN);
    ASSERT_TRUE(menu->isGunPanelShown());
    EXPECT_EQ(focused(), menu->getGunRows()[0]);
    for (size_t row = 1; row < menu->getGunRows().size(); ++row) {
        press(SDLK_DOWN);
        EXPECT_EQ(focused(), menu->getGunRows()[row]) << row;
    }

    // The highlight is drawn over the dialog: the ring's gold shows just
    // outside the last row's frame.
    const std::string path = dataDir() + "/focus.png";
    ASSERT_TRUE(screenshot(path));
    const shell_test::Surface picture = shell_test::loadRgba(path);
    ASSERT_NE(picture, nullptr);
    const engine::Rect row = menu->getGunRows()[8]->getBoundingBox();
    const engine::Vec2 ring(row.midX(), row.minY() - 9.0f);  // 6 out for the gap, 3 into the ring
    const engine::Vec2 px = engine().view().designToPixel(ring);
    const SDL_Color gold = shell_test::rgbaAt(*picture, static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 170);
    EXPECT_LT(gold.b, 80);

    // The back key closes the dialog as ever; the mouse hides the highlight,
    // and the next arrow brings it back where it was.
    press(SDLK_ESCAPE);
    EXPECT_TRUE(menu->isMainPanelShown());
    EXPECT_TRUE(highlighted());
    mouseMove(10, 10);
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(engine().input().lastDevice(), engine::InputDevice::Touch);
    press(SDLK_RETURN);
    EXPECT_TRUE(menu->isMainPanelShown()) << "Enter with no highlight plays";
}

TEST_F(DesktopKeys, AnyKeyOrButtonPlaysOnAndTheCardAndHintsNameTheDeviceInHand) {
    launchToMenu();
    enterToRound();
    const auto hints = [&] { return layer()->lblDirection->getString() + " | " + layer()->lblJump->getString(); };
    EXPECT_EQ(hints(), "Direction: Left/Right | Jump: Space") << "Enter was the last thing pressed";
    plugInPad();
    padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);  // means nothing here
    EXPECT_FALSE(layer()->isStarted);
    EXPECT_EQ(hints(), "Direction: D-pad | Jump: A");
    mouseMove(5, 5);
    EXPECT_EQ(hints(), "Direction | Jump");

    padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(layer()->isStarted);
    keepHeroSafe();
    struct Way {
        const char* name;
        std::function<void()> pause, playOn;
        const char* line;
    };
    const std::vector<Way> ways = {
        {"P then Escape", [&] { press(SDLK_p); }, [&] { press(SDLK_ESCAPE); }, "Press P or any key to play on"},
        {"P then F5", [&] { press(SDLK_p); }, [&] { press(SDLK_F5); }, "Press P or any key to play on"},
        {"Start then B", [&] { padButton(SDL_CONTROLLER_BUTTON_START); }, [&] { padButton(SDL_CONTROLLER_BUTTON_B); },
         "Press A or any button to play on"},
        {"Start then a shoulder", [&] { padButton(SDL_CONTROLLER_BUTTON_START); },
         [&] { padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, "Press A or any button to play on"},
        {"focus lost then a tap", [&] { window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED); },
         [&] {
             tapNow(W() * 0.75f, H() / 2.0f);
             step();
         },
         "Tap to play on"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The mouse over the window before the focus goes: the card speaks of taps.
        if (std::string(way.name) == "focus lost then a tap") mouseMove(6, 6);
        way.pause();
        ASSERT_TRUE(layer()->isPaused());
        EXPECT_TRUE(cardShows());
        EXPECT_EQ(cardLine(), way.line);
        way.playOn();
        EXPECT_FALSE(layer()->isPaused());
        EXPECT_EQ(scenesLive("Scene_MainGame"), 1u) << "the back key changes nothing in a round";
        EXPECT_FALSE(layer()->isGameOver);
    }

    // A pad pulled out in play pauses the round, as a lost focus does.
    ASSERT_TRUE(pad_->unplug());
    step();
    EXPECT_TRUE(layer()->isPaused());
    press(SDLK_SPACE);
    EXPECT_FALSE(layer()->isPaused());
}

}  // namespace
