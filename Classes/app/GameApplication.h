// The application object: the game's facts for the engine, context
// attributes, the design resolution, the first scene, and the background and
// foreground hooks. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/host/application.h"
#include "game/AutoPlayer.h"

class GameApplication : public engine::Application {
public:
    /// "Tarvo Leap", the "tarvoleap" data folder, a 640 x 1136 design with
    /// a fixed height, its font, and 640x1136 frames headless, 360x640 in a
    /// window.
    static engine::AppInfo gameInfo();
    engine::AppInfo info() const override { return gameInfo(); }
    void initContextAttributes(engine::ContextAttributes& attributes) override;
    /// 640 x 1136 fixed-height design resolution, then the intro scene;
    /// with --autoplay, a self-playing player (seeded by --seed) that looks
    /// at the screen at the end of every frame.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, then pauses all sound.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop, then resumes all sound.
    void applicationWillEnterForeground() override;
    /// A round in play stops under the "Paused" card, as after a lost focus.
    void applicationLostController() override;

    /// The player of an --autoplay run, or null.
    const AutoPlayer* autoPlayer() const { return player.get(); }

private:
    /// --watch: once the menu is up, the run plays (or its fault is said).
    void watchWhenMenuIsUp();

    std::unique_ptr<AutoPlayer> player;
    std::string watchText;  // --watch's run, until it is played
};
