// Hands work from worker threads to the main thread of the engine that is
// live, and drops it once that engine has gone.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

/// Lets worker threads post work to the main thread of the engine that was
/// live when they started, and drops the work when that engine is gone.
/// Thread-safe.
class MainThreadLink {
public:
    /// The runtime registers its engine on start and withdraws it on shutdown.
    static void attach(Engine* engine);
    static void detach(Engine* engine);
    /// A token for the engine live now (0: none).
    static uint64_t token();
    /// Posts `work` to that engine's main thread if it is still live;
    /// returns false (and drops the work) otherwise.
    static bool post(uint64_t token, std::function<void()> work);
};

}  // namespace engine
