// The first scene: a still picture on a light background while, in timed
// steps, the first-run defaults are written, the sounds and the sprite sheet
// are loaded and the advertising networks are started; then it fades to the
// main menu, never earlier than 2 s after the loading step. The loading is
// cut into pieces, one a frame (the pictures decode on worker threads
// meanwhile), so that every frame of it fits in a frame's time: the sounds,
// the sprite sheet, the menu's background, the shuriken pool and the text
// faces of every screen. Main thread only.
#pragma once

#include "base/LayerAll.h"

class Scene_Intro : public LayerAll {
public:
    /// A new scene (autoreleased) holding one intro layer as its only child;
    /// null if the layer cannot be built.
    static engine::Scene* createScene();
    static Scene_Intro* create() { return engine::create<Scene_Intro>(); }

    /// Fades to a new main menu through black in 0.5 s.
    void changeScene();

    /// The back key is ignored during the intro.
    void BackButtonClick() override {}
    void getDefaultVariable() override;
    void initAllObject() override;
    /// Schedules the loading step 0.5 s later under "loading".
    void customTransitionDidFinish() override;
    /// Lets go of the intro's picture as the intro leaves the screen, so its
    /// pixels are freed while loading rather than in the first frame of play.
    void onExit() override;

    /// Loading steps finished so far (the resource and the ad step).
    int getLoadingDoneCount() const { return loadingDoneCount; }

    /// Every piece the intro loads, all at once: for a run that starts on
    /// another scene (benchmarks) but should find what a player's would.
    static void loadEverything();

private:
    void loadingStep();
    void resourceStep();
    /// Loads piece `piece` of the resources; false when there is no such piece.
    static bool loadPiece(int piece);
    void adStep();
    void checkSceneChange();

    int loadingDoneCount = 0;
    engine::Sprite* picture = nullptr;  // the intro's picture while it is a child
    int nextPiece = 0;
};
