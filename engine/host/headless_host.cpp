// The headless host over an SDL surface and its software renderer.
#include "engine/host/headless_host.h"

#include <SDL.h>

namespace engine {

HeadlessHost::~HeadlessHost() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

uint32_t HeadlessHost::sdlSubsystems() const {
    return SDL_INIT_EVENTS;
}

SDL_Renderer* HeadlessHost::open(Size frame, const ContextAttributes& attributes, const std::string& title) {
    (void)attributes;
    (void)title;
    if (renderer_ != nullptr) return renderer_;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(frame.width), static_cast<int>(frame.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    return renderer_;
}

void HeadlessHost::frame(HostedGame& game) {
    game.stepGame();
}

int HeadlessHost::run(HostedGame& game, int64_t frames) {
    if (frames < 0) frames = game.framesAskedFor();
    for (int64_t i = 0; i < frames; ++i) {
        // SDL turns SIGINT and SIGTERM into a quit event: the run ends
        // cleanly after the frame in progress, as a closed window does.
        if (SDL_QuitRequested()) break;
        frame(game);
    }
    return 0;
}

bool HeadlessHost::capture(HostedGame& game, SDL_Surface* shot) {
    if (renderer_ == nullptr) return false;
    game.drawScene(1.0f);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
}

}  // namespace engine
