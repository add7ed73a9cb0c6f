// Runs of the remote advertising chain against a real HTTPS server on
// 127.0.0.1. The server lives for the whole suite; each test serves its files
// under a folder of its own and points the run at them through the runtime's
// options, trusting the server's certificate.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/LayerAll.h"
#include "bridge/AdRequests.h"
#include "engine/core/scene.h"
#include "engine/network/downloader.h"
#include "game_fixture.h"
#include "remote/AdChain.h"
#include "remote_server.h"

// A bare scene layer: it becomes live and so starts the chain.
class RemoteProbeLayer : public LayerAll {
public:
    static RemoteProbeLayer* create() { return engine::create<RemoteProbeLayer>(); }
    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(create());
        return scene;
    }
    void BackButtonClick() override {}
};

class RemoteFixture : public GameFixture {
protected:
    static constexpr const char* kConfigureName = "Ad_Configure_Android.xml";
    static constexpr const char* kAdName = "OT_TarvoLeap_Ad_Android.xml";

    static void SetUpTestSuite() { server_ = new RemoteHttpsServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(server_ != nullptr && server_->ok()) << "the test HTTPS server did not start";
        folder_ = "t" + std::to_string(++tests_) + "/";
        options().adConfigureUrl = configureUrl();
        options().adUrl = adUrl();
        options().caBundle = server_->caBundle();
        // What a fresh process starts with.
        g_is_Ad_Configure_Checked = false;
        g_is_Ad_Checked = false;
        g_video_type.clear();
        downloaderDefaults_ = engine::Downloader::defaultOptions();
    }

    void TearDown() override {
        GameFixture::TearDown();
        // A run given a CA bundle leaves it as the process's default.
        engine::Downloader::setDefaultOptions(downloaderDefaults_);
        if (server_ != nullptr) server_->release();
        g_is_Ad_Configure_Checked = false;
        g_is_Ad_Checked = false;
        g_video_type.clear();
    }

    const RemoteHttpsServer& server() const { return *server_; }
    std::string configureUrl() const { return server_->url(folder_ + kConfigureName); }
    std::string adUrl() const { return server_->url(folder_ + kAdName); }
    void serveConfigure(const std::string& xml) const { server_->put(folder_ + kConfigureName, xml); }
    void serveAd(const std::string& xml) const { server_->put(folder_ + kAdName, xml); }
    /// Requests of this test: "configure" or "ad", in arrival order.
    std::vector<std::string> requests() const {
        std::vector<std::string> mine;
        for (const std::string& path : server_->requests()) {
            if (path == "/" + folder_ + kConfigureName) mine.push_back("configure");
            if (path == "/" + folder_ + kAdName) mine.push_back("ad");
        }
        return mine;
    }

    /// Launches a run whose first scene holds a bare layer. The trace then
    /// starts empty: the launch's own settings writes are not the chain's,
    /// and the chain's first download cannot have finished yet.
    void launchProbe() {
        launchWithScene([] { return RemoteProbeLayer::scene(); });
        engine().trace().clearCaptured();
    }

    /// The running layer leaves through the game's own fade; steps until the
    /// next one is live.
    void changeScene() {
        LayerAll* layer = runningLayerAll();
        ASSERT_NE(layer, nullptr);
        layer->replaceScene_Fade(RemoteProbeLayer::scene(), engine::Color3B(0, 0, 0), 0.5f);
        ASSERT_TRUE(stepUntil([layer] {
            LayerAll* now = runningLayerAll();
            return now != nullptr && now != layer && now->isRunning();
        }));
    }

    /// Steps frames (sleeping a little between them, for the downloads in
    /// the background) until `done` holds; false after `seconds`.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool waitForChain() {
        return stepUntil([] { return g_is_Ad_Checked; });
    }

    /// Trace lines of Java calls that carry `text` as an argument.
    std::vector<std::string> javaCallsWith(const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : traceMatching(" java ")) {
            if (line.find(engine::Trace::quote(text)) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::vector<std::string> adKeyWrites() { return traceMatching(" set Ad_"); }

private:
    static inline RemoteHttpsServer* server_ = nullptr;
    static inline int tests_ = 0;
    std::string folder_;
    engine::DownloaderOptions downloaderDefaults_;
};
