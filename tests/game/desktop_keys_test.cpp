// The whole game in a real window host (SDL's dummy video driver), played
// with keys and a game controller fed through SDL's own event queue: the
// menu's main button and sound switch, the round's jump, turn and pause,
// the wait after the background, and retry on the game-over screen.
#include <SDL.h>

#include <functional>
#include <optional>

#include "menu/Scene_MainMenu.h"
#include "round_fixture.h"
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

}  // namespace
