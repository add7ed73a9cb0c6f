// The headless host: an off-screen surface drawn in software, no window, no
// sound device, frames back to back with exactly 1/60 s each, and each
// download's result on the frame after its transfer started.
#pragma once

#include "engine/host/host.h"

namespace engine {

/// Draws only when a picture is asked for (the frame itself presents
/// nothing). SIGINT, SIGTERM, SIGHUP and SIGQUIT end run() cleanly, with status 0,
/// also while a step waits for downloads. Main
/// thread only.
class HeadlessHost : public Host {
public:
    /// `waitForDownloads`: each step first waits for the transfers in flight.
    explicit HeadlessHost(bool waitForDownloads = true) : waitForDownloads_(waitForDownloads) {}
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    uint32_t sdlSubsystems() const override;
    bool silentAudio() const override { return true; }
    std::string linkOpener() const override { return std::string(); }
    Size defaultFrameSize(const AppInfo& info) const override { return info.headlessFrameSize; }

    SDL_Renderer* open(Size frame, const ContextAttributes& attributes, const std::string& title) override;
    void setTitle(const std::string& title) override { (void)title; }

    void frame(HostedGame& game) override;
    int run(HostedGame& game, int64_t frames) override;
    bool capture(HostedGame& game, SDL_Surface* shot) override;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool waitForDownloads_ = true;
};

}  // namespace engine
