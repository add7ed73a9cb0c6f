// The application object: context attributes, the design resolution, the
// first scene, and the background and foreground hooks. Main thread only.
#pragma once

#include "engine/host/application.h"

class GameApplication : public engine::Application {
public:
    void initContextAttributes(engine::ContextAttributes& attributes) override;
    /// 640 x 1136 fixed-height design resolution, then the intro scene.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, then pauses all sound.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop, then resumes all sound.
    void applicationWillEnterForeground() override;
};
