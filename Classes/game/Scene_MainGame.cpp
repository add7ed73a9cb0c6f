#include "game/Scene_MainGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "base/SettingsKeys.h"
#include "bridge/AdCallbacks.h"
#include "bridge/AdRequests.h"
#include "bridge/Module.h"
#include "build_info.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/menu.h"
#include "engine/core/settings_store.h"
#include "engine/host/application.h"
#include "engine/media/sprite_frame_cache.h"
#include "game/Coin.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Shuriken.h"
#include "menu/Scene_MainMenu.h"
#include "sound/SE_Manager.h"
#include "ui/AnimationHelpers.h"
#include "ui/BuildHelpers.h"
#include "ui/TextUtils.h"

Scene_MainGame* Scene_MainGame::instance = nullptr;

namespace {

constexpr const char* kFont = "Fonts/ERASDEMI.ttf";
constexpr float kBandHeight = 550.0f;
constexpr int kCoverZ = 1000;
constexpr int kHudZ = 1000;
constexpr float kShurikenInterval = 0.6f;
constexpr size_t kShurikensInPlay = 32;
// The layer's own pieces (background, covers, hints, hero, coin, texts,
// buttons) with room to spare.
constexpr size_t kLayerPieces = 24;
constexpr float kCoinInterval = 2.5f;
constexpr float kGameOverDelay = 1.0f;
constexpr float kBannerInterval = 2.0f;
constexpr float kFadeTime = 0.5f;
constexpr const char* kGameTitle = "Tarvo Leap";
const engine::Color3B kBlack(0, 0, 0);

// The font's name as the labels take it, made once rather than for each label.
const std::string& hudFont() {
    static const std::string font(kFont);
    return font;
}

engine::Label* addHudLabel(engine::Node* parent, const char* text, int size, engine::Vec2 position,
                           engine::Vec2 anchor) {
    return addALabelTTF(parent, hudFont(), text, size, position, kHudZ, anchor, engine::TextHAlignment::Center, 1.0f);
}

/// How far the covers reach past the window's edges, so that rounding at
/// any frame size leaves no row or column of the background showing.
constexpr float kCoverOverhang = 4.0f;

float boxHeight(const engine::Node* node) {
    return node != nullptr ? node->getBoundingBox().size.height : 0.0f;
}

// The character of the round (the stored choice, or a watched run's). An
// index with no pictures in the sheet (a stored value from elsewhere) plays
// the first hero instead of an invisible one.
int characterForRound(engine::Engine& engine, int index) {
    engine::SpriteFrameCache* frames = engine.spriteFrames();
    if (frames == nullptr) return index;
    return frames->getSpriteFrameByName(heroFrameFolder(index), "/Idle_000.png") != nullptr ? index : 0;
}

// Where a shared run links to: the build's site when it has one, else, in
// the browser, the page the round was played in (a run shared from a copy
// of the site opens in that copy); nothing on the desktop without a site.
std::string shareLink(const std::string& runText) {
    if (build_info::kWebUrl[0] != '\0') return engine::runLink(build_info::kWebUrl, runText);
    const std::string page = Module::pageAddress();
    // The page's own address may name its file ("…/index.html"): the
    // fragment goes right after it.
    return page.empty() || runText.empty() ? std::string() : page + engine::kRunFragmentKey + runText;
}

}  // namespace

void Scene_MainGame::prefillShurikens() {
    Object_Pool<Shuriken>::prefill(kShurikensPrefilled);
}

void Scene_MainGame::prepareForRounds() {
    engine::Engine* engine = engine::Engine::instance();
    if (engine == nullptr) return;
    prefillShurikens();
    Hero::prepareAnimations(characterForRound(*engine, SettingsKey::selectedHero(engine->settings())));
    engine::RunKeeper* record = nullptr;
    engine::RunKeeper* best = nullptr;
    readyKeepers(*engine, record, best);
}

Scene_MainGame* Scene_MainGame::getInstance() {
    if (instance == nullptr) instance = new (std::nothrow) Scene_MainGame();
    return instance;
}

Scene_MainGame* Scene_MainGame::createWithInstance() {
    Scene_MainGame* layer = getInstance();
    if (layer == nullptr) return nullptr;
    if (!layer->init()) {
        // A layer that failed must not stay reachable.
        instance = nullptr;
        layer->release();
        return nullptr;
    }
    // The reference from new belongs to no one; autorelease gives it up later, by which time
    // createScene has let the scene take its own.
    layer->autorelease();
    return layer;
}

engine::Scene* Scene_MainGame::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    // Forces getInstance to make a new layer. Otherwise createWithInstance would run init and
    // autorelease a second time on the layer already in play.
    instance = nullptr;
    Scene_MainGame* layer = createWithInstance();
    if (layer != nullptr) scene->addChild(layer);
    return scene;
}

Scene_MainGame* Scene_MainGame::asGameLayer(engine::Node* node) {
    if (node == nullptr) return nullptr;
    // The current layer is known without asking the node's type; only an
    // older layer still fading out needs the look-up.
    if (instance != nullptr && node == instance) return instance;
    return dynamic_cast<Scene_MainGame*>(node);
}

Scene_MainGame* Scene_MainGame::ownerOf(const engine::Node* object) {
    if (object != nullptr) {
        if (Scene_MainGame* layer = asGameLayer(object->getParent())) return layer;
    }
    return instance;
}

Scene_MainGame::~Scene_MainGame() {
    handOverRun(true);
    if (const engine::Application* app = engine::Application::launched()) {
        if (app->launchFacts().setStepListener) app->launchFacts().setStepListener(this, {});
    }
    // The instance never points at a layer that is gone.
    if (instance == this) instance = nullptr;
}

// isLeaving is not reset here: a layer leaves once, and each round gets a new one.
void Scene_MainGame::getDefaultVariable() {
    isGameOver = false;
    isStarted = false;
    score = 0;
}

void Scene_MainGame::initAllObject() {
    engine::Engine& engine = *engine::Engine::instance();
    const engine::Size win = engine.getWinSize();
    const float bandBottom = (win.height - kBandHeight) / 2.0f;
    seedRound();
    makeRoomForTheRound(engine);
    addBandAndCovers(win, bandBottom);
    addBlinkingHints(engine, win);
    addHeroAndCoin(engine, win, bandBottom);
    addScoreLabels(engine, win);
    addGameOverButtons(win, bandBottom);
    refreshMovieButton();
    addPlaybackLabels();
}

// Everything a round grows to is made now, so that play allocates nothing.
bool Scene_MainGame::init() {
    // The shurikens are the layer's children too; the room is made before
    // the menu and the buttons' manager come, so it is made once.
    reserveChildren(kLayerPieces + kShurikensInPlay);
    return LayerAll::init();
}

void Scene_MainGame::makeRoomForTheRound(engine::Engine& engine) {
    // Room for every shuriken a round has in play at once, so spawning
    // does not grow the list mid-round.
    shurikens.reserve(kShurikensInPlay);
    // A first run stores its best and its balance at the first game over:
    // their entries are made now, not mid-round.
    engine.settings().reserveKey(SettingsKey::Hi_Score_1);
    engine.settings().reserveKey(SettingsKey::Gun);
    // The round takes its shurikens from the pool: none is made mid-round.
    prefillShurikens();
    if (!isPlayback()) prepareToKeepTheRun(engine);
}

// The background, and black covers below and above the band: the background
// shows only in it. The covers reach past the window's edges; only the
// band's edges count.
void Scene_MainGame::addBandAndCovers(engine::Size win, float bandBottom) {
    const float w = win.width;
    const float h = win.height;
    const float bandTop = (h + kBandHeight) / 2.0f;
    addASprite(this, "Background/mainmenu.png", engine::Vec2(w / 2.0f, h / 2.0f), -1, 0, engine::Vec2(0.5f, 0.5f),
               FIT_NONE);
    addARectFrame(this, engine::Size(w + 2.0f * kCoverOverhang, bandBottom + kCoverOverhang), kBlack,
                  engine::Vec2(-kCoverOverhang, -kCoverOverhang), kCoverZ, 0, engine::Vec2(0.0f, 0.0f));
    addARectFrame(this, engine::Size(w + 2.0f * kCoverOverhang, h - bandTop + kCoverOverhang), kBlack,
                  engine::Vec2(-kCoverOverhang, bandTop), kCoverZ, 0, engine::Vec2(0.0f, 0.0f));
}

// "Direction" and "Jump" on the band's two halves, blinking together until
// the round starts, in the words of the device last used.
void Scene_MainGame::addBlinkingHints(engine::Engine& engine, engine::Size win) {
    const engine::Vec2 middle(0.5f, 0.5f);
    engine::Action* blink = nullptr;
    {
        engine::Delay* on = engine::Delay::create(0.75f);
        engine::Hide* hide = engine::Hide::create();
        engine::Delay* off = engine::Delay::create(0.5f);
        engine::Show* show = engine::Show::create();
        if (on != nullptr && hide != nullptr && off != nullptr && show != nullptr) {
            if (engine::Sequence* cycle = engine::Sequence::create({on, hide, off, show})) {
                blink = engine::RepeatForever::create(cycle);
            }
        }
    }
    lblDirection =
        addHudLabel(this, "Direction", 60, engine::Vec2(win.width / 2.0f - 160.0f, win.height / 2.0f), middle);
    lblJump = addHudLabel(this, "Jump", 60, engine::Vec2(win.width / 2.0f + 160.0f, win.height / 2.0f), middle);
    showHintsFor(engine.input().lastDevice());
    for (engine::Label* hint : {lblDirection, lblJump}) {
        if (hint == nullptr) continue;
        hint->setColor(kBlack);
        if (blink != nullptr) {
            // Each hint runs its own copy so the two blink together.
            engine::Action* mine = hint == lblDirection ? blink : blink->clone();
            if (mine != nullptr) hint->runAction(mine);
        }
    }
}

// The chosen hero (the run's, when a round is played back) standing on the
// band, and the coin, hidden until it is dealt.
void Scene_MainGame::addHeroAndCoin(engine::Engine& engine, engine::Size win, float bandBottom) {
    hero = Hero::create();
    if (hero != nullptr) {
        addChild(hero, 1);
        const int chosen = isPlayback() ? run.hero : SettingsKey::selectedHero(engine.settings());
        hero->setup(characterForRound(engine, chosen), engine::Vec2(win.width / 2.0f, bandBottom));
        if (!isPlayback()) run.hero = chosen;
        hero->idle();
    }

    coin = Coin::create();
    if (coin != nullptr) {
        addChild(coin, 0);
        coin->setVisible(false);
    }
}

// SCORE and BEST with their numbers, stacked at the top.
void Scene_MainGame::addScoreLabels(engine::Engine& engine, engine::Size win) {
    const float x = win.width / 2.0f;
    const float titleY = 1060.0f;
    addHudLabel(this, "SCORE", 50, engine::Vec2(x, titleY), engine::Vec2(0.5f, 0.0f));
    lblScore = addHudLabel(this, "0", 60, engine::Vec2(x, titleY), engine::Vec2(0.5f, 1.0f));
    const float bestTitleY = titleY - boxHeight(lblScore);
    engine::Label* bestTitle = addHudLabel(this, "BEST", 50, engine::Vec2(x, bestTitleY), engine::Vec2(0.5f, 1.0f));
    const std::string best = parseNumberToString(engine.settings().getInt(SettingsKey::Hi_Score_1));
    lblBest = addHudLabel(this, best.c_str(), 60, engine::Vec2(x, bestTitleY - boxHeight(bestTitle)),
                          engine::Vec2(0.5f, 1.0f));
}

// Home, retry, share and the movie: home and share show before the round,
// the others come with the game over.
void Scene_MainGame::addGameOverButtons(engine::Size win, float bandBottom) {
    const float w = win.width;
    const float buttonRow = static_cast<float>(static_cast<int>((bandBottom - 100.0f) / 2.0f + 100.0f));
    struct ButtonPlace {
        const char* picture;
        engine::Vec2 position;
        bool visible;
    };
    // In the order of gameOverButtons; a button's index picks its release.
    const ButtonPlace buttons[] = {
        {"btn_home.png", engine::Vec2(w / 2.0f - 190.0f, buttonRow), true},
        {"btn_retry.png", engine::Vec2(w / 2.0f, buttonRow), false},
        {"btn_share.png", engine::Vec2(w / 2.0f + 190.0f, buttonRow), true},
        {"btn_movie.png", engine::Vec2(w / 2.0f, win.height / 2.0f), false},
    };
    constexpr size_t kMovie = 3;
    gameOverButtons.reserve(std::size(buttons));
    for (size_t index = 0; index < std::size(buttons); ++index) {
        const ButtonPlace& place = buttons[index];
        // The layer and an index: small enough for the callable to hold
        // without a heap block of its own.
        CustomButton* button = addACustomButton(
            this, buttonManager, place.picture, "", "", "", place.position, {}, {},
            [this, index] { onGameOverButton(index); }, 1000, true);
        if (button == nullptr) continue;
        // A round played back has no buttons: it is not the viewer's.
        button->setVisible(place.visible && !isPlayback());
        gameOverButtons.pushBack(button);
        // On a narrow window the side buttons move in to keep clear of the edges.
        const float offset = place.position.x - w / 2.0f;
        if (offset != 0.0f) {
            const float reach = w / 2.0f - kScreenMargin - button->getContentSize().width / 2.0f;
            if (std::fabs(offset) > reach) button->setPositionX(w / 2.0f + std::copysign(reach, offset));
        }
        if (index == kMovie) movieButton = button;
        // The keys reach the buttons on the game-over screen only: before the
        // round the arrows turn and jump.
        if (menu != nullptr) {
            menu->addFocusItem(
                button, [button] { button->pressByKey(); },
                [this, button] { return isGameOver && button->getEnabled(); });
        }
    }
}

void Scene_MainGame::update(float dt) {
    (void)dt;
    refreshMovieButton();
    handOverRun();
    if (!isStarted) {
        const engine::InputDevice device = engine::Engine::instance()->input().lastDevice();
        if (device != hintDevice) showHintsFor(device);
    }
}

void Scene_MainGame::refreshMovieButton() {
    const bool ready = is_AwardedVideo_Common_Ready();
    // Without a video to show the button looks disabled and takes no taps.
    if (movieButton != nullptr && movieButton->getEnabled() != ready) movieButton->setEnabled(ready);
}

void Scene_MainGame::requestBanners() {
    perform_Show_Banner(AD_ADMOB, BANNER_BOTTOM);
    perform_Show_Banner(AD_APPODEAL, BANNER_BOTTOM);
}

void Scene_MainGame::customTransitionDidFinish() {
    liveFrame = static_cast<int64_t>(engine::Engine::instance()->getFrameIndex());
    listenToFrames();
    SE_Manager::play_BG_MainGame();
    requestBanners();
    schedule(
        [this](float) {
            requestBanners();
            perform_Load_Interstitial(AD_SUPERSONIC);
        },
        kBannerInterval, "banner");
}

bool Scene_MainGame::doTouchBegan(engine::Vec2 location) {
    if (isPlayback() && !replaying) return playbackInput();
    // A paused round plays on with the tap, which does nothing else.
    if (paused) {
        resumeRound();
        return true;
    }
    if (isStarted) {
        if (hero != nullptr) {
            if (location.x < engine::Engine::instance()->getWinSize().width / 2.0f) {
                recordAction(engine::RunAction::Turn);
                hero->changeDirection();
            } else {
                recordAction(engine::RunAction::Jump);
                hero->jump();
            }
        }
        return true;
    }

    // The tap that starts the round: where it lands does not matter.
    isStarted = true;
    beginRun();
    for (engine::Label* hint : {lblDirection, lblJump}) {
        if (hint == nullptr) continue;
        hint->stopAllActions();
        hint->setVisible(false);
    }
    showGameOver(false);
    if (hero != nullptr) hero->run();
    schedule([this](float) { spawnShuriken(); }, kShurikenInterval, "shuriken");
    schedule([this](float) { showCoin(); }, kCoinInterval, "coin");
    return false;
}

void Scene_MainGame::spawnShuriken() {
    Shuriken* shuriken = Object_Pool<Shuriken>::addAChildFromPool(this, 0);
    // A spawn that fails is skipped; the timer tries again at its next turn.
    if (shuriken == nullptr) return;
    // The list takes a reference besides the parent's, and removeFromAnyArrayRelated drops it when
    // the shuriken retires.
    shurikens.pushBack(shuriken);
    shuriken->setup();
}

void Scene_MainGame::showCoin() {
    // A coin still on show is left alone, and the timer asks again 2.5 s later.
    if (coin != nullptr && !coin->isVisible()) coin->setup();
}

void Scene_MainGame::releaseGame() {
    handOverRun(true);          // a round left on its game over's frame is kept all the same
    if (paused) resumeRound();  // the way out needs time to run
    // A layer on its way out spawns nothing more.
    unschedule("shuriken");
    while (!shurikens.empty()) {
        Shuriken* last = shurikens.back();
        last->pushBackToPool();
        // Whatever happened inside, the list must shrink.
        if (!shurikens.empty() && shurikens.back() == last) shurikens.popBack();
    }
}

void Scene_MainGame::updateScore() {
    SE_Manager::playSFX_Score();
    ++score;
    if (lblScore != nullptr) lblScore->setString(parseNumberToString(score));
}

void Scene_MainGame::gameOver() {
    if (isGameOver) return;
    isGameOver = true;
    // Shurikens keep coming over the game-over screen; only the coin stops.
    unschedule("coin");

    if (isPlayback()) {
        // Nothing of a round played back is the viewer's to keep.
        finishRun(false);
        return;
    }
    engine::SettingsStore& settings = engine::Engine::instance()->settings();
    const bool newBest = score > settings.getInt(SettingsKey::Hi_Score_1);
    if (newBest) settings.setInt(SettingsKey::Hi_Score_1, score);
    // The best shown is the best stored, a new one included.
    if (lblBest != nullptr) lblBest->setString(parseNumberToString(settings.getInt(SettingsKey::Hi_Score_1)));
    // The balance stops at the largest storable value rather than wrapping
    // round to a debt.
    const int64_t balance = static_cast<int64_t>(settings.getInt(SettingsKey::Gun)) + score;
    settings.setInt(SettingsKey::Gun, static_cast<int>(std::min<int64_t>(balance, std::numeric_limits<int>::max())));

    finishRun(newBest);
    enableTouch(false);
    scheduleOnce([this](float) { showGameOver(true); }, kGameOverDelay, "gameover");
}

void Scene_MainGame::showGameOver(bool show) {
    for (engine::Node* button : gameOverButtons) button->setVisible(show);
    if (show) perform_Show_Interstitial(AD_SUPERSONIC);
}

void Scene_MainGame::leaveTo(engine::Scene* (*makeScene)(), bool fade) {
    if (isLeaving) return;
    isLeaving = true;
    // First: releaseGame pools this layer's shurikens while it is still the
    // instance; the next layer is made only afterwards.
    prepareForChangeScene();
    engine::Scene* next = makeScene();
    if (fade) {
        replaceScene_Fade(next, kBlack, kFadeTime);
    } else if (next != nullptr) {
        engine::Engine::instance()->replaceScene(next);
    }
}

void Scene_MainGame::onGameOverButton(size_t index) {
    switch (index) {
        case 0:
            onHome();
            break;
        case 1:
            onRetry();
            break;
        case 2:
            onShare();
            break;
        default:
            onMovie();
            break;
    }
}

void Scene_MainGame::onHome() {
    SE_Manager::playSFX_Button();
    SE_Manager::stopBackgroundMusic();
    leaveTo(&Scene_MainMenu::createScene);
}

void Scene_MainGame::onRetry() {
    SE_Manager::playSFX_Button();
    // Music returns when the new layer's customTransitionDidFinish runs.
    SE_Manager::stopBackgroundMusic();
    leaveTo(&Scene_MainGame::createScene);
}

void Scene_MainGame::onShare() {
    SE_Manager::playSFX_Button();
    char message[160];
    std::snprintf(message, sizeof message, "I have just scored %d points in %s. Download and play with me!", score,
                  kGameTitle);
    std::string text = message;
    // The round itself goes along, as a link to the browser build that plays it.
    if (isGameOver && runFinished) {
        const std::string link = shareLink(engine::encodeRun(run));
        if (!link.empty()) text += " " + link;
    }
    perform_ShareFB(kGameTitle, text, "");
}

void Scene_MainGame::onMovie() {
    SE_Manager::playSFX_Button();
    // Only asks for the video. The new round starts when update_AwardedVideo_Reward is called, so
    // a video that brings no reward leaves this screen as it is.
    perform_Show_AwardedVideo_Common();
}

void Scene_MainGame::resurrect() {
    if (isStarted && !isGameOver) {
        // The round in play ends as a game over would, so its score reaches
        // the balance and the best; the scene is left now, so no buttons
        // and no interstitial follow.
        gameOver();
        unschedule("gameover");
    }
    SE_Manager::stopBackgroundMusic();
    leaveTo(&Scene_MainGame::createScene);
}

// Neither the network nor the amount matters here. If rewards arrive twice, leaveTo acts on the
// first alone.
void Scene_MainGame::update_OfferWall_Reward(AD_TYPE, int) {
    resurrect();
}

void Scene_MainGame::update_AwardedVideo_Reward(AD_TYPE, int) {
    resurrect();
}
