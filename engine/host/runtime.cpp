// The runtime of every build (desktop window, headless and browser): boots
// the engine with SDL back ends under the host the options choose, feeds it
// the scripted input and takes the screenshots and node dumps asked for.
#include "engine/host/runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/core/node_dump.h"
#include "engine/core/ref_counted.h"
#include "engine/core/scene.h"
#include "engine/core/settings_store.h"
#include "engine/core/trace.h"
#include "engine/host/content_paths.h"
#include "engine/host/headless_host.h"
#include "engine/host/host.h"
#include "engine/host/instance_lock.h"
#include "engine/host/quiet_start.h"
#include "engine/host/quit_signals.h"
#include "engine/host/raise_request.h"
#include "engine/host/recorder.h"
#include "engine/host/run_text.h"
#include "engine/host/window_host.h"
#include "engine/host/window_state.h"
#ifdef __EMSCRIPTEN__
#include "engine/host/web_host.h"
#endif
#include "engine/media/audio_sdl.h"
#include "engine/media/media_backend.h"
#include "engine/media/message_box.h"
#include "engine/media/render_sdl.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture_cache_sdl.h"
#include "engine/network/downloader.h"
#include "engine/platform/platform_desktop.h"

namespace engine {

namespace {

Runtime* g_runtime = nullptr;  // the one runtime of the process

std::string valueJson(const SettingsStore::Value& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
    if (std::holds_alternative<int32_t>(v)) return std::to_string(std::get<int32_t>(v));
    return Trace::quote(std::get<std::string>(v));
}

bool isPositive(Size size) {
    return size.width > 0 && size.height > 0;
}

// The one place that knows which host a run gets.
std::unique_ptr<Host> makeHost(const RuntimeOptions& options, const AppInfo& info, InputRecorder* recorder) {
    if (options.headless) return std::make_unique<HeadlessHost>(!options.downloadsAsTheyCome);
#ifdef __EMSCRIPTEN__
    (void)info;
    (void)recorder;
    return std::make_unique<WebHost>();
#else
    return std::make_unique<WindowHost>(windowStatePath(info.name), isPositive(options.frameSize), recorder, info.appId,
                                        options.dataDir.empty() ? defaultDataDir(info.name) : options.dataDir);
#endif
}

// The first line of a recording: what a replay must be given besides it.
std::string recordingHeader(const AppInfo& info, const RuntimeOptions& options) {
    const std::string version = info.version.empty() ? std::string() : " " + info.version;
    return "recorded by " + info.name + version + "; replay with --headless --seed " + std::to_string(options.seed) +
           " --frame-size " + std::to_string(static_cast<int>(options.frameSize.width)) + "x" +
           std::to_string(static_cast<int>(options.frameSize.height)) + " --input FILE";
}

}  // namespace

struct Runtime::Impl final : HostedGame {
    // First in, last out: a signal during start-up or shutdown still ends
    // the run cleanly, and SDL, seeing the signals taken, leaves them be.
    QuitSignals quitSignals;
    RuntimeOptions options;
    AppInfo info;
    Application* app = nullptr;
    bool sdlStarted = false;
    bool imgStarted = false;
    bool ttfStarted = false;

    InputRecorder recorder;  // before the host, which is handed it
    // The files kept runs go to; they outlive the engine and its scenes.
    std::vector<std::unique_ptr<RunKeeper>> runKeepers;
    std::unique_ptr<Host> host;
    std::unique_ptr<Files> files;
    std::unique_ptr<Engine> eng;

    std::unique_ptr<MediaBackend> backend;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlTextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<DesktopPlatform> platform;

    size_t scriptNext = 0;
    std::multimap<int64_t, std::string> screenshots;
    std::multimap<int64_t, std::string> nodeDumps;
    int64_t lastStepFrame = -1;  // the frame index of the last step run
    bool background = false;
    std::string unusable;       // why this run cannot go on (a window with no display)
    bool outputFailed = false;  // a --screenshot or --dump-nodes file could not be saved
    bool ending = false;        // the trace or the recording cannot be written: the run ends
    bool refusedSet = false;    // the store refused a --set-... value
    std::vector<std::pair<const void*, std::function<void(int64_t)>>> stepListeners;

    Engine& engine() override { return *eng; }
    void stepGame() override;
    int drawScene(float stepFraction) override;
    bool inBackground() const override { return background; }
    void enterBackground() override;
    void enterForeground() override;
    void controllerLost() override {
        if (app != nullptr) app->applicationLostController();
    }
    int64_t framesAskedFor() const override;
    bool mustEnd() const override { return ending; }

    // The steps of the runtime's start, in order.
    bool settleOptions();
    void startLibraries();
    void makeEngine(bool noDataFolder);
    void attachServices();
    void takeRequests();

    void openDrawing(const ContextAttributes& attributes);
    bool screenshot(const std::string& pngPath);
    bool dumpNodes(const std::string& path);
    void queueScript(int64_t frame);
    void tellStepListeners();
    // What the game reads from the command line, handed to it at launch; the
    // listener functions go through the live runtime, so they outlive it safely.
    LaunchFacts launchFacts() const {
        LaunchFacts f;
        f.autoplay = options.autoplay;
        f.seed = options.seed;
        f.noJava = options.noJava;
        f.adConfigureUrl = options.adConfigureUrl;
        f.adUrl = options.adUrl;
        f.watchRun = options.watchRun;
        f.recordRoundFile = options.recordRoundFile;
        f.setStepListener = [](const void* owner, std::function<void(int64_t)> listener) {
            if (Runtime* r = Runtime::current()) r->setStepListener(owner, std::move(listener));
        };
        f.hasStepListener = [](const void* owner) {
            return Runtime::current() != nullptr && Runtime::current()->hasStepListener(owner);
        };
        f.runKeeper = [](std::string_view folder, std::string_view name) -> RunKeeper* {
            Runtime* r = Runtime::current();
            return r != nullptr ? r->runKeeper(folder, name) : nullptr;
        };
        return f;
    }
    void afterFirstFrame();
    void shutdown();
};

Runtime::Runtime(const RuntimeOptions& options, const AppInfo& info) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = options;
    m.info = info;
    // No folder at all (no home anywhere): the settings live in memory.
    const bool noDataFolder = m.settleOptions();
    g_runtime = this;
    m.startLibraries();
    m.makeEngine(noDataFolder);
    m.attachServices();
    m.takeRequests();
}

// The host for this run, and what the options leave open filled in from it:
// the frame size, the data and content folders. True when there is no data
// folder at all.
bool Runtime::Impl::settleOptions() {
    host = makeHost(options, info, &recorder);
    // A watched run plays in the frame it was played in, whatever else is asked.
    if (!options.watchRun.empty()) {
        RoundRun run;
        if (decodeRun(options.watchRun, info.version, run) == RunError::None)
            options.frameSize = Size(static_cast<float>(run.width), static_cast<float>(run.height));
    }
    if (!isPositive(options.frameSize)) options.frameSize = host->defaultFrameSize(info);
    if (!isPositive(options.frameSize)) {
        // An application without the facts still runs: on its design size,
        // or on one pixel when it has none either.
        log(LogLevel::Error, "runtime", "the application gave no frame size; its design size is used");
        options.frameSize = isPositive(info.designSize) ? info.designSize : Size(1, 1);
    }
    if (!options.recordFile.empty() && !options.headless)
        recorder.open(options.recordFile, recordingHeader(info, options));
    if (options.dataDir.empty()) options.dataDir = defaultDataDir(info.name);
    options.assetsDir = findContentRoot(options.assetsDir, info.installedContentRoot);
    return options.dataDir.empty();
}

// SDL and its image and font libraries; what keeps the run from going on
// is kept in `unusable`.
void Runtime::Impl::startLibraries() {
    if (!options.verbose) quietSoundProbing();
    unusable = host->displayProblem();
    sdlStarted = unusable.empty() && SDL_Init(host->sdlSubsystems()) == 0;
    if (!sdlStarted && unusable.empty()) {
        // A window that cannot open ends the run with one line (launch);
        // anything else runs on without SDL.
        if (host->needsDisplay()) {
            unusable = std::string("no display to show the window on (") + SDL_GetError() + ")";
        } else {
            log(LogLevel::Error, "runtime", "SDL did not start: %s", SDL_GetError());
        }
    } else if (sdlStarted) {
        unusable = host->displayProblem();  // SDL may have fallen back to a stand-in driver
    }
    imgStarted = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    ttfStarted = TTF_Init() == 0;
}

// The engine on the data folder's settings, its view and its trace.
void Runtime::Impl::makeEngine(bool noDataFolder) {
    files = std::make_unique<Files>(options.assetsDir, options.dataDir);
    EngineConfig config;
    if (!noDataFolder) config.settingsPath = files->getWritablePath() + "settings.xml";
    config.seed = options.seed;
    config.settingsInBackground = host->hasThreads();
    eng = std::make_unique<Engine>(config);
    Engine& e = *eng;
    e.view().setFrameSize(options.frameSize);
    Size design = info.designSize;
    if (!isPositive(design)) {
        log(LogLevel::Error, "runtime", "the application gave no design size; the frame's own is used");
        design = options.frameSize;
    }
    e.view().setDesignResolution(design.width, design.height, info.fitPolicy);
    e.setDrawEveryFrame(false);  // the runtime draws when it needs a picture

    if (!options.traceFile.empty() && !e.trace().open(options.traceFile)) {
        log(LogLevel::Error, "runtime", "cannot write the trace to \"%s\"", options.traceFile.c_str());
    }
    Engine* enginePtr = &e;
    e.settings().setWriteObserver([enginePtr](const std::string& key, const SettingsStore::Value& value) {
        enginePtr->trace().write("set", {key, valueJson(value)});
    });
}

// Textures, sprite frames, sound, files and the platform handed to the
// engine, and the message boxes drawn over the game.
void Runtime::Impl::attachServices() {
    Engine& e = *eng;
    textures = std::make_unique<SdlTextureCache>();
    frames = std::make_unique<SpriteFrameCache>();
    // A run that cannot go on makes no sound on its way out.
    audio = std::make_unique<SdlAudio>(host->silentAudio() || !unusable.empty(), files->getContentRoot());
    platform = std::make_unique<DesktopPlatform>(host->linkOpener());
    platform->messageBoxes().setFontFile(findEngineFont(files->fullPathForContent(info.fontFile)));

    EngineServices services;
    services.textures = textures.get();
    services.frames = frames.get();
    services.audio = audio.get();
    services.files = files.get();
    services.platform = platform.get();
    e.setServices(services);
    MessageBoxOverlay* boxes = &platform->messageBoxes();
    e.setOverlayDrawer([boxes](Renderer& r) { boxes->draw(r); });
    e.input().setOverlay(boxes);
    MainThreadLink::attach(&e);
}

// What the command line asks of the run besides the game: the downloads'
// certificates, and the frames to take pictures and node dumps of.
void Runtime::Impl::takeRequests() {
    if (!options.caBundle.empty()) {
        DownloaderOptions d = Downloader::defaultOptions();
        d.caBundle = options.caBundle;
        Downloader::setDefaultOptions(d);
    }
    for (const auto& shot : options.screenshots) screenshots.emplace(shot.first, shot.second);
    for (const auto& dump : options.nodeDumps) nodeDumps.emplace(dump.first, dump.second);
}

void Runtime::Impl::openDrawing(const ContextAttributes& attributes) {
    if (backend) return;
    const char* viewTitle = eng->view().getTitle();
    const std::string title = viewTitle[0] != '\0' ? std::string(viewTitle) : info.title;
    SDL_Renderer* sdl = unusable.empty() ? host->open(options.frameSize, attributes, title) : nullptr;
    if (sdl == nullptr) {
        if (!host->needsDisplay()) {
            log(LogLevel::Error, "runtime", "cannot draw: %s", SDL_GetError());
        } else if (unusable.empty()) {
            unusable = SDL_GetError();
        }
        return;
    }
    backend = std::make_unique<MediaBackend>(sdl, files.get());
    renderer = std::make_unique<SdlRenderer>(sdl);
}

void Runtime::Impl::shutdown() {
    if (!eng) return;
    stepListeners.clear();
    MainThreadLink::detach(eng.get());
    eng->setOverlayDrawer(nullptr);
    eng->input().setOverlay(nullptr);
    if (platform) platform->messageBoxes().releaseNodes();
    eng->endScenes();
    AutoreleasePool::drain();
    if (frames) frames->removeAll();
    if (textures) textures->removeAll();
    AutoreleasePool::drain();
    audio.reset();
    eng->setServices(EngineServices());
    eng.reset();
    AutoreleasePool::drain();
    runKeepers.clear();  // each writes the run still waiting
    // The downloads the scenes abandoned stop at their worker's next
    // progress check. The process may end right after the run, and its exit
    // tears the TLS library down under a worker still in it.
    if (!Downloader::waitForTransfersInFlight(std::chrono::seconds(2))) {
        log(LogLevel::Warning, "runtime", "a download was still ending when the run ended");
    }
    platform.reset();
    frames.reset();
    textures.reset();
    renderer.reset();
    backend.reset();  // frees what textures are still alive, and the fonts
    host.reset();     // then the renderer and its window or surface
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
    return *impl_->eng;
}
const RuntimeOptions& Runtime::options() const {
    return impl_->options;
}

bool Runtime::launch(Application& app) {
    Impl& m = *impl_;
    m.app = &app;
    SettingsStore& settings = m.eng->settings();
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
        if (!settings.setInt(kv.first, static_cast<int32_t>(v))) m.refusedSet = true;
    }
    // A value the store refuses (over a size cap; it says why) is a bad
    // argument: the run would not be the one asked for.
    for (const auto& kv : m.options.setBools) {
        if (!settings.setBool(kv.first, kv.second == "true")) m.refusedSet = true;
    }
    for (const auto& kv : m.options.setStrings) {
        if (!settings.setString(kv.first, kv.second)) m.refusedSet = true;
    }

    ContextAttributes attributes;
    app.initContextAttributes(attributes);
    m.openDrawing(attributes);
    if (!m.unusable.empty()) {
        std::fprintf(stderr, "%s: %s; --headless runs without one\n", m.info.name.c_str(), m.unusable.c_str());
        return false;
    }
    // The store has said it in its one line; a player at a window is told
    // too, over the first scene.
    if (settings.cannotWrite() && !m.options.headless) {
        std::string folder = m.files->getWritablePath();
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        m.platform->messageBox(
            "The game cannot write in its data folder \"" + folder + "\". You can play, but progress will not be kept.",
            "Progress not kept");
    }
    app.setLaunchFacts(m.launchFacts());
    const bool ok = app.applicationDidFinishLaunching();
    if (m.eng->view().getTitle()[0] != '\0') m.host->setTitle(m.eng->view().getTitle());
    return ok;
}

// Sound waits until the first picture is up: probing and opening a device
// takes long on some machines, and a run that quits at once never opens it.
void Runtime::Impl::afterFirstFrame() {
    if (audio) audio->open();
    if (app != nullptr) app->applicationDidShowFirstFrame();
}

void Runtime::Impl::queueScript(int64_t frame) {
    InputDispatcher& input = eng->input();
    const std::vector<ScriptEvent>& script = options.input;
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
            case ScriptEvent::Kind::KeyDown:
                input.queue(InputDispatcher::EventKind::KeyPressed, 0, Vec2(), e.key);
                break;
            case ScriptEvent::Kind::KeyUp:
                input.queue(InputDispatcher::EventKind::KeyReleased, 0, Vec2(), e.key);
                break;
            case ScriptEvent::Kind::FocusLost:
                // As a window's focus change: at once, before the step.
                if (!background) enterBackground();
                break;
            case ScriptEvent::Kind::FocusGained:
                if (background) enterForeground();
                break;
        }
    }
}

void Runtime::Impl::stepGame() {
    const int64_t frame = static_cast<int64_t>(eng->getFrameIndex());
    if (frame == 1) afterFirstFrame();
    queueScript(frame);
    // Posted last, so the listeners run after the work that came in before
    // this step (download results, callbacks); a capture of one pointer
    // allocates nothing.
    if (!stepListeners.empty()) eng->postToMainThread([this] { tellStepListeners(); });
    eng->stepFrame();
    lastStepFrame = std::max(lastStepFrame, frame);
    if (!ending && eng->trace().failed()) {
        log(LogLevel::Error, "runtime", "cannot write the trace \"%s\": %s; the run ends", options.traceFile.c_str(),
            std::strerror(eng->trace().failedErrno()));
        ending = true;
    }
    if (!ending && recorder.failed()) ending = true;  // the recorder said why
    auto dumps = nodeDumps.equal_range(frame);
    for (auto it = dumps.first; it != dumps.second; ++it) {
        if (!dumpNodes(it->second)) outputFailed = true;
    }
    auto range = screenshots.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        if (!screenshot(it->second)) outputFailed = true;
    }
}

void Runtime::Impl::tellStepListeners() {
    const int64_t frame = static_cast<int64_t>(eng->getFrameIndex());
    for (auto& listener : stepListeners) listener.second(frame);
}

bool Runtime::Impl::dumpNodes(const std::string& path) {
    // The running scene, then a message box drawn over it.
    std::vector<NodeRecord> records = collectVisibleNodes(eng->getRunningScene());
    if (platform) {
        const std::vector<NodeRecord> box = collectVisibleNodes(platform->messageBoxes().rootNode());
        records.insert(records.end(), box.begin(), box.end());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Checked after the close: a full disk shows only when the buffer goes.
    const bool written = out && writeNodeDump(records, out) && out.flush();
    out.close();
    if (!written || out.fail()) {
        log(LogLevel::Error, "runtime", "cannot write the node dump \"%s\"", path.c_str());
        return false;
    }
    return true;
}

int Runtime::Impl::drawScene(float stepFraction) {
    if (!renderer) return 0;
    renderer->beginFrame(eng->view());
    eng->drawScene(*renderer, stepFraction);
    renderer->endFrame();
    return renderer->drawCallsLastFrame();
}

void Runtime::Impl::enterBackground() {
    background = true;
    if (app != nullptr) app->applicationDidEnterBackground();
}

void Runtime::Impl::enterForeground() {
    background = false;
    if (app != nullptr) app->applicationWillEnterForeground();
}

int64_t Runtime::Impl::framesAskedFor() const {
    int64_t frames = 1;
    if (!options.input.empty()) frames = std::max(frames, options.input.back().frame + 2);
    if (!screenshots.empty()) frames = std::max(frames, screenshots.rbegin()->first + 1);
    if (!nodeDumps.empty()) frames = std::max(frames, nodeDumps.rbegin()->first + 1);
    return frames;
}

void Runtime::step() {
    impl_->host->stepOnce(*impl_);
}

int Runtime::draw() {
    return impl_->drawScene(1.0f);
}

int Runtime::drawCallsLastFrame() const {
    return impl_->renderer ? impl_->renderer->drawCallsLastFrame() : 0;
}

bool Runtime::screenshot(const std::string& pngPath) {
    return impl_->screenshot(pngPath);
}

bool Runtime::Impl::screenshot(const std::string& pngPath) {
    if (!renderer) {
        log(LogLevel::Error, "runtime", "no picture for \"%s\": nothing draws", pngPath.c_str());
        return false;
    }
    const int w = static_cast<int>(options.frameSize.width);
    const int h = static_cast<int>(options.frameSize.height);
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot || !host->capture(*this, shot.get())) {
        log(LogLevel::Error, "runtime", "no picture for \"%s\": %s", pngPath.c_str(), SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), pngPath.c_str()) != 0) {
        log(LogLevel::Error, "runtime", "cannot save \"%s\": %s", pngPath.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void Runtime::enterBackground() {
    impl_->enterBackground();
}

void Runtime::enterForeground() {
    impl_->enterForeground();
}

void Runtime::setStepListener(const void* owner, std::function<void(int64_t frame)> listener) {
    auto& listeners = impl_->stepListeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->first != owner) continue;
        if (listener) {
            it->second = std::move(listener);
        } else {
            listeners.erase(it);
        }
        return;
    }
    if (listener) listeners.emplace_back(owner, std::move(listener));
}

RunKeeper* Runtime::runKeeper(std::string_view folder, std::string_view name) {
    if (folder.empty() && name.empty()) return nullptr;
    // Compared in two parts: a round asks on every scene and builds no path.
    for (const auto& keeper : impl_->runKeepers) {
        const std::string_view path = keeper->path();
        if (path.size() == folder.size() + name.size() && path.substr(0, folder.size()) == folder &&
            path.substr(folder.size()) == name)
            return keeper.get();
    }
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    impl_->runKeepers.push_back(std::make_unique<RunKeeper>(std::move(path)));
    return impl_->runKeepers.back().get();
}

bool Runtime::hasStepListener(const void* owner) const {
    for (const auto& l : impl_->stepListeners)
        if (l.first == owner) return true;
    return false;
}

std::string Runtime::settingsJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& kv : impl_->eng->settings().values()) {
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
        if (m.unusable.empty()) log(LogLevel::Error, "runtime", "the application did not launch");
        return 1;
    }
    if (m.refusedSet) return 2;
    int status = m.host->run(m, m.options.frames);
    m.recorder.close(m.lastStepFrame + 1);
    // One the run ended before (past --frames, or a quit) is one not saved.
    for (auto it = m.screenshots.upper_bound(m.lastStepFrame); it != m.screenshots.end(); ++it) {
        log(LogLevel::Error, "runtime", "no screenshot \"%s\": the run ended before frame %lld", it->second.c_str(),
            static_cast<long long>(it->first));
        m.outputFailed = true;
    }
    for (auto it = m.nodeDumps.upper_bound(m.lastStepFrame); it != m.nodeDumps.end(); ++it) {
        log(LogLevel::Error, "runtime", "no node dump \"%s\": the run ended before frame %lld", it->second.c_str(),
            static_cast<long long>(it->first));
        m.outputFailed = true;
    }
    // A picture or a dump asked for and not saved is a failure of the run,
    // said once in the log where it happened.
    if (status == 0 && (m.outputFailed || m.ending || m.recorder.failed())) status = 2;
    return status;
}

namespace {

// What only the game can tell of the arguments: whether the content root
// holds its files and whether the settings named are its own.
bool checkAgainstApp(const RuntimeOptions& options, const AppInfo& app, std::string& error) {
#ifndef __EMSCRIPTEN__
    // (The page fetches its content as the game asks for it: there is no
    // folder to look into first.)
    if (!options.assetsDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.assetsDir, ec)) {
            error = "--assets: no folder \"" + options.assetsDir + "\"";
            return false;
        }
        if (!app.contentMarker.empty() &&
            !std::filesystem::exists(std::filesystem::path(options.assetsDir) / app.contentMarker, ec)) {
            error =
                "--assets: \"" + options.assetsDir + "\" does not hold the game's files (no " + app.contentMarker + ")";
            return false;
        }
    }
#endif
    if (!app.isSettingKey) return true;
    for (const auto& [option, values] :
         {std::make_pair("--set-int", &options.setInts), std::make_pair("--set-bool", &options.setBools),
          std::make_pair("--set-string", &options.setStrings)}) {
        for (const auto& kv : *values) {
            if (app.isSettingKey(kv.first)) continue;
            error = std::string(option) + ": \"" + kv.first + "\" is not a setting of the game";
            return false;
        }
    }
    return true;
}

}  // namespace

bool readCommandLine(int argc, char** argv, const AppInfo& app, RuntimeOptions& options, int& status) {
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n", app.name.c_str(), error.c_str());
        status = 2;
        return false;
    }
    if (options.help || options.version) {
        const std::string text = options.help ? commandLineUsage(app.name, app.controls)
                                              : app.name + " " + (app.version.empty() ? "unknown" : app.version) + "\n";
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        status = 0;
        return false;
    }
    if (!checkAgainstApp(options, app, error)) {
        std::fprintf(stderr, "%s: %s\n", app.name.c_str(), error.c_str());
        status = 2;
        return false;
    }
    // A normal start says nothing but real problems.
    setLogThreshold(options.verbose ? LogLevel::Debug : LogLevel::Warning);
    status = 0;
    return true;
}

namespace {
/// How long a second start waits for the first copy to show itself.
constexpr double kRaiseWait = 1.5;

[[maybe_unused]] void showRunningCopy(const std::string& folder, const AppInfo& app, const std::string& error) {
    if (RaiseRequests::ask(folder, kRaiseWait)) return;
    const std::string title = app.title.empty() ? app.name : app.title;
    // Without a display the box cannot show either; standard error has it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), error.c_str(), nullptr);
}
}  // namespace

std::unique_ptr<InstanceLock> lockDataFolder(const RuntimeOptions& options, const AppInfo& app, int& status) {
    const std::string folder = options.dataDir.empty() ? defaultDataDir(app.name) : options.dataDir;
    if (folder.empty()) {
        std::fprintf(
            stderr,
            "%s: no data folder: neither HOME nor the user database names a home folder; give one with --data-dir\n",
            app.name.c_str());
        status = 2;
        return nullptr;
    }
    std::string error;
    std::unique_ptr<InstanceLock> lock = InstanceLock::acquire(folder, error);
    if (!lock) {
        std::fprintf(stderr, "%s: %s\n", app.name.c_str(), error.c_str());
        status = 1;
        // A player who starts the game again from a launcher sees no
        // standard error: the running copy comes to the front, or a box says
        // why nothing opened.
#ifndef __EMSCRIPTEN__
        if (!options.headless) showRunningCopy(folder, app, error);
#endif
    }
    return lock;
}

int runMain(const RuntimeOptions& options, Application& app) {
    Runtime runtime(options, app.info());
    const int status = runtime.run(app);
    if (options.dumpSettings) {
        std::string json = runtime.settingsJson();
        std::fprintf(stdout, "%s\n", json.c_str());
        std::fflush(stdout);
    }
    return status;
}

int runMain(int argc, char** argv, Application& app) {
    const QuitSignals quitSignals;  // a signal from here on ends the run cleanly
    RuntimeOptions options;
    int status = 0;
    if (!readCommandLine(argc, argv, app.info(), options, status)) return status;
    const std::unique_ptr<InstanceLock> lock = lockDataFolder(options, app.info(), status);
    if (!lock) return status;
    return runMain(options, app);
}

}  // namespace engine
