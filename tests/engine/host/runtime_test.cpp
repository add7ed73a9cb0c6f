// The whole program as the command line drives it: screenshots, frame
// sizes, bad arguments, the trace, the settings dump and scripted input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/audio.h"
#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/settings_store.h"
#include "engine/host/input_script.h"
#include "engine/host/quit_signals.h"
#include "engine/media/media_support.h"
#include "engine/network/downloader.h"

using namespace engine;
using media_test::Picture;
using media_test::SceneApp;
using media_test::TempDir;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun runProgram(std::vector<std::string> args, Application& app) {
    args.insert(args.begin(), "tarvoleap");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ProgramRun r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.status = runMain(static_cast<int>(args.size()), argv.data(), app);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Records what reaches the scene as settings, so the trace shows the frame
// of every event.
Scene* recordingScene() {
    Scene* s = Scene::create();
    TouchListener* touch = TouchListener::create();
    touch->onBegan = [](Touch& t) {
        Engine::instance()->settings().setInt("began" + std::to_string(t.id), static_cast<int32_t>(t.location.x));
        return true;
    };
    touch->onMoved = [](Touch& t) {
        Engine::instance()->settings().setInt("moved" + std::to_string(t.id), static_cast<int32_t>(t.location.y));
    };
    touch->onEnded = [](Touch& t) {
        Engine::instance()->settings().setInt("ended" + std::to_string(t.id), static_cast<int32_t>(t.location.x));
    };
    Engine::instance()->input().addTouchListener(touch, s);
    KeyListener* keys = KeyListener::create();
    keys->onPressed = [](KeyCode k) {
        if (k == KeyCode::Back) {
            Engine::instance()->settings().setBool("back", true);
        } else {
            Engine::instance()->settings().setString("pressed", keyName(k));
        }
    };
    keys->onReleased = [](KeyCode k) {
        if (k == KeyCode::Back) {
            Engine::instance()->settings().setBool("back", false);
        } else {
            Engine::instance()->settings().setString("released", keyName(k));
        }
    };
    Engine::instance()->input().addKeyListener(keys, s);
    return s;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { setLogThreshold(LogLevel::Error); }
    std::vector<std::string> base() {
        return {"--headless", "--data-dir", data_.path(), "--assets", media_test::fixtures(), "--no-java"};
    }
    std::vector<std::string> with(std::vector<std::string> more) {
        std::vector<std::string> args = base();
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    TempDir data_;
    TempDir out_;
    SceneApp app_;
};

TEST_F(ProgramTest, HeadlessScreenshotsHaveTheFrameSize) {
    struct Case {
        std::vector<std::string> extra;
        int w, h;
    };
    for (const Case& c : {Case{{}, 640, 1136}, Case{{"--frame-size", "480x800"}, 480, 800}}) {
        const std::string png = out_.file("out" + std::to_string(c.w) + ".png");
        std::vector<std::string> args = with({"--frames", "60", "--screenshot", "59:" + png});
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ProgramRun r = runProgram(args, app_);
        EXPECT_EQ(r.status, 0) << r.err;
        Picture p;
        ASSERT_TRUE(p.load(png)) << png;
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
    }
}

TEST_F(ProgramTest, BadArgumentsExitTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--frame-size", "640"}, "--frame-size"},
        {{"--frame-size", "0x100"}, "--frame-size"},
        {{"--screenshot", "59"}, "--screenshot"},
        {{"--screenshot", "x:out.png"}, "--screenshot"},
        {{"--set-int", "Gun=lots"}, "--set-int"},
        {{"--set-int", "Gun=99999999999"}, "--set-int"},
        {{"--set-bool", "Sound=yes"}, "--set-bool"},
        {{"--set-string", "=text"}, "--set-string"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--headless=false"}, "--headless"},
        {{"--screenshot", "1:a.png", "2:b.png"}, "2:b.png"},
        {{"extra"}, "extra"},
        {{"--record", "played.txt"}, "--record"},  // a headless run records nothing
        // Frames past any sane run would make a headless run that never ends.
        {{"--screenshot", "100000001:a.png"}, "--screenshot"},
        {{"--dump-nodes", "100000001:a.txt"}, "--dump-nodes"},
        // A value the store would refuse.
        {{"--set-string", "Ad_Url=" + std::string(SettingsStore::kMaxValueBytes + 1, 'u')}, "--set-string"},
        {{"--assets", "/nonexistent"}, "--assets"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runProgram(with(c.args), app_);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Nothing ran: no settings were written.
    EXPECT_FALSE(std::filesystem::exists(data_.file("settings.xml")));
}

TEST_F(ProgramTest, TraceAndSettingsDumpSayExactlyWhatWasWritten) {
    const std::string trace = out_.file("trace.txt");
    ProgramRun r =
        runProgram(with({"--frames", "2", "--trace", trace, "--dump-settings", "--set-int", "Gun=120", "--set-bool",
                         "Hero_Unlock_00=true", "--set-string", "Ad_Url=", "--set-string", "Note=a \"quoted\" = sign"}),
                   app_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readLines(trace),
              (std::vector<std::string>{"0 set Gun 120", "0 set Hero_Unlock_00 true", "0 set Ad_Url \"\"",
                                        "0 set Note \"a \\\"quoted\\\" = sign\""}));
    EXPECT_EQ(r.out, "{\"Ad_Url\":\"\",\"Gun\":120,\"Hero_Unlock_00\":true,\"Note\":\"a \\\"quoted\\\" = sign\"}\n");

    // The values live in the data folder: the next run reads them back.
    ProgramRun again = runProgram(with({"--frames", "1", "--dump-settings"}), app_);
    EXPECT_EQ(again.out, r.out);
}

TEST_F(ProgramTest, ScriptedInputArrivesOnItsFrames) {
    const std::string input = out_.file("input.txt");
    std::ofstream(input) << "# taps, a drag, the back key, other keys and a controller's button\n"
                            "3 tap 100 200\n"
                            "\n"
                            "5 back\n"
                            "6 down 2 10 20\n"
                            "7 move 2 30 40\n"
                            "9 up 2 50 60\n"
                            "10 key down space\n"
                            "12 key up SPACE\n"
                            "12 key down pad-start\n"
                            "13 key up pad-start\n"
                            "14 key down back\n"
                            "15 key up q\n";
    const std::string trace = out_.file("trace.txt");
    app_.makeScene = recordingScene;
    ProgramRun r = runProgram(with({"--input", input, "--trace", trace}), app_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readLines(trace), (std::vector<std::string>{
                                    "3 set began0 100", "4 set ended0 100", "5 set back true", "5 set back false",
                                    "6 set began2 10", "7 set moved2 40", "9 set ended2 50", "10 set pressed \"space\"",
                                    "12 set released \"space\"", "12 set pressed \"pad-start\"",
                                    "13 set released \"pad-start\"", "14 set back true", "15 set released \"q\""}));
}

TEST_F(ProgramTest, BadInputFileExitsTwo) {
    const std::string input = out_.file("input.txt");
    for (const char* text :
         {"3 tap 100\n", "x tap 1 2\n", "3 jump 1 2\n", "3 down one 1 2\n", "3 focus\n", "3 focus away\n",
          "3 key down\n", "3 key press space\n", "3 key down shift\n", "3 key down space 1\n"}) {
        std::ofstream(input) << text;
        ProgramRun r = runProgram(with({"--input", input}), app_);
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_NE(r.err.find("input line 1"), std::string::npos) << r.err;
    }
    ProgramRun missing = runProgram(with({"--input", out_.file("none.txt")}), app_);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--input"), std::string::npos);

    // Past the frame cap; and control bytes reach the terminal escaped.
    std::ofstream(input) << "100000001 tap 1 2\n";
    ProgramRun late = runProgram(with({"--input", input}), app_);
    EXPECT_EQ(late.status, 2);
    EXPECT_NE(late.err.find("input line 1"), std::string::npos) << late.err;
    std::ofstream(input) << "3 jump \x1b[2J\x1b]0;owned\x07 \\ \x9b\n";
    ProgramRun raw = runProgram(with({"--input", input}), app_);
    EXPECT_EQ(raw.status, 2);
    EXPECT_EQ(raw.err.find('\x1b'), std::string::npos) << "no escape byte reaches the terminal";
    EXPECT_EQ(raw.err.find('\x07'), std::string::npos);
    EXPECT_NE(raw.err.find("3 jump \\x1b[2J\\x1b]0;owned\\x07 \\\\ \\x9b"), std::string::npos) << raw.err;
}

// What only the game knows: its settings' keys and the files its content
// root holds.
TEST_F(ProgramTest, ArgumentsTheGameCannotTakeExitTwo) {
    app_.adjustInfo = [](AppInfo& info) {
        info.contentMarker = "sheet.png";
        info.isSettingKey = [](const std::string& key) { return key == "Gun" || key == "Sound"; };
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* named;
    };
    const Case cases[] = {
        {{"--set-int", "Gun=5", "--set-bool", "Sound=true"}, 0, ""},
        {{"--set-int", "Gnu=5"}, 2, "\"Gnu\" is not a setting"},
        {{"--set-bool", "Sond=true"}, 2, "--set-bool"},
        {{"--set-string", "Note=x"}, 2, "--set-string"},
        {{"--assets", out_.path()}, 2, "does not hold the game's files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ProgramRun r = runProgram(with(c.args), app_);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

// Long values that together pass the settings file's cap: the last ones
// are refused.
std::vector<std::string> manyLongValues() {
    std::vector<std::string> args = {"--frames", "1"};
    for (int i = 0; i < 20; ++i) {
        args.push_back("--set-string");
        args.push_back("Long" + std::to_string(i) + "=" + std::string(SettingsStore::kMaxValueBytes, 'v'));
    }
    return args;
}

TEST_F(ProgramTest, WhatCannotBeDoneEndsWithAMessageAndStatusTwo) {
    const std::string folder = out_.path();
    const std::string huge = out_.file("huge.txt");
    // A script one byte over the cap, made without writing it (a sparse
    // file): it is refused while it is read, not after.
    {
        std::ofstream(huge) << "";
        ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxInputScriptBytes) + 1), 0);
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {"a screenshot that cannot be saved",
         {"--frames", "3", "--screenshot", "1:" + out_.file("no/such/x.png")},
         "no/such/x.png"},
        {"a node dump that cannot be saved",
         {"--frames", "3", "--dump-nodes", "1:" + out_.file("no/such/x.txt")},
         "no/such/x.txt"},
        {"an input that is a folder", {"--input", folder}, "--input"},
        {"a script over the size cap", {"--input", huge}, "larger than"},
        {"a CA bundle that is missing", {"--ca-bundle", out_.file("none.pem")}, "--ca-bundle"},
        {"a trace that cannot be written",
         {"--frames", "3", "--set-int", "Gun=1", "--trace", "/dev/full"},
         "/dev/full"},
        {"a node dump that cannot be written", {"--frames", "3", "--dump-nodes", "1:/dev/full"}, "/dev/full"},
        {"a screenshot the run ends before", {"--frames", "3", "--screenshot", "5:" + out_.file("x.png")}, "x.png"},
        {"a node dump the run ends before", {"--frames", "3", "--dump-nodes", "5:" + out_.file("x.txt")}, "x.txt"},
        {"a value the store refuses", manyLongValues(), "refused"},
        {"a CA bundle that is a folder", {"--ca-bundle", folder}, "--ca-bundle"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runProgram(with(c.args), app_);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
    }
}

// A scene that sends the process `signal` on its fifth frame, and counts
// its frames into the settings.
Scene* signallingScene(int signal) {
    Scene* s = Scene::create();
    Node* ticker = Node::create();
    s->addChild(ticker);
    ticker->schedule(
        [signal](float) {
            SettingsStore& settings = Engine::instance()->settings();
            const int32_t frames = settings.getInt("frames") + 1;
            settings.setInt("frames", frames);
            // Raised on this thread, so the handler runs before the frame
            // goes on (a signal sent to the process may reach another thread
            // a few frames later).
            if (frames == 5) std::raise(signal);
        },
        0.0f, "tick");
    return s;
}

TEST_F(ProgramTest, QuitSignalsEndAHeadlessRunCleanly) {
    const std::pair<int, const char*> signals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP (the terminal closed)"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        std::remove(data_.file("settings.xml").c_str());
        app_.makeScene = [signal = signal] { return signallingScene(signal); };
        ProgramRun r = runProgram(with({"--frames", "100000000"}), app_);
        EXPECT_EQ(r.status, 0) << r.err;
        // Ended at once, with the last frame's writes on disk.
        const int32_t frames = SettingsStore(data_.file("settings.xml")).getInt("frames");
        EXPECT_GE(frames, 5);
        EXPECT_LE(frames, 7);
        EXPECT_TRUE(filesStartingWith(data_.file("settings.xml.tmp")).empty());
    }
    app_.makeScene = nullptr;
    for (const auto& [signal, name] : signals) {
        EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL) << name << ": the default comes back after the run";
    }
    // Under nohup a hang-up stays ignored: the run goes on.
    std::signal(SIGHUP, SIG_IGN);
    {
        const QuitSignals caught;
        std::raise(SIGHUP);
        EXPECT_FALSE(QuitSignals::requested());
        EXPECT_EQ(std::signal(SIGHUP, SIG_IGN), SIG_IGN);
    }
    EXPECT_EQ(std::signal(SIGHUP, SIG_DFL), SIG_IGN);
}

// The script of ScriptedInputArrivesOnItsFrames, shortened: a tap and the
// back key, and what the trace says of them.
const char* const kPipedScript = "3 tap 100 200\n5 back\n";
const std::vector<std::string> kPipedTrace = {"3 set began0 100", "4 set ended0 100", "5 set back true",
                                              "5 set back false"};

// A pipe with `text` in it and its writing end closed, as a shell's
// process substitution or `|` gives the program.
struct FilledPipe {
    int read = -1;
    explicit FilledPipe(const std::string& text) {
        int fds[2];
        if (pipe(fds) != 0) return;
        EXPECT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fds[1]);
        read = fds[0];
    }
    ~FilledPipe() {
        if (read >= 0) close(read);
    }
};

TEST_F(ProgramTest, InputFromAPipeIsReadOnce) {
    app_.makeScene = recordingScene;
    const std::string trace = out_.file("trace.txt");
    {
        // --input <(...): the script comes through /dev/fd/N.
        FilledPipe script(kPipedScript);
        ASSERT_GE(script.read, 0);
        ProgramRun r = runProgram(with({"--input", "/dev/fd/" + std::to_string(script.read), "--trace", trace}), app_);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readLines(trace), kPipedTrace);
    }
    {
        // --input -: the script is standard input.
        FilledPipe script(kPipedScript);
        ASSERT_GE(script.read, 0);
        const int savedIn = dup(0);
        ASSERT_GE(savedIn, 0);
        dup2(script.read, 0);
        ProgramRun r = runProgram(with({"--input", "-", "--trace", trace}), app_);
        dup2(savedIn, 0);
        close(savedIn);
        std::clearerr(stdin);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readLines(trace), kPipedTrace);
    }
}

TEST_F(ProgramTest, HelpPrintsEveryOptionAndRunsNothing) {
    ProgramRun r = runProgram(with({"--help"}), app_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option :
         {"--headless", "--data-dir DIR", "--assets DIR", "--seed N", "--frames N", "--frame-size WxH", "--input FILE",
          "--screenshot FRAME:FILE", "--set-int KEY=V", "--set-bool KEY=true|false", "--set-string KEY=TEXT",
          "--trace FILE", "--record FILE", "--dump-settings", "--no-java", "--ad-configure-url URL", "--ad-url URL",
          "--ca-bundle FILE"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option << " in\n" << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(data_.file("settings.xml")));
}

class RuntimeOptionsTest : public media_test::RuntimeTest {};

// The folders and the frame come from the application's facts when the
// command line says nothing of them.
TEST_F(RuntimeOptionsTest, TheApplicationsFactsFillTheDefaults) {
    media_test::TempDir xdg;
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
    RuntimeOptions o = defaultOptions();
    o.dataDir.clear();
    AppInfo info = media_test::appInfo();
    info.name = "facts-test";
    info.headlessFrameSize = Size(300, 568);
    info.designSize = Size(320, 568);
    {
        Runtime runtime(o, info);
        EXPECT_EQ(runtime.options().dataDir, xdg.path() + "/facts-test");
        EXPECT_EQ(runtime.options().frameSize, Size(300, 568));
        EXPECT_EQ(runtime.engine().view().getFrameSize(), Size(300, 568));
        EXPECT_EQ(runtime.engine().view().getDesignSize().height, 568);
    }
    if (before != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }

    // An application that states nothing still runs, on a one-pixel frame.
    Runtime bare(defaultOptions(), AppInfo());
    ASSERT_TRUE(bare.launch(app_));
    bare.step(2);
    EXPECT_EQ(bare.engine().view().getFrameSize(), Size(1, 1));
    EXPECT_TRUE(bare.screenshot(out_.file("bare.png")));
}

TEST_F(RuntimeOptionsTest, OptionsReachTheGameThroughTheCurrentRuntime) {
    RuntimeOptions o;
    std::string error;
    const std::string caBundle = out_.file("ca.pem");
    std::ofstream(caBundle) << "a CA file is read when a download starts";
    std::vector<std::string> args = {"tarvoleap",
                                     "--ad-configure-url",
                                     "https://127.0.0.1:1/a.xml",
                                     "--ad-url",
                                     "https://127.0.0.1:1/b.xml",
                                     "--ca-bundle",
                                     caBundle,
                                     "--seed",
                                     "99",
                                     "--no-java"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
    EXPECT_EQ(o.adConfigureUrl, "https://127.0.0.1:1/a.xml");
    EXPECT_EQ(o.adUrl, "https://127.0.0.1:1/b.xml");
    EXPECT_EQ(o.seed, 99u);
    EXPECT_TRUE(o.noJava);
    o.headless = true;
    o.dataDir = data_.path();
    o.assetsDir = media_test::fixtures();
    boot(o);
    ASSERT_EQ(Runtime::current(), &runtime());
    EXPECT_EQ(Runtime::current()->options().caBundle, caBundle);
    EXPECT_EQ(Downloader::defaultOptions().caBundle, caBundle);
    runtime_.reset();
    EXPECT_EQ(Runtime::current(), nullptr);
    Downloader::setDefaultOptions(DownloaderOptions());
}

TEST_F(RuntimeOptionsTest, BackgroundAndForegroundReachTheApplication) {
    boot();
    runtime().enterBackground();
    runtime().enterBackground();
    runtime().enterForeground();
    EXPECT_EQ(app_.background, 2);
    EXPECT_EQ(app_.foreground, 1);
}

// Nothing that takes long comes before the first picture: sound opens
// only once it is up, and the application hears of it once, before the
// second frame.
TEST_F(RuntimeOptionsTest, SoundAndTheFirstFrameHookWaitForTheFirstFrame) {
    boot();
    runtime().step();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(app_.firstFrameShown, 0);
    runtime().step(3);
    EXPECT_EQ(app_.firstFrameShown, 1);
    EXPECT_EQ(app_.frameWhenFirstShown, 1);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(engine().audio()->getState(0), AudioState::Unknown);
}

}  // namespace
