// Fuzzes the handling of the two remote advertising files: the input is a
// configuration file and an advertising file (split at the first "\0\0\0";
// without one the whole input serves as both), read from real local copies
// through the layer's completion handler, with the stored ids before the run
// chosen by the first two bytes. No download is ever started: the chain's
// next step finds its flag set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/LayerAll.h"
#include "bridge/AdRequests.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "remote/AdChain.h"
#include "support/temp_dir.h"

namespace {

class FuzzLayer : public LayerAll {
public:
    void BackButtonClick() override {}
};

const char* const kKeys[] = {"Ad_SuperSonic", "Ad_Native_X", "Ad_Appodeal", "Ad_Tapjoy",   "Ad_Admob",   "Ad_Corvane",
                             "Ad_Quillet",    "Ad_Vungle",   "Ad_Url",      "Ad_WhiteCom", "Ad_TrialPay"};

struct World {
    test_support::TempDir tempDir{"tarvo-fuzz"};
    std::string dir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Files> files;
    FuzzLayer* layer = nullptr;

    World() {
        engine::setLogThreshold(engine::LogLevel::Error);
        dir = !tempDir.path().empty() ? tempDir.path() : std::string("/tmp");
        engine::EngineConfig config;  // settings in memory only
        engine = std::make_unique<engine::Engine>(config);
        files = std::make_unique<engine::Files>(dir, dir);
        engine::EngineServices services;
        services.files = files.get();
        engine->setServices(services);
        layer = engine::create<FuzzLayer>();
        if (layer != nullptr) layer->retain();
    }
};

void write_File(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (world.layer == nullptr) return 0;
    engine::SettingsStore& settings = world.engine->settings();

    unsigned mask = size >= 2 ? data[0] | (data[1] << 8) : 0;
    for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i)
        settings.setString(kKeys[i], (mask >> i) & 1u ? std::string("id-") + kKeys[i] : std::string());
    if (size >= 2) {
        data += 2;
        size -= 2;
    }
    const uint8_t* configure = data;
    size_t configureSize = size;
    const uint8_t* ad = data;
    size_t adSize = size;
    for (size_t i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0) {
            configureSize = i;
            ad = data + i + 3;
            adSize = size - i - 3;
            break;
        }
    }
    const std::string writable = world.files->getWritablePath();
    write_File(writable + kAd_Configure_File, configure, configureSize);
    write_File(writable + kAd_File, ad, adSize);

    g_video_type.clear();
    // The configuration step; its follow-up finds the advertising step done.
    g_is_Ad_Configure_Checked = false;
    g_is_Ad_Checked = true;
    world.layer->update_Download(ad_Configure_Address(), true);
    // The advertising step.
    g_is_Ad_Checked = false;
    world.layer->update_Download(ad_File_Address(), true);
    if (!g_is_Ad_Configure_Checked || !g_is_Ad_Checked) __builtin_trap();
    return 0;
}
