// A display for a virtual screen: preloaded into the game (LD_PRELOAD), it
// makes every SDL_RenderPresent return at the next refresh of an emulated
// display of TARVO_EMULATED_HZ, the way a vsync-locked present does on a
// real monitor, and writes the time of each present's return (seconds on
// the steady clock, one a line) to TARVO_PRESENT_LOG. Xvfb has no refresh
// of its own, so without this every present returns at once. The renderer
// then also reports that its presents wait for the display, as a driver
// that honours vsync does, so the game paces itself by its presents.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void sleepUntil(double when) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(when);
    t.tv_nsec = static_cast<long>((when - static_cast<double>(t.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

struct Display {
    double period = 0.0;  // 0: presents pass through untouched
    double epoch = 0.0;
    std::FILE* log = nullptr;

    Display() {
        const char* hz = std::getenv("TARVO_EMULATED_HZ");
        if (hz != nullptr && std::atof(hz) > 0.0) period = 1.0 / std::atof(hz);
        epoch = now();
        if (const char* path = std::getenv("TARVO_PRESENT_LOG")) log = std::fopen(path, "w");
    }
    ~Display() {
        if (log != nullptr) std::fclose(log);
    }
};

Display& display() {
    static Display d;
    return d;
}

}  // namespace

extern "C" int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    using Info = int (*)(SDL_Renderer*, SDL_RendererInfo*);
    static const Info real = reinterpret_cast<Info>(dlsym(RTLD_NEXT, "SDL_GetRendererInfo"));
    const int result = real != nullptr ? real(renderer, info) : -1;
    if (result == 0 && info != nullptr && display().period > 0.0) info->flags |= SDL_RENDERER_PRESENTVSYNC;
    return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real != nullptr) real(renderer);
    Display& d = display();
    if (d.period > 0.0) {
        // The picture shows at the first refresh after the present was asked
        // for; the present returns then.
        const double since = now() - d.epoch;
        const double refresh = (static_cast<double>(static_cast<long long>(since / d.period)) + 1.0) * d.period;
        sleepUntil(d.epoch + refresh);
    }
    if (d.log != nullptr) std::fprintf(d.log, "%.6f\n", now());
}
