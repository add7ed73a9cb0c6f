// The desktop runtime: boots the engine with SDL back ends, in a window or
// headless, feeds it input and runs the frame loop.
#include "engine/host/application.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/core/ref_counted.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"
#include "engine/host/input_script.h"
#include "engine/media/audio_sdl.h"
#include "engine/media/media_backend.h"
#include "engine/media/render_sdl.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture_cache_sdl.h"
#include "engine/network/downloader.h"
#include "engine/platform/platform_desktop.h"

namespace engine {

namespace {

Runtime* g_runtime = nullptr;  // the one runtime of the process

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string findContentRoot(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    const std::string dir = executableDir();
    if (!dir.empty()) {
        for (const char* rel : {"/assets", "/../assets"}) {
            std::filesystem::path p = std::filesystem::path(dir + rel).lexically_normal();
            if (std::filesystem::is_directory(p, ec)) return p.string();
        }
    }
#ifdef TARVO_SOURCE_ASSETS
    return TARVO_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tarvoleap";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/tarvoleap";
    return ".tarvoleap";
}

std::string valueJson(const SettingsStore::Value& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
    if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
    return Trace::quote(std::get<std::string>(v));
}

KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return KeyCode::Unknown;
    }
}

}  // namespace

struct Runtime::Impl {
    RuntimeOptions options;
    Application* app = nullptr;
    bool sdlStarted = false;
    bool imgStarted = false;
    bool ttfStarted = false;

    std::unique_ptr<Files> files;
    std::unique_ptr<Engine> engine;

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<MediaBackend> backend;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlTextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<DesktopPlatform> platform;

    std::vector<ScriptEvent> script;
    size_t scriptNext = 0;
    std::multimap<int64_t, std::string> screenshots;
    bool inBackground = false;
    bool quit = false;
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;

    bool makeRenderer();
    void queueScript(int64_t frame);
    void pumpEvents();
    Vec2 windowToDesign(float wx, float wy) const;
    int draw();
    void shutdown();
};

bool Runtime::Impl::makeRenderer() {
    const int w = static_cast<int>(options.frameSize.width);
    const int h = static_cast<int>(options.frameSize.height);
    if (options.headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        window = SDL_CreateWindow(engine->view().getTitle()[0] != '\0' ? engine->view().getTitle() : "Tarvo Leap",
                                  SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window != nullptr) {
            sdlRenderer = SDL_CreateRenderer(
                window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
            if (sdlRenderer == nullptr) {
                log(LogLevel::Warning, "runtime", "no accelerated renderer (%s); drawing in software", SDL_GetError());
                sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            }
            // Letter-boxed to the frame's aspect whatever the window's size.
            if (sdlRenderer != nullptr) SDL_RenderSetLogicalSize(sdlRenderer, w, h);
        }
    }
    if (sdlRenderer == nullptr) {
        log(LogLevel::Error, "runtime", "cannot draw: %s", SDL_GetError());
        return false;
    }
    backend = std::make_unique<MediaBackend>(sdlRenderer, files.get());
    renderer = std::make_unique<SdlRenderer>(sdlRenderer);
    return true;
}

Runtime::Runtime(const RuntimeOptions& options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = options;
    if (m.options.frameSize.width <= 0 || m.options.frameSize.height <= 0) {
        m.options.frameSize = m.options.headless ? Size(640, 1136) : Size(360, 640);
    }
    if (m.options.dataDir.empty()) m.options.dataDir = defaultDataDir();
    m.options.assetsDir = findContentRoot(m.options.assetsDir);
    g_runtime = this;

    const Uint32 systems = m.options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m.sdlStarted = SDL_Init(systems) == 0;
    if (!m.sdlStarted) log(LogLevel::Error, "runtime", "SDL did not start: %s", SDL_GetError());
    m.imgStarted = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    m.ttfStarted = TTF_Init() == 0;

    m.files = std::make_unique<Files>(m.options.assetsDir, m.options.dataDir);
    EngineConfig config;
    config.settingsPath = m.files->getWritablePath() + "settings.xml";
    config.seed = m.options.seed;
    m.engine = std::make_unique<Engine>(config);
    Engine& e = *m.engine;
    e.view().setFrameSize(m.options.frameSize);
    e.view().setDesignResolution(640, 1136, FitPolicy::FixedHeight);
    e.setDrawEveryFrame(false);  // the runtime draws when it needs a picture

    if (!m.options.traceFile.empty() && !e.trace().open(m.options.traceFile)) {
        log(LogLevel::Error, "runtime", "cannot write the trace to \"%s\"", m.options.traceFile.c_str());
    }
    Engine* enginePtr = &e;
    e.settings().setWriteObserver([enginePtr](const std::string& key, const SettingsStore::Value& value) {
        enginePtr->trace().write("set", {key, valueJson(value)});
    });

    if (m.options.headless) m.makeRenderer();
    m.textures = std::make_unique<SdlTextureCache>();
    m.frames = std::make_unique<SpriteFrameCache>();
    m.audio = std::make_unique<SdlAudio>(m.options.headless, m.files->getContentRoot());
    m.platform = std::make_unique<DesktopPlatform>(m.options.headless ? "" : "xdg-open");
    m.platform->messageBoxes().setFontFile(findEngineFont(m.files->fullPathForContent("Fonts/ERASDEMI.ttf")));

    EngineServices services;
    services.textures = m.textures.get();
    services.frames = m.frames.get();
    services.audio = m.audio.get();
    services.files = m.files.get();
    services.platform = m.platform.get();
    e.setServices(services);
    MessageBoxOverlay* boxes = &m.platform->messageBoxes();
    e.setOverlayDrawer([boxes](Renderer& r) { boxes->draw(r); });
    e.input().setOverlay(boxes);
    MainThreadLink::attach(&e);

    if (!m.options.caBundle.empty()) {
        DownloaderOptions d = Downloader::defaultOptions();
        d.caBundle = m.options.caBundle;
        Downloader::setDefaultOptions(d);
    }
    if (!m.options.inputFile.empty()) {
        std::string error;
        if (!parseInputScript(m.files->readText(m.options.inputFile), m.script, error)) {
            log(LogLevel::Error, "runtime", "%s: %s; input ignored", m.options.inputFile.c_str(), error.c_str());
            m.script.clear();
        }
    }
    for (const auto& shot : m.options.screenshots) m.screenshots.emplace(shot.first, shot.second);
}

void Runtime::Impl::shutdown() {
    if (!engine) return;
    MainThreadLink::detach(engine.get());
    engine->setOverlayDrawer(nullptr);
    engine->input().setOverlay(nullptr);
    if (platform) platform->messageBoxes().releaseNodes();
    engine->endScenes();
    AutoreleasePool::drain();
    if (frames) frames->removeAll();
    if (textures) textures->removeAll();
    AutoreleasePool::drain();
    audio.reset();
    engine->setServices(EngineServices());
    engine.reset();
    AutoreleasePool::drain();
    platform.reset();
    frames.reset();
    textures.reset();
    renderer.reset();
    backend.reset();  // frees what textures are still alive, and the fonts
    if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
    if (surface != nullptr) SDL_FreeSurface(surface);
    surface = nullptr;
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    if (ttfStarted) TTF_Quit();
    if (imgStarted) IMG_Quit();
    if (sdlStarted) SDL_Quit();
    ttfStarted = imgStarted = sdlStarted = false;
}

Runtime::~Runtime() {
    impl_->shutdown();
    if (g_runtime == this) g_runtime = nullptr;
}

Runtime* Runtime::current() {
    return g_runtime;
}
Engine& Runtime::engine() {
    return *impl_->engine;
}
const RuntimeOptions& Runtime::options() const {
    return impl_->options;
}

bool Runtime::launch(Application& app) {
    Impl& m = *impl_;
    m.app = &app;
    SettingsStore& settings = m.engine->settings();
    for (const auto& kv : m.options.setInts) {
        // The command line checked these; options made in code may not be.
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(kv.second.c_str(), &end, 10);
        if (kv.second.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
            log(LogLevel::Error, "runtime", "--set-int %s=%s is not a 32-bit whole number; skipped", kv.first.c_str(),
                kv.second.c_str());
            continue;
        }
        settings.setInt(kv.first, static_cast<int32_t>(v));
    }
    for (const auto& kv : m.options.setBools) settings.setBool(kv.first, kv.second == "true");
    for (const auto& kv : m.options.setStrings) settings.setString(kv.first, kv.second);

    ContextAttributes attributes;
    app.initContextAttributes(attributes);
    if (!m.options.headless && m.window == nullptr) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
        m.makeRenderer();
    }
    const bool ok = app.applicationDidFinishLaunching();
    if (m.window != nullptr && m.engine->view().getTitle()[0] != '\0') {
        SDL_SetWindowTitle(m.window, m.engine->view().getTitle());
    }
    return ok;
}

void Runtime::Impl::queueScript(int64_t frame) {
    InputDispatcher& input = engine->input();
    while (scriptNext < script.size() && script[scriptNext].frame <= frame) {
        const ScriptEvent& e = script[scriptNext++];
        switch (e.kind) {
            case ScriptEvent::Kind::Down:
                input.queue(InputDispatcher::EventKind::Began, e.id, e.location);
                break;
            case ScriptEvent::Kind::Move:
                input.queue(InputDispatcher::EventKind::Moved, e.id, e.location);
                break;
            case ScriptEvent::Kind::Up:
                input.queue(InputDispatcher::EventKind::Ended, e.id, e.location);
                break;
            case ScriptEvent::Kind::Back:
                input.queue(InputDispatcher::EventKind::KeyPressed, 0, Vec2(), KeyCode::Back);
                input.queue(InputDispatcher::EventKind::KeyReleased, 0, Vec2(), KeyCode::Back);
                break;
        }
    }
}

Vec2 Runtime::Impl::windowToDesign(float wx, float wy) const {
    float lx = wx, ly = wy;
    if (sdlRenderer != nullptr)
        SDL_RenderWindowToLogical(sdlRenderer, static_cast<int>(wx), static_cast<int>(wy), &lx, &ly);
    return engine->view().pixelToDesign(Vec2(lx, ly));
}

void Runtime::Impl::pumpEvents() {
    InputDispatcher& input = engine->input();
    const View& view = engine->view();
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches come as finger events; SDL's mouse copies of them are skipped.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                input.queue(ev.type == SDL_MOUSEBUTTONDOWN ? InputDispatcher::EventKind::Began
                                                           : InputDispatcher::EventKind::Ended,
                            0,
                            view.pixelToDesign(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || (ev.motion.state & SDL_BUTTON_LMASK) == 0) break;
                input.queue(InputDispatcher::EventKind::Moved, 0,
                            view.pixelToDesign(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w = 0, h = 0;
                if (window != nullptr) SDL_GetWindowSize(window, &w, &h);
                const Vec2 at =
                    windowToDesign(ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h));
                if (ev.type == SDL_FINGERDOWN) fingers[ev.tfinger.fingerId] = nextFinger++;
                auto it = fingers.find(ev.tfinger.fingerId);
                if (it == fingers.end()) break;
                const int id = it->second;
                if (ev.type == SDL_FINGERDOWN) {
                    input.queue(InputDispatcher::EventKind::Began, id, at);
                } else if (ev.type == SDL_FINGERMOTION) {
                    input.queue(InputDispatcher::EventKind::Moved, id, at);
                } else {
                    input.queue(InputDispatcher::EventKind::Ended, id, at);
                    fingers.erase(it);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat != 0) break;
                KeyCode key = keyFor(ev.key.keysym.sym);
                if (key == KeyCode::Unknown) break;
                input.queue(ev.type == SDL_KEYDOWN ? InputDispatcher::EventKind::KeyPressed
                                                   : InputDispatcher::EventKind::KeyReleased,
                            0, Vec2(), key);
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (!inBackground && app != nullptr) {
                        inBackground = true;
                        app->applicationDidEnterBackground();
                    }
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (inBackground && app != nullptr) {
                        inBackground = false;
                        app->applicationWillEnterForeground();
                    }
                }
                break;
            default:
                break;
        }
    }
}

int Runtime::Impl::draw() {
    if (!renderer) return 0;
    renderer->beginFrame(engine->view());
    engine->drawScene(*renderer);
    renderer->endFrame();
    return renderer->drawCallsLastFrame();
}

void Runtime::step() {
    Impl& m = *impl_;
    const int64_t frame = static_cast<int64_t>(m.engine->getFrameIndex());
    m.queueScript(frame);
    if (!m.options.headless) m.pumpEvents();
    m.engine->stepFrame();
    if (!m.options.headless && m.sdlRenderer != nullptr) {
        m.draw();
        SDL_RenderPresent(m.sdlRenderer);
    }
    auto range = m.screenshots.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) screenshot(it->second);
}

int Runtime::draw() {
    return impl_->draw();
}

int Runtime::drawCallsLastFrame() const {
    return impl_->renderer ? impl_->renderer->drawCallsLastFrame() : 0;
}

bool Runtime::screenshot(const std::string& pngPath) {
    Impl& m = *impl_;
    if (m.sdlRenderer == nullptr) {
        log(LogLevel::Error, "runtime", "no picture for \"%s\": nothing draws", pngPath.c_str());
        return false;
    }
    const int w = static_cast<int>(m.options.frameSize.width);
    const int h = static_cast<int>(m.options.frameSize.height);
    SDL_Texture* target = nullptr;
    if (!m.options.headless) {
        // A window draws letter-boxed; the picture is taken at frame size.
        target = SDL_CreateTexture(m.sdlRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (target == nullptr || SDL_SetRenderTarget(m.sdlRenderer, target) != 0) {
            log(LogLevel::Error, "runtime", "no picture for \"%s\": %s", pngPath.c_str(), SDL_GetError());
            if (target != nullptr) SDL_DestroyTexture(target);
            return false;
        }
    }
    m.draw();
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    bool ok =
        shot && SDL_RenderReadPixels(m.sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (target != nullptr) {
        SDL_SetRenderTarget(m.sdlRenderer, nullptr);
        SDL_DestroyTexture(target);
    }
    if (ok) ok = IMG_SavePNG(shot.get(), pngPath.c_str()) == 0;
    if (!ok) log(LogLevel::Error, "runtime", "cannot save \"%s\": %s", pngPath.c_str(), SDL_GetError());
    return ok;
}

void Runtime::enterBackground() {
    impl_->inBackground = true;
    if (impl_->app != nullptr) impl_->app->applicationDidEnterBackground();
}

void Runtime::enterForeground() {
    impl_->inBackground = false;
    if (impl_->app != nullptr) impl_->app->applicationWillEnterForeground();
}

std::string Runtime::settingsJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& kv : impl_->engine->settings().values()) {
        if (!first) out += ",";
        first = false;
        out += Trace::quote(kv.first);
        out += ":";
        out += valueJson(kv.second);
    }
    return out + "}";
}

int Runtime::run(Application& app) {
    Impl& m = *impl_;
    if (m.app != &app && !launch(app)) {
        log(LogLevel::Error, "runtime", "the application did not launch");
        return 1;
    }
    if (m.options.headless) {
        int64_t frames = m.options.frames;
        if (frames < 0) {
            // Without --frames a headless run lasts until its input and
            // screenshots are done.
            frames = 1;
            if (!m.script.empty()) frames = std::max(frames, m.script.back().frame + 2);
            if (!m.screenshots.empty()) frames = std::max(frames, m.screenshots.rbegin()->first + 1);
        }
        for (int64_t i = 0; i < frames; ++i) step();
        for (auto it = m.screenshots.lower_bound(frames); it != m.screenshots.end(); ++it) {
            log(LogLevel::Warning, "runtime", "no screenshot \"%s\": the run ended before frame %lld",
                it->second.c_str(), static_cast<long long>(it->first));
        }
        return 0;
    }
    // A window paces itself at 60 frames a second by the clock, whatever the
    // display's refresh rate; after a stall it goes on with one frame
    // rather than a burst.
    const double frameMs = 1000.0 / 60.0;
    double next = static_cast<double>(SDL_GetTicks64());
    int64_t done = 0;
    while (!m.quit && (m.options.frames < 0 || done < m.options.frames)) {
        const double now = static_cast<double>(SDL_GetTicks64());
        if (now - next > 250.0) next = now;
        if (now + 0.5 < next) {
            SDL_Delay(static_cast<Uint32>(std::max(1.0, next - now - 0.5)));
            continue;
        }
        step();
        ++done;
        next += frameMs;
    }
    return 0;
}

int runMain(int argc, char** argv, Application& app) {
    RuntimeOptions options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "tarvoleap: %s\n", error.c_str());
        return 2;
    }
    if (!options.inputFile.empty()) {
        FILE* f = std::fopen(options.inputFile.c_str(), "rb");
        if (f == nullptr) {
            std::fprintf(stderr, "tarvoleap: --input: cannot read \"%s\"\n", options.inputFile.c_str());
            return 2;
        }
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
        std::vector<ScriptEvent> events;
        if (!parseInputScript(text, events, error)) {
            std::fprintf(stderr, "tarvoleap: --input: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options.traceFile.empty()) {
        FILE* f = std::fopen(options.traceFile.c_str(), "w");
        if (f == nullptr) {
            std::fprintf(stderr, "tarvoleap: --trace: cannot write \"%s\"\n", options.traceFile.c_str());
            return 2;
        }
        std::fclose(f);
    }
    int status = 0;
    {
        Runtime runtime(options);
        status = runtime.run(app);
        if (options.dumpSettings) {
            std::string json = runtime.settingsJson();
            std::fprintf(stdout, "%s\n", json.c_str());
            std::fflush(stdout);
        }
    }
    return status;
}

}  // namespace engine
