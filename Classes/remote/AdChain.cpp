// The remote advertising chain's shared facts: its run flags, where each
// file comes from and where its local copy goes.
#include "remote/AdChain.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/host/application.h"

bool g_is_Ad_Configure_Checked = false;
bool g_is_Ad_Checked = false;

std::string ad_Local_Path(const char* file) {
    engine::Engine* eng = engine::Engine::instance();
    if (eng == nullptr || eng->files() == nullptr) return std::string();
    return eng->files()->getWritablePath() + file;
}

// The address the game was launched with, else the build's own.
static std::string launchedOr(std::string engine::LaunchFacts::*address, const char* built) {
    const engine::Application* app = engine::Application::launched();
    if (app != nullptr && !(app->launchFacts().*address).empty()) return app->launchFacts().*address;
    return built;
}

std::string ad_Configure_Address() {
    return launchedOr(&engine::LaunchFacts::adConfigureUrl, TARVO_AD_CONFIGURE_URL);
}

std::string ad_File_Address() {
    return launchedOr(&engine::LaunchFacts::adUrl, TARVO_AD_URL);
}
