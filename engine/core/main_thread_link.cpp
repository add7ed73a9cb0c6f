#include "engine/core/main_thread_link.h"

#include <mutex>
#include <utility>

#include "engine/core/engine.h"

namespace engine {

namespace {
std::mutex g_linkMutex;
Engine* g_linkEngine = nullptr;
uint64_t g_linkToken = 0;
uint64_t g_nextToken = 1;
}  // namespace

void MainThreadLink::attach(Engine* engine) {
    std::lock_guard<std::mutex> lock(g_linkMutex);
    g_linkEngine = engine;
    g_linkToken = g_nextToken++;
}

void MainThreadLink::detach(Engine* engine) {
    std::lock_guard<std::mutex> lock(g_linkMutex);
    if (g_linkEngine == engine) {
        g_linkEngine = nullptr;
        g_linkToken = 0;
    }
}

uint64_t MainThreadLink::token() {
    std::lock_guard<std::mutex> lock(g_linkMutex);
    return g_linkToken;
}

bool MainThreadLink::post(uint64_t token, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(g_linkMutex);
    if (token == 0 || token != g_linkToken || g_linkEngine == nullptr) return false;
    g_linkEngine->postToMainThread(std::move(work));
    return true;
}

}  // namespace engine
