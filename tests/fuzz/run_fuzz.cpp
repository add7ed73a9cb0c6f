// Fuzzes the reader of a shared run: any text is either refused with one of
// its errors or read into a run that stays inside the caps, whose text reads
// back as the same run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/host/run_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The corpus is made by this version; "0.0.0" stands for any other.
    for (const char* version : {"1.0.0", "0.0.0"}) {
        engine::RoundRun run;
        const engine::RunError error = engine::decodeRun(text, version, run);
        if (error != engine::RunError::None) continue;
        if (run.width <= 0 || run.height <= 0 || run.lastFrame > engine::kMaxRunFrames) std::abort();
        int64_t previous = 0;
        for (const engine::RunEvent& event : run.events) {
            if (event.frame < previous || event.frame > run.lastFrame) std::abort();
            previous = event.frame;
        }
        engine::RoundRun again;
        if (engine::decodeRun(engine::encodeRun(run), version, again) != engine::RunError::None) std::abort();
        if (again.seed != run.seed || again.events.size() != run.events.size() || again.lastFrame != run.lastFrame)
            std::abort();
    }
    return 0;
}
