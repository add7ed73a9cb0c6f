// The remote advertising chain's shared facts: its run flags, where each
// file comes from and where its local copy goes.
#include "remote/AdChain.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/host/runtime.h"

bool g_is_Ad_Configure_Checked = false;
bool g_is_Ad_Checked = false;

std::string ad_Local_Path(const char* file) {
    engine::Engine* eng = engine::Engine::instance();
    if (eng == nullptr || eng->files() == nullptr) return std::string();
    return eng->files()->getWritablePath() + file;
}

std::string ad_Configure_Address() {
    const engine::Runtime* runtime = engine::Runtime::current();
    if (runtime != nullptr && !runtime->options().adConfigureUrl.empty()) return runtime->options().adConfigureUrl;
    return TARVO_AD_CONFIGURE_URL;
}

std::string ad_File_Address() {
    const engine::Runtime* runtime = engine::Runtime::current();
    if (runtime != nullptr && !runtime->options().adUrl.empty()) return runtime->options().adUrl;
    return TARVO_AD_URL;
}
