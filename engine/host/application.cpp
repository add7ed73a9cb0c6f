#include "engine/host/application.h"

#include <utility>

namespace engine {

namespace {
// The one launched application; the class owns it, set and cleared only here.
const Application* g_launched = nullptr;
}  // namespace

Application::~Application() {
    if (g_launched == this) g_launched = nullptr;
}

void Application::setLaunchFacts(LaunchFacts facts) {
    launch_ = std::move(facts);
    g_launched = this;
}

const Application* Application::launched() {
    return g_launched;
}

}  // namespace engine
