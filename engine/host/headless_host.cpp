// The headless host over an SDL surface and its software renderer.
#include "engine/host/headless_host.h"

#include <SDL.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/host/quit_signals.h"
#include "engine/network/downloader.h"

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

namespace {

// Transfers time out well within this; past it the run goes on without them.
constexpr std::chrono::seconds kTransferLimit{90};
// How often a wait for transfers looks whether the run was asked to end.
constexpr std::chrono::milliseconds kQuitCheck{50};

bool quitAsked() {
    return QuitSignals::requested() || SDL_QuitRequested();
}

// Waits for the transfers in flight; false when the run was asked to end
// meanwhile, so the step is not taken.
bool waitForTransfers() {
    if (Downloader::waitForTransfersInFlight(std::chrono::milliseconds(0))) return true;
    const auto start = std::chrono::steady_clock::now();
    while (!Downloader::waitForTransfersInFlight(kQuitCheck)) {
        if (quitAsked()) return false;
        if (std::chrono::steady_clock::now() - start >= kTransferLimit) {
            logOnce("headless:transfers", LogLevel::Warning, "runtime",
                    "a download is still running after 90 s; its result may land on any frame");
            break;
        }
    }
    return true;
}

}  // namespace

void HeadlessHost::frame(HostedGame& game) {
    // Every transfer started before this step hands over its result now, so
    // the step delivers it: the frame depends on the run, not the network.
    if (waitForDownloads_ && !waitForTransfers()) return;
    game.stepGame();
}

int HeadlessHost::run(HostedGame& game, int64_t frames) {
    if (frames < 0) frames = game.framesAskedFor();
    for (int64_t i = 0; i < frames; ++i) {
        // A quit signal (or SDL's quit event) ends the run cleanly after
        // the frame in progress, as a closed window does.
        if (quitAsked() || game.mustEnd()) break;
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
