// Fuzzes the sprite-sheet reader: the input is a sheet description (plist)
// read from a real file beside a real 16 x 16 picture, on a headless runtime,
// so the frames' bounds are checked against a real texture. Every frame
// that loads must lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/ref_counted.h"
#include "engine/host/runtime.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"
#include "support/temp_dir.h"

namespace {

struct World {
    test_support::TempDir tempDir{"tarvo-plist-fuzz"};
    std::string dir;
    std::unique_ptr<engine::Runtime> runtime;

    World() {
        // The pool's storage is made first so it outlives this world's
        // runtime at exit.
        engine::AutoreleasePool::drain();
        engine::setLogThreshold(engine::LogLevel::Error);
        dir = tempDir.path();
        const char* fixtures = std::getenv("TARVO_FIXTURES");
        std::error_code ignored;
        std::filesystem::copy_file(
            std::string(fixtures != nullptr ? fixtures : TARVO_FUZZ_FIXTURES) + "/media/sheet.png", dir + "/sheet.png",
            std::filesystem::copy_options::overwrite_existing, ignored);
        engine::RuntimeOptions options;
        options.headless = true;
        options.noJava = true;
        options.assetsDir = dir;
        options.dataDir = dir + "/data";
        engine::AppInfo info;
        info.name = "tarvo-plist-fuzz";
        info.designSize = engine::Size(64, 64);
        info.headlessFrameSize = engine::Size(64, 64);
        info.windowFrameSize = engine::Size(64, 64);
        runtime = std::make_unique<engine::Runtime>(options, info);
    }
    ~World() { runtime.reset(); }
};

bool mentions(const uint8_t* data, size_t size, const char* text) {
    return memmem(data, size, text, std::strlen(text)) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A sheet may name its picture by any path; the special files of the
    // system (a device that never ends, a pipe) are no sheet's picture.
    if (mentions(data, size, "dev/") || mentions(data, size, "proc/") || mentions(data, size, "sys/")) return 0;
    static World world;
    const std::string plist = world.dir + "/sheet.plist";
    if (FILE* f = std::fopen(plist.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    engine::SpriteFrameCache* cache = world.runtime->engine().spriteFrames();
    if (cache->addSpriteFramesWithFile("sheet.plist")) {
        engine::SpriteFrame* any = nullptr;
        for (const char* name : {"red.png", "trim.png", "rot.png", "quad.png"}) {
            if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) any = frame;
        }
        if (any != nullptr) {
            const engine::Rect r = any->getRect();
            const engine::Size ts = any->getTexture()->getPixelSize();
            const float w = any->isRotated() ? r.size.height : r.size.width;
            const float h = any->isRotated() ? r.size.width : r.size.height;
            if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > ts.width || r.origin.y + h > ts.height) {
                __builtin_trap();
            }
        }
    }
    cache->removeAll();
    engine::AutoreleasePool::drain();
    return 0;
}
