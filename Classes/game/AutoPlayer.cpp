#include "game/AutoPlayer.h"

#include <algorithm>
#include <vector>

#include "base/LayerAll.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "game/Hero.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "menu/Scene_MainMenu.h"

namespace {

constexpr float kBandHeight = 550.0f;
constexpr float kRunStep = 5.0f;
constexpr int kJumpFrames = 24;  // 0.4 s
constexpr float kJumpDistance = 200.0f;
constexpr float kJumpHeight = 200.0f;
constexpr float kHeroHalfWidth = 16.0f;
constexpr float kHeroHalfHeight = 50.0f;
constexpr float kMargin = 4.0f;
constexpr int kLookAhead = 14;       // frames of the running path the player watches
constexpr int kAfterLanding = 8;     // frames past a landing a jump must keep clear
constexpr int kMaxReaction = 10;     // frames the player may take to react
constexpr int kTurnOneIn = 240;      // a turn now and then, on a clear path
constexpr int kScreenTapPause = 30;  // frames between taps that change the screen
// Room for more shurikens than a round has in play, so that looking never allocates.
constexpr size_t kStarsReserved = 64;

using Star = AutoPlayer::Star;

struct Band {
    float width, bottom, top;
};

// One frame of a shuriken's flight, bouncing on the band's edges as it does.
void advance(Star& s, const Band& band) {
    s.x += s.vx;
    s.y += s.vy;
    if (s.y < band.bottom && s.vy < 0.0f) {
        s.y = band.bottom;
        s.vy = -s.vy;
    } else if (s.y > band.top && s.vy > 0.0f) {
        s.y = band.top;
        s.vy = -s.vy;
    }
}

float wrapped(float x, float width) {
    if (x < 0.0f) return width;
    if (x > width) return 0.0f;
    return x;
}

bool touches(float heroX, float heroY, const Star& s) {
    return heroX - kHeroHalfWidth - kMargin < s.x + s.halfWidth &&
           s.x - s.halfWidth < heroX + kHeroHalfWidth + kMargin &&
           heroY - kHeroHalfHeight - kMargin < s.y + s.halfHeight &&
           s.y - s.halfHeight < heroY + kHeroHalfHeight + kMargin;
}

// Whether the hero, running from (x, y) in `direction` (after a jump when
// `jumping`), meets a shuriken within `frames` frames. The hero's path is
// worked out once; each shuriken then flies along it on the stack, so a
// query neither copies nor allocates.
bool meetsAShuriken(const std::vector<Star>& stars, const Band& band, float x, float y, float direction, bool jumping,
                    int frames) {
    struct Place {
        float x, y;
    };
    constexpr int kMostFrames = 64;
    Place path[kMostFrames];
    frames = std::min(frames, kMostFrames);
    for (int f = 1; f <= frames; ++f) {
        float heroY = y;
        if (jumping && f <= kJumpFrames) {
            const float t = static_cast<float>(f) / kJumpFrames;
            x = wrapped(x + direction * kJumpDistance / kJumpFrames, band.width);
            heroY = y + 4.0f * kJumpHeight * t * (1.0f - t);
        } else {
            x = wrapped(x + direction * kRunStep, band.width);
        }
        path[f - 1] = {x, heroY};
    }
    for (Star s : stars) {
        for (int f = 0; f < frames; ++f) {
            advance(s, band);
            if (touches(path[f].x, path[f].y, s)) return true;
        }
    }
    return false;
}

}  // namespace

AutoPlayer::AutoPlayer(uint32_t seed) : random(seed) {
    stars.reserve(kStarsReserved);
}

void AutoPlayer::tap(engine::Engine& engine, engine::Vec2 where) {
    pendingUp = nextTouchId++;
    pendingX = where.x;
    pendingY = where.y;
    engine.input().queue(engine::InputDispatcher::EventKind::Began, pendingUp, where);
}

bool AutoPlayer::tapNode(engine::Engine& engine, const engine::Node* node) {
    if (node == nullptr || !node->isVisible() || node->getParent() == nullptr) return false;
    const engine::Rect box = node->getBoundingBox();
    tap(engine, node->getParent()->convertToWorldSpace(
                    engine::Vec2(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f)));
    return true;
}

void AutoPlayer::update(engine::Engine& engine) {
    if (pendingUp != 0) {
        // The finger lifts in the frame after it went down.
        engine.input().queue(engine::InputDispatcher::EventKind::Ended, pendingUp, engine::Vec2(pendingX, pendingY));
        pendingUp = 0;
        return;
    }
    if (quietFrames > 0) {
        --quietFrames;
        return;
    }
    engine::Scene* scene = engine.getRunningScene();
    engine::Node* layer = scene != nullptr ? scene->getChildByTag(kLayerAllTag) : nullptr;
    if (Scene_MainGame* game = Scene_MainGame::asGameLayer(layer)) {
        if (game->isRunning()) playRound(engine, *game);
    } else if (auto* menu = dynamic_cast<Scene_MainMenu*>(layer)) {
        if (menu->isRunning() && menu->isMainPanelShown() && tapNode(engine, menu->getPlayLabel())) {
            quietFrames = kScreenTapPause;
        }
    }
}

void AutoPlayer::playRound(engine::Engine& engine, Scene_MainGame& game) {
    const engine::Size win = engine.getWinSize();
    if (!game.isStarted) {
        tap(engine, engine::Vec2(win.width * 0.75f, win.height / 2.0f));
        quietFrames = kScreenTapPause;
        return;
    }
    if (game.isGameOver) {
        if (countedLayer != &game) {
            countedLayer = &game;
            ++rounds;
        }
        if (game.gameOverButtons.size() > 1 && tapNode(engine, game.gameOverButtons[1])) {
            quietFrames = kScreenTapPause;
        }
        return;
    }
    Hero* hero = game.hero;
    if (hero == nullptr || hero->getIsDead() || !hero->getCanJump()) return;

    const Band band{win.width, (win.height - kBandHeight) / 2.0f, (win.height + kBandHeight) / 2.0f};
    stars.clear();
    for (Shuriken* s : game.shurikens) {
        const engine::Rect box = s->getBodyBox();
        const engine::Vec2 v = s->getVelocity();
        stars.push_back(
            {s->getPositionX(), s->getPositionY(), box.size.width / 2.0f, box.size.height / 2.0f, v.x, v.y});
    }
    const float x = hero->getPositionX();
    const float y = hero->getPositionY();
    const float direction = hero->isFlippedX() ? -1.0f : 1.0f;
    const engine::Vec2 jumpTap(win.width * 0.75f, win.height / 2.0f);
    const engine::Vec2 turnTap(win.width * 0.25f, win.height / 2.0f);

    if (!meetsAShuriken(stars, band, x, y, direction, false, kLookAhead)) {
        reactionLeft = -1;
        if (random.nextInt(1, kTurnOneIn) == 1 && !meetsAShuriken(stars, band, x, y, -direction, false, kLookAhead)) {
            tap(engine, turnTap);
        }
        return;
    }
    // Danger ahead: the player takes a moment to see it.
    if (reactionLeft < 0) reactionLeft = random.nextInt(0, kMaxReaction);
    if (reactionLeft > 0) {
        --reactionLeft;
        return;
    }
    reactionLeft = -1;
    if (!meetsAShuriken(stars, band, x, y, direction, true, kJumpFrames + kAfterLanding)) {
        tap(engine, jumpTap);
    } else if (!meetsAShuriken(stars, band, x, y, -direction, false, kLookAhead)) {
        tap(engine, turnTap);
    } else {
        tap(engine, jumpTap);  // nothing is safe: jump and hope
    }
}
