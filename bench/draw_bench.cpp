// Drawing headless (SDL's software renderer, 640x1136).
// BM_DrawBusyRound draws the frame of a round in play (background, covers,
// hero, coin, ten shurikens, the score labels, buttons) through the engine
// and reports its draw calls (goal: at most 4).
// BM_DrawSpriteList_Engine and BM_DrawSpriteList_RawSdl draw one list of
// sprites (a full background, two black covers, twelve turned shurikens from
// the sheet): once as engine nodes, once by hand-written SDL code that builds
// its own vertex arrays from the same list, so the engine's cost over plain
// SDL shows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/media/media_backend.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "game/Coin.h"
#include "game/Hero.h"
#include "game/Object_Pool.h"
#include "game/Scene_MainGame.h"
#include "game/Shuriken.h"
#include "headless_game.h"

using namespace engine;

namespace {

// Both sides read one pixel back so that their drawing has really happened
// when the clock stops.
void finish(SDL_Renderer* sdl) {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

SDL_Renderer* sdlRenderer() {
    MediaBackend* backend = MediaBackend::current();
    return backend != nullptr ? backend->renderer() : nullptr;
}

void BM_DrawBusyRound(benchmark::State& state) {
    std::optional<bench::HeadlessGame> game;
    game.emplace("tarvo-draw-bench", 2024u, [] { return Scene_MainGame::createScene(); });
    Scene_MainGame* layer = Scene_MainGame::getInstance();
    SDL_Renderer* sdl = sdlRenderer();
    if (!game->launched() || layer == nullptr || sdl == nullptr) {
        state.SkipWithError("the round did not start");
        return;
    }
    game->tap(480.0f, 568.0f);
    layer->hero->setPositionY(50.0f);  // below the band: never hit
    for (int i = 0; i < 300; ++i) {
        while (layer->shurikens.size() < 10) {
            Shuriken* s = Object_Pool<Shuriken>::addAChildFromPool(layer, 0);
            if (s == nullptr) break;
            layer->shurikens.pushBack(s);
            s->setup();
        }
        game->step();
    }
    if (layer->coin != nullptr) layer->coin->setup();  // the coin on screen too
    int calls = 0;
    for (auto _ : state) {
        calls = game->runtime().draw();
        finish(sdl);
    }
    state.counters["draw_calls"] = calls;
    state.SetLabel("goal: draw_calls <= 4");
    game.reset();
    Object_Pool<Shuriken>::clearPool();
}
BENCHMARK(BM_DrawBusyRound)->Unit(benchmark::kMicrosecond);

// One sprite of the list: a picture (a file or a sheet frame), where its
// centre goes, its size on screen, its turn and tint.
struct PlacedSprite {
    const char* file;   // or null
    const char* frame;  // sheet frame name, or null
    float x, y, w, h;   // centre and size in design units (w, h 0: natural)
    float degrees;
    Color3B colour;
};

std::vector<PlacedSprite> spriteList(Size win) {
    std::vector<PlacedSprite> list;
    list.push_back({"Background/mainmenu.png", nullptr, win.width / 2, win.height / 2, win.width, win.height, 0,
                    Color3B::white()});
    const float cover = (win.height - 550) / 2;
    for (float y : {cover / 2, win.height - cover / 2}) {
        list.push_back({"Texture/Dot.png", nullptr, win.width / 2, y, win.width, cover, 0, Color3B::black()});
    }
    for (int i = 0; i < 12; ++i) {
        list.push_back({nullptr, "shuriken.png", 60.0f + 45.0f * i, 350.0f + 37.0f * (i % 7), 0, 0, 7.0f + 29.0f * i,
                        Color3B::white()});
    }
    return list;
}

class SpriteListScene {
public:
    SpriteListScene() {
        game_.emplace("tarvo-draw-list-bench", 5u, [this] {
            Scene* scene = Scene::create();
            sprites_ = spriteList(Engine::instance()->getWinSize());
            for (const PlacedSprite& s : sprites_) {
                Sprite* sprite =
                    s.file != nullptr ? Sprite::create(s.file) : Sprite::createWithSpriteFrameName(s.frame);
                if (sprite == nullptr) continue;
                const Size natural = sprite->getContentSize();
                sprite->setPosition(s.x, s.y);
                if (s.w > 0) sprite->setScaleX(s.w / natural.width);
                if (s.h > 0) sprite->setScaleY(s.h / natural.height);
                sprite->setRotation(s.degrees);
                sprite->setColor(s.colour);
                scene->addChild(sprite);
            }
            return scene;
        });
    }
    bool ok() { return game_->launched() && sdlRenderer() != nullptr; }
    bench::HeadlessGame& game() { return *game_; }
    const std::vector<PlacedSprite>& sprites() const { return sprites_; }

private:
    std::optional<bench::HeadlessGame> game_;
    std::vector<PlacedSprite> sprites_;
};

void BM_DrawSpriteList_Engine(benchmark::State& state) {
    SpriteListScene scene;
    if (!scene.ok()) {
        state.SkipWithError("no renderer");
        return;
    }
    int calls = 0;
    for (auto _ : state) {
        calls = scene.game().runtime().draw();
        finish(sdlRenderer());
    }
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_DrawSpriteList_Engine)->Unit(benchmark::kMicrosecond);

// What a hand-written SDL renderer does for the list: one vertex array per
// run of one texture, corners turned and scaled by its own arithmetic.
void BM_DrawSpriteList_RawSdl(benchmark::State& state) {
    SpriteListScene scene;
    if (!scene.ok()) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_Renderer* sdl = sdlRenderer();
    Engine& e = scene.game().engine();
    const float scale = e.view().getScale();
    const float frameH = e.view().getFrameSize().height;
    struct Run {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Run> runs;
    for (const PlacedSprite& s : scene.sprites()) {
        Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1, w = 0, h = 0;
        bool turned = false;
        if (s.file != nullptr) {
            texture = e.textures()->addImage(s.file);
            if (texture == nullptr) continue;
            w = texture->getPixelSize().width;
            h = texture->getPixelSize().height;
        } else {
            SpriteFrame* frame = e.spriteFrames()->getSpriteFrameByName(s.frame);
            if (frame == nullptr) continue;
            texture = frame->getTexture();
            const Rect r = frame->getRect();
            const Size size = texture->getPixelSize();
            turned = frame->isRotated();
            const float rw = turned ? r.size.height : r.size.width, rh = turned ? r.size.width : r.size.height;
            u0 = r.origin.x / size.width;
            v0 = r.origin.y / size.height;
            u1 = (r.origin.x + rw) / size.width;
            v1 = (r.origin.y + rh) / size.height;
            w = r.size.width;
            h = r.size.height;
        }
        auto* handle = static_cast<SDL_Texture*>(texture->backendHandle());
        if (runs.empty() || runs.back().texture != handle) runs.push_back(Run{handle, {}, {}});
        Run& run = runs.back();
        const float sw = s.w > 0 ? s.w : w, sh = s.h > 0 ? s.h : h;
        const float rad = s.degrees * 3.14159265f / 180.0f;
        const float c = std::cos(rad), sn = std::sin(rad);
        // Corners: bottom left, bottom right, top left, top right (y up).
        const float cx[4] = {-sw / 2, sw / 2, -sw / 2, sw / 2}, cy[4] = {-sh / 2, -sh / 2, sh / 2, sh / 2};
        // Texture corners; a frame stored turned runs its u along the screen's y.
        const float tu[4] = {turned ? u1 : u0, turned ? u1 : u1, turned ? u0 : u0, turned ? u0 : u1};
        const float tv[4] = {turned ? v0 : v1, turned ? v1 : v1, turned ? v0 : v0, turned ? v1 : v0};
        const int base = static_cast<int>(run.vertices.size());
        for (int i = 0; i < 4; ++i) {
            // Clockwise turn in design space (y up), then to pixels (y down).
            const float x = s.x + cx[i] * c + cy[i] * sn, y = s.y - cx[i] * sn + cy[i] * c;
            SDL_Vertex v;
            v.position = SDL_FPoint{x * scale, frameH - y * scale};
            v.color = SDL_Color{s.colour.r, s.colour.g, s.colour.b, 255};
            v.tex_coord = SDL_FPoint{tu[i], tv[i]};
            run.vertices.push_back(v);
        }
        for (int i : {0, 1, 2, 2, 1, 3}) run.indices.push_back(base + i);
    }
    int calls = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        calls = 0;
        for (const Run& run : runs) {
            SDL_RenderGeometry(sdl, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                               run.indices.data(), static_cast<int>(run.indices.size()));
            ++calls;
        }
        finish(sdl);
    }
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_DrawSpriteList_RawSdl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
