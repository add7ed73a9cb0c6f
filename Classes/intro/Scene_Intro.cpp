#include "intro/Scene_Intro.h"

#include <algorithm>
#include <string>

#include "base/SettingsKeys.h"
#include "bridge/AdNetworks.h"
#include "bridge/AdRequests.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/settings_store.h"
#include "engine/media/label.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "game/Scene_MainGame.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/BuildHelpers.h"

namespace {

constexpr int kLoadingSteps = 2;
/// How close the intro picture may come to the window's sides.
constexpr float kPictureMargin = 8.0f;

constexpr const char* kFont = "Fonts/ERASDEMI.ttf";
constexpr const char* kSheet = "SpriteBatch/SpriteBatch.plist";
constexpr const char* kSheetPicture = "SpriteBatch/SpriteBatch.png";
constexpr const char* kBackground = "Background/mainmenu.png";

// The faces of the menu, its panels, the round and the pause card, with the
// fixed texts they show (numbers come with every face). Rasterised and
// measured here, a few letters a frame, so that no later screen pays for a
// glyph or a pair of letters the first time it shows one. A text missing
// here only costs that screen its first showing.
struct FacePreparation {
    int size;
    int outline;
    const char* texts;
};
const FacePreparation kFaces[] = {
    {100, 5, "Tarvo Leap\nPaused"},
    {70, 3, " Play More Game "},
    {60, 0, "Direction\nJump"},
    {50, 0, "SCORE\nBEST\nMore Coins +"},
    {45, 0, "Play\nStore\nMore\nGold+"},
    {45, 3, "Tap or press P to play on"},
    {40, 0,
     "Supersonic is ready\nSupersonic is loading...\nNativeX is ready\nNativeX is loading...\n"
     "Tapjoy is ready\nTapjoy is loading...\nVideo is ready\nVideo is loading...\nQuillet is ready\n"
     "Quillet is loading...\nVungle is ready\nVungle is loading...\nWhiteMobi is ready\nWhiteMobi is loading...\n"
     "TrialPay is ready\nTrialPay is loading...\nInterstitial is ready\nInterstitial is loading..."},
    {20, 0, "Selected"},
};
// Characters prepared in one frame, fewer the larger the face: a glyph of
// the largest face costs about 0.2 ms with its outline, a small one a tenth
// of that, and a pair a few microseconds, so a frame's share stays well
// inside a frame at 240 Hz.
constexpr int kLetterPixelsPerFrame = 640;
// The sheet is taken once these faces are ready: a quarter of a second or
// more after its decode started, which takes about 40 ms.
constexpr size_t kSheetAfterFaces = 3;
// The big pictures go into their textures a band of rows a frame, after a
// frame that makes the empty texture: that one costs what touching the
// texture's memory for the first time does (about 3 ms for the sheet's
// 9.6 MB on a software renderer), so it stays alone in its frame.
constexpr size_t kSheetBands = 4;
constexpr size_t kBackgroundBands = 2;
size_t lettersPerFrame(const FacePreparation& face) {
    return static_cast<size_t>(std::max(4, kLetterPixelsPerFrame / std::max(1, face.size)));
}

// How many loading frames a face takes: its numbers, then its texts.
size_t faceChunks(const FacePreparation& face) {
    const size_t n = std::char_traits<char>::length(face.texts);
    const size_t per = lettersPerFrame(face);
    return engine::Label::numberPieces().size() + (n + per - 1) / per;
}

}  // namespace

void Scene_Intro::loadEverything() {
    for (int piece = 0; loadPiece(piece); ++piece) {
    }
}

engine::Scene* Scene_Intro::createScene() {
    engine::Scene* scene = engine::Scene::create();
    Scene_Intro* layer = Scene_Intro::create();
    // Gives no scene at all when the layer fails, unlike Scene_MainGame::createScene, which then
    // returns an empty one.
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

void Scene_Intro::getDefaultVariable() {
    loadingDoneCount = 0;
}

void Scene_Intro::initAllObject() {
    setBackGroundColor(engine::Color3B(238, 243, 250));
    engine::Size win = engine::Engine::instance()->getWinSize();
    picture = addASprite(this, "Background/intro.png", engine::Vec2(win.width / 2.0f, win.height / 2.0f), -1, 0,
                         engine::Vec2(0.5f, 0.5f), FIT_NONE);
    // The picture holds the title: on a narrow window it shrinks to fit.
    if (picture != nullptr) {
        const float k = fitScale(picture->getContentSize().width, win.width - 2.0f * kPictureMargin);
        if (k < 1.0f) picture->setScale(k);
    }
}

void Scene_Intro::onExit() {
    LayerAll::onExit();
    if (picture == nullptr) return;
    picture->removeFromParentAndCleanup(true);
    picture = nullptr;
    engine::Engine* engine = engine::Engine::instance();
    if (engine != nullptr && engine->textures() != nullptr) engine->textures()->removeUnusedTextures();
}

void Scene_Intro::customTransitionDidFinish() {
    // With the 2 s check set in loadingStep, the picture stays for at least 2.5 s after the
    // transition.
    scheduleOnce([this](float) { loadingStep(); }, 0.5f, "loading");
}

void Scene_Intro::loadingStep() {
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    const std::string firstRunMark = SettingsKey::setupTime(0);
    if (!settings.getBool(firstRunMark)) {
        settings.setBool(firstRunMark, true);
        settings.setBool(SettingsKey::Sound, true);
        settings.setBool(SettingsKey::BGM, true);
        settings.setBool(SettingsKey::Effect, true);
        settings.setBool(SettingsKey::heroUnlock(0), true);
    }

    // The sheet's long decode starts on a worker thread now; the frame that
    // takes it later only waits for what is left, if anything.
    engine::Engine* engine = engine::Engine::instance();
    if (engine->textures() != nullptr) {
        engine->textures()->prefetch(kSheetPicture);
    }

    // Both run at the layer's next action step, before any timer set here.
    if (engine::Action* resources = engine::CallBack::create([this] { resourceStep(); })) runAction(resources);
    if (engine::Action* ads = engine::CallBack::create([this] { adStep(); })) runAction(ads);

    scheduleOnce([this](float) { checkSceneChange(); }, 2.0f, "replaceScene");
}

void Scene_Intro::resourceStep() {
    // One piece a frame, from this one on, so that no frame of the intro
    // misses its picture while loading; the count of frames is fixed, so a
    // headless run stays a function of its inputs.
    nextPiece = 0;
    schedule(
        [this](float) {
            if (loadPiece(nextPiece++)) return;
            unschedule("loadingPieces");
            ++loadingDoneCount;
        },
        0.0f, "loadingPieces");
}

bool Scene_Intro::loadPiece(int piece) {
    engine::Engine* engine = engine::Engine::instance();
    if (engine == nullptr || piece < 0) return false;
    if (piece == 0) {
        SE_Manager::preloadAllSound();
        return true;
    }
    // Then the faces, a few letters a frame, a second or so in all. The
    // pictures decode meanwhile, one at a time so that no two decoded
    // pictures wait at once: the sheet is taken after the first faces and
    // starts the background's decode, which is taken after the last.
    size_t chunk = static_cast<size_t>(piece - 1);
    for (size_t f = 0; f < std::size(kFaces); ++f) {
        if (f == kSheetAfterFaces) {
            // The sheet's picture goes into its texture over a few frames,
            // then its frames are made.
            if (chunk <= kSheetBands) {
                if (engine->textures() != nullptr)
                    engine->textures()->addImagePiece(kSheetPicture, static_cast<int>(kSheetBands));
                return true;
            }
            if (chunk == kSheetBands + 1) {
                if (engine->spriteFrames() != nullptr) engine->spriteFrames()->addSpriteFramesWithFile(kSheet);
                if (engine->textures() != nullptr) engine->textures()->prefetch(kBackground);
                return true;
            }
            chunk -= kSheetBands + 2;
        }
        const FacePreparation& face = kFaces[f];
        const size_t chunks = faceChunks(face);
        if (chunk >= chunks) {
            chunk -= chunks;
            continue;
        }
        const std::vector<std::string>& numbers = engine::Label::numberPieces();
        const float size = static_cast<float>(face.size), outline = static_cast<float>(face.outline);
        if (chunk < numbers.size()) {
            engine::Label::prepareFace(kFont, size, outline, numbers[chunk]);
            return true;
        }
        chunk -= numbers.size();
        const std::string texts(face.texts);
        const size_t per = lettersPerFrame(face);
        const size_t from = std::min(texts.size(), chunk * per);
        // One character more than the chunk: the pair across its end.
        engine::Label::prepareFace(kFont, size, outline, texts.substr(from, per + 1));
        return true;
    }
    // Last the background and the pool, whose shurikens need the sheet.
    if (chunk <= kBackgroundBands) {
        if (engine->textures() != nullptr)
            engine->textures()->addImagePiece(kBackground, static_cast<int>(kBackgroundBands));
        return true;
    }
    if (chunk == kBackgroundBands + 1) {
        Scene_MainGame::prepareForRounds();
        return true;
    }
    return false;
}

void Scene_Intro::adStep() {
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    // Every network the scenes name, in the table's order, with its stored id
    // (empty ones too).
    for (const AdNetwork& network : adNetworks()) {
        if (network.type != kNoAdType)
            perform_Generate_Ad(static_cast<AD_TYPE>(network.type), settings.getString(network.settingsKey));
    }
    ++loadingDoneCount;
}

void Scene_Intro::checkSceneChange() {
    if (loadingDoneCount >= kLoadingSteps) {
        changeScene();
        return;
    }
    schedule(
        [this](float) {
            if (loadingDoneCount < kLoadingSteps) return;
            // Stopped before leaving, or it would fire again on the next frame of the fade and
            // start another change of scene.
            unschedule("replaceScene2");
            changeScene();
        },
        0.0f, "replaceScene2");
}

void Scene_Intro::changeScene() {
    replaceScene_Fade(Scene_MainMenu::createScene(), engine::Color3B(0, 0, 0), 0.5f);
}
