// The main menu's round that plays itself: after half a minute of the main
// panel left alone, the player's best run plays (or, before the player has
// one, a round the self-playing player made), and any input returns here.
#include <string>

#include "build_info.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/platform.h"
#include "engine/host/run_text.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"

namespace {

// A round the self-playing player (--autoplay --seed 3) played at 640x1136,
// and the version it was made with: it plays back in any version, if not
// always to the same end.
constexpr const char* kSelfPlayedRun =
    "R1.ATUAyv8FMS4wLjDMhrZIgAXwCAACE-ACnAX4AZEC9AKFAWiYAUiBA6QC9AP4BZAHyAPNA9AELK0BAQ";
constexpr const char* kSelfPlayedVersion = "1.0.0";

// The player's best round when one is kept and readable, else the
// self-played one; false when neither can be read (a build that cannot
// inflate a run).
bool attractRun(engine::Engine& engine, engine::RoundRun& run) {
    if (engine.files() != nullptr && !engine.files()->getWritablePath().empty()) {
        std::string text, why;
        const std::string path = engine.files()->getWritablePath() + Scene_MainGame::kBestRunFile;
        if (engine::readRegularFile(path, text, why, engine::kMaxRunTextBytes + 1) == engine::ReadResult::Read &&
            engine::decodeRun(text, build_info::kVersion, run) == engine::RunError::None)
            return true;
    }
    return engine::decodeRun(kSelfPlayedRun, kSelfPlayedVersion, run) == engine::RunError::None;
}

}  // namespace

void Scene_MainMenu::tickAttract() {
    engine::Engine& engine = *engine::Engine::instance();
    const uint64_t seen = engine.input().inputsSeen();
    const bool messageUp = engine.platform() != nullptr && engine.platform()->isMessageBoxShown();
    // Only the main panel, alone and live, counts; anything done starts over.
    const bool panelOpen = !isMainPanelShown() || isHeroPanelShown() || isGunPanelShown();
    if (seen != inputsSeenBefore || !isRunning() || panelOpen || messageUp) {
        inputsSeenBefore = seen;
        idleFrames = 0;
        return;
    }
    if (++idleFrames < kAttractIdleFrames) return;
    idleFrames = 0;
    engine::RoundRun run;
    if (!attractRun(engine, run)) return;
    engine::Scene* round = Scene_MainGame::createWatchScene(run, Scene_MainGame::Playback::Attract);
    if (round == nullptr) return;
    SE_Manager::stopBackgroundMusic();
    replaceScene_Fade(round, engine::Color3B(0, 0, 0), 0.5f);
}
