// Draws a game-like screen headless (a full background, two black covers,
// twelve turned sprites from the sheet, six outlined labels) and prints the
// draw calls and time per frame, then draws the same quads with raw SDL
// calls and prints how much the engine's way costs over it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "draw_raw_sdl.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"
#include "engine/host/runtime.h"
#include "engine/media/label.h"
#include "engine/media/media_backend.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"

using namespace engine;

namespace {

class BenchApp : public Application {
public:
    // A 640 x 1136 design drawn into a frame of the same size.
    AppInfo info() const override {
        AppInfo info;
        info.title = "Draw Bench";
        info.name = "tarvo-draw-bench";
        info.fontFile = "Fonts/ERASDEMI.ttf";
        info.designSize = Size(640, 1136);
        info.headlessFrameSize = Size(640, 1136);
        info.windowFrameSize = Size(360, 640);
        return info;
    }
    bool applicationDidFinishLaunching() override {
        Engine& e = *Engine::instance();
        const Size win = e.getWinSize();
        e.spriteFrames()->addSpriteFramesWithFile("SpriteBatch/SpriteBatch.plist");
        Scene* scene = Scene::create();
        if (Sprite* bg = Sprite::create("Background/mainmenu.png")) {
            bg->setPosition(win.width / 2, win.height / 2);
            bg->setScaleX(win.width / bg->getContentSize().width);
            bg->setScaleY(win.height / bg->getContentSize().height);
            scene->addChild(bg);
        }
        // The covers above and below the play band.
        for (float y : {0.0f, (win.height + 550) / 2}) {
            if (Sprite* cover = Sprite::create("Texture/Dot.png")) {
                cover->setAnchorPoint(Vec2(0, 0));
                cover->setPosition(0, y);
                cover->setScaleX(win.width / cover->getContentSize().width);
                cover->setScaleY((win.height - 550) / 2 / cover->getContentSize().height);
                cover->setColor(Color3B::black());
                scene->addChild(cover);
            }
        }
        for (int i = 0; i < 12; ++i) {
            if (Sprite* s = Sprite::createWithSpriteFrameName("shuriken.png")) {
                s->setPosition(60.0f + 45.0f * i, 350.0f + 37.0f * (i % 7));
                s->setRotation(7.0f + 29.0f * i);
                scene->addChild(s);
            }
        }
        FontDefinition d;
        d.fontFile = "Fonts/ERASDEMI.ttf";
        d.fontSize = 44;
        d.outline = true;
        d.outlineWidth = 3;
        const char* texts[6] = {"Score", "128", "Best 512", "Tap to start", "Gold 10000", "Tarvo Leap"};
        for (int i = 0; i < 6; ++i) {
            if (Label* l = Label::createWithDefinition(texts[i], d)) {
                l->setPosition(win.width / 2, 1000.0f - 120.0f * i);
                scene->addChild(l);
            }
        }
        e.runWithScene(scene);
        return true;
    }
};

// Turns what the engine emits into the raw batches SDL would be given.
class Recorder : public Renderer {
public:
    Recorder(float scale, float frameHeight, SDL_Texture* white) : scale_(scale), height_(frameHeight), white_(white) {}
    void drawQuad(const Texture* texture, const QuadVertex (&v)[4]) override {
        SDL_Texture* t = texture != nullptr ? static_cast<SDL_Texture*>(texture->backendHandle()) : white_;
        if (batches.empty() || batches.back().texture != t) {
            batches.emplace_back();
            batches.back().texture = t;
        }
        RawBatch& b = batches.back();
        const int base = static_cast<int>(b.vertices.size());
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex s;
            s.position = SDL_FPoint{v[i].position.x * scale_, height_ - v[i].position.y * scale_};
            s.color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
            s.tex_coord = SDL_FPoint{v[i].u, v[i].v};
            b.vertices.push_back(s);
        }
        for (int i : {0, 1, 2, 2, 1, 3}) b.indices.push_back(base + i);
    }
    std::vector<RawBatch> batches;

private:
    float scale_, height_;
    SDL_Texture* white_;
};

template <class F>
double msPerFrame(int frames, F&& draw) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) draw();
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    setLogThreshold(LogLevel::Error);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const char* env = std::getenv("TARVO_ASSETS");
    RuntimeOptions options;
    options.headless = true;
    options.assetsDir = env != nullptr ? env : TARVO_BENCH_ASSETS;
    options.dataDir = (std::filesystem::temp_directory_path() / "tarvo-draw-bench").string();
    options.noJava = true;

    int engineCalls = 0;
    double engineMs = 0, stepMs = 0, rawMs = 0;
    int rawCalls = 0;
    size_t quads = 0;
    {
        BenchApp app;
        Runtime runtime(options, app.info());
        runtime.launch(app);
        runtime.step();
        Engine& e = runtime.engine();
        MediaBackend* backend = MediaBackend::current();
        SDL_Renderer* sdl = backend != nullptr ? backend->renderer() : nullptr;
        if (sdl == nullptr) {
            std::fprintf(stderr, "draw_bench: no renderer (are the assets at %s?)\n", options.assetsDir.c_str());
            return 1;
        }
        // Both sides read one pixel back so that their drawing has really
        // happened when the clock stops.
        auto finish = [sdl] {
            Uint32 pixel = 0;
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        };
        engineCalls = runtime.draw();
        engineMs = msPerFrame(frames, [&] {
            runtime.draw();
            finish();
        });
        stepMs = msPerFrame(frames, [&] {
            runtime.step();
            runtime.draw();
            finish();
        });

        // The same quads, drawn by SDL alone into the same renderer.
        SDL_Texture* white = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 px = 0xffffffffu;
        SDL_UpdateTexture(white, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        Recorder recorder(e.view().getScale(), e.view().getFrameSize().height, white);
        e.drawScene(recorder);
        for (const RawBatch& b : recorder.batches) quads += b.vertices.size() / 4;
        rawCalls = drawRawFrame(sdl, recorder.batches);
        rawMs = msPerFrame(frames, [&] { drawRawFrame(sdl, recorder.batches); });
        SDL_DestroyTexture(white);
    }
    std::error_code ec;
    std::filesystem::remove_all(options.dataDir, ec);

    std::printf("draw_bench: %d frames of a 640x1136 game screen, headless software rendering\n", frames);
    std::printf("  quads per frame            %zu\n", quads);
    std::printf("  engine draw calls / frame  %d\n", engineCalls);
    std::printf("  engine draw      ms/frame  %.3f\n", engineMs);
    std::printf("  engine step+draw ms/frame  %.3f\n", stepMs);
    std::printf("  raw SDL calls / frame      %d\n", rawCalls);
    std::printf("  raw SDL draw     ms/frame  %.3f\n", rawMs);
    if (rawMs > 0) std::printf("  engine / raw SDL           %.2f\n", engineMs / rawMs);
    return 0;
}
