// The layer of the game scene: one round from the ready screen to the
// game-over buttons. It builds the play band, the hints, the hero, the coin,
// the score labels and the four buttons; the first tap starts the round,
// later taps turn (left half) or jump (right half); shurikens come every
// 0.6 s and the coin every 2.5 s; the first hit ends the round and saves the
// best score and the balance. Each round is a new scene with a new layer.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/LayerAll.h"
#include "engine/core/ref_counted.h"
#include "engine/host/run_text.h"
#include "engine/media/label.h"

namespace engine {
class Engine;
class RunKeeper;
}  // namespace engine
class Coin;
class CustomButton;
class Hero;
class PauseCard;
class Shuriken;

class Scene_MainGame : public LayerAll {
public:
    /// Idle shurikens the pool is filled to before a round: more than the
    /// most a round has been seen to have in play at once (7 over thousands
    /// of self-played rounds; the busy-round benchmark keeps 10).
    static constexpr size_t kShurikensPrefilled = 12;
    /// Fills the shuriken pool to kShurikensPrefilled (a no-op once full).
    static void prefillShurikens();
    /// What a loading screen does before any round, once the sprite sheet is
    /// in, so that the first round builds and ends as fast as the others:
    /// fills the shuriken pool, makes the chosen hero's animations and the
    /// keepers a player's round hands its run to, with their room.
    static void prepareForRounds();

    /// The current game layer; when there is none, a new layer that is not
    /// yet initialised (createWithInstance initialises it).
    static Scene_MainGame* getInstance();
    /// Initialises getInstance()'s layer and hands it to reference counting.
    /// On failure the layer is deleted, `instance` is cleared and null is
    /// returned.
    static Scene_MainGame* createWithInstance();
    /// A new scene holding a fresh game layer, which becomes the instance
    /// (the previous layer is forgotten, not destroyed: its scene owns it).
    /// The scene is autoreleased; it has no layer if the layer failed.
    static engine::Scene* createScene();
    /// The game layer `object` belongs to: its parent when that is a game
    /// layer, else the current instance. Never creates a layer; may be null.
    static Scene_MainGame* ownerOf(const engine::Node* object);
    /// `node` as a game layer, or null when it is none. Cheap for the current
    /// layer (no type look-up), so it can run every frame.
    static Scene_MainGame* asGameLayer(engine::Node* node);

    /// How a round is played: by the player, or back from a run (watched:
    /// nothing is stored, and it ends on "Play this seed"; attract: the
    /// menu's round that plays itself, left at once by any input).
    enum class Playback { Player, Watch, Attract };
    /// A scene that plays `run` back as `playback` says (Watch or Attract).
    static engine::Scene* createWatchScene(const engine::RoundRun& run, Playback playback);
    /// A round of the player's whose random numbers start from `seed`.
    static engine::Scene* createSeededScene(uint32_t seed);
    Playback playback() const { return playbackKind; }
    /// The round as played so far (complete from its game over), or the run
    /// being played back.
    const engine::RoundRun& roundRun() const { return run; }
    /// The file name, in the data folder, of the run that set the best score.
    static constexpr const char* kBestRunFile = "best_run.txt";
    /// Hands a finished run to its keepers if it waits still, then waits
    /// until the runs this round handed over (--record-round, the best run)
    /// are written. False when the last write of one failed.
    bool waitUntilRunKept();

    ~Scene_MainGame() override;

    /// Makes the layer's room for all its pieces before the first is added.
    bool init() override;
    void getDefaultVariable() override;
    void initAllObject() override;
    /// Music, bottom banners, and every 2 s the banners again and an
    /// interstitial preload.
    void customTransitionDidFinish() override;
    /// The back key does nothing during a round.
    void BackButtonClick() override {}
    /// The first tap starts the round and is not claimed; later taps turn
    /// the hero (x < W/2) or make it jump, and are claimed.
    bool doTouchBegan(engine::Vec2 location) override;
    /// Leaving the scene: every active shuriken goes back to the pool.
    void releaseGame() override;
    /// A reward while this layer runs starts a fresh round (resurrect).
    void update_OfferWall_Reward(AD_TYPE type, int amount) override;
    void update_AwardedVideo_Reward(AD_TYPE type, int amount) override;
    /// Every frame while live: the movie button follows the video's readiness.
    void update(float dt) override;

    /// One more point: score sound, score and its label.
    void updateScore();
    /// Ends the round once: no more coins, results saved, taps locked, the
    /// buttons 1 s later.
    void gameOver();
    /// Shows or hides the four buttons; showing also asks for an interstitial.
    void showGameOver(bool show);
    /// A new round in a new scene, from the ready screen. A round in play is
    /// first ended and saved as a game over would.
    void resurrect();

    // --- keys and pause (Scene_MainGameKeys.cpp) ---------------------------
    /// Keys as taps: jump keys tap the right half, a facing key taps the left
    /// half when the hero faces the other way; the main button starts the
    /// round, pauses it in play and retries on the game-over screen; P
    /// pauses and resumes; M switches the sound. While paused every other
    /// key and controller button (the back key too) plays on. On the
    /// game-over screen the arrows move the highlight over its buttons and
    /// Enter or the controller's A presses the highlighted one.
    void onKeyPressed(engine::KeyCode key) override;
    /// The ready screen's hints name the controls of `device`: the keys, the
    /// controller's buttons or taps. Each hint fits its half of the window.
    void showHintsFor(engine::InputDevice device);
    /// A round in play stops under the "Paused" card (time and sound);
    /// elsewhere nothing happens. Pausing again keeps it paused.
    void pauseRound();
    /// Plays on from the pause.
    void resumeRound();
    bool isPaused() const { return paused; }
    /// Back from the background, a round in play waits under the card.
    /// A round played back plays on (its own pauses are in its run).
    void applicationReturned() override {
        if (!isPlayback()) pauseRound();
    }

    // The round's state and nodes. Nodes are children of the layer; the
    // handles stay valid for the layer's life.
    bool isStarted = false;
    engine::Label* lblDirection = nullptr;
    engine::Label* lblJump = nullptr;
    int score = 0;
    engine::Label* lblScore = nullptr;
    engine::Label* lblBest = nullptr;
    bool isGameOver = false;
    /// home, retry, share, movie, in this order.
    engine::RetainingVector<engine::Node> gameOverButtons;
    Hero* hero = nullptr;
    Coin* coin = nullptr;
    /// The active shurikens in spawn order; each leaves it on retiring.
    engine::RetainingVector<Shuriken> shurikens;

protected:
    Scene_MainGame() = default;

private:
    /// Enables the movie button exactly while a rewarded video can show.
    void refreshMovieButton();
    void spawnShuriken();
    void showCoin();
    void requestBanners();
    /// The release of gameOverButtons[index].
    void onGameOverButton(size_t index);
    void onHome();
    void onRetry();
    void onShare();
    void onMovie();
    /// Quiesces this layer (so its shurikens are pooled while it is still
    /// the instance), then fades to the scene `makeScene` builds. Only the
    /// first scene change of a layer is carried out.
    void leaveTo(engine::Scene* (*makeScene)(), bool fade = true);

    // --- runs (Scene_MainGameRun.cpp) ---------------------------------------
    /// Follows engine frames (also while paused) to play a run back.
    void listenToFrames();
    void onFrame(int64_t frame);
    /// The round's random numbers start from its seed (a new one drawn for
    /// a player's round), before anything of the round draws one.
    void seedRound();
    /// The starting tap.
    void beginRun();
    void recordAction(engine::RunAction action);
    void applyAction(engine::RunAction action);
    /// At the game over: a player's round is handed to its keepers
    /// (--record-round, the best run); a played-back one shows its end instead.
    void finishRun(bool newBest);
    /// Hands the finished run to its keepers: from the frame after its game
    /// over on, or at once when `now` (leaving, waiting for it). Once.
    void handOverRun(bool now = false);
    /// Room for a player's run and the keepers that will write it.
    void prepareToKeepTheRun(engine::Engine& engine);
    /// The keepers of --record-round's file and of the best run (null where
    /// there is none), their room made.
    static void readyKeepers(engine::Engine& engine, engine::RunKeeper*& record, engine::RunKeeper*& best);
    /// Real input during a played-back round: true when it was taken.
    bool playbackInput();
    void playThisSeed();
    /// The menu's own round says how to leave it.
    void addPlaybackLabels();
    // The steps of initAllObject, in the order the round's nodes are made.
    void makeRoomForTheRound(engine::Engine& engine);
    void addBandAndCovers(engine::Size win, float bandBottom);
    void addBlinkingHints(engine::Engine& engine, engine::Size win);
    void addHeroAndCoin(engine::Engine& engine, engine::Size win, float bandBottom);
    void addScoreLabels(engine::Engine& engine, engine::Size win);
    void addGameOverButtons(engine::Size win, float bandBottom);
    bool isPlayback() const { return playbackKind != Playback::Player; }

    engine::RoundRun run;
    Playback playbackKind = Playback::Player;
    bool hasRoundSeed = false;
    uint32_t roundSeed = 0;
    int64_t liveFrame = -1;
    int64_t startFrame = -1;
    size_t nextEvent = 0;
    bool replaying = false;  // a run's own action, not the viewer's
    bool runFinished = false;
    engine::Label* lblPlaySeed = nullptr;
    bool runToKeep = false;  // finished, not yet handed over
    bool runIsBest = false;
    int64_t runToKeepAfter = -1;  // the frame of the game over
    // Where a player's run goes at the game over; the runtime owns them.
    engine::RunKeeper* recordKeeper = nullptr;
    engine::RunKeeper* bestKeeper = nullptr;

    bool isLeaving = false;
    bool paused = false;
    /// The device the hints name now.
    engine::InputDevice hintDevice = engine::InputDevice::Touch;
    PauseCard* pauseCard = nullptr;  // child, made on the first pause
    /// The movie button of gameOverButtons, or null when it could not be made.
    CustomButton* movieButton = nullptr;
    static Scene_MainGame* instance;
};
