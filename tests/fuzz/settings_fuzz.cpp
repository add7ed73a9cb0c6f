// Fuzzes the settings file: the input is the file a run finds. Whatever
// loads must survive a write and a second load unchanged, and nothing ever
// crashes or blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "support/temp_dir.h"

namespace {

struct Folder {
    test_support::TempDir tempDir{"tarvo-settings-fuzz"};
    std::string dir;
    Folder() {
        engine::setLogThreshold(engine::LogLevel::Error);
        dir = tempDir.path();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const std::string path = folder.dir + "/settings.xml";
    for (const std::string& old : engine::filesStartingWith(path)) std::remove(old.c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::map<std::string, engine::SettingsStore::Value> loaded;
    {
        engine::SettingsStore store(path);
        if (store.isMemoryOnly()) __builtin_trap();  // a regular file is always read
        loaded = store.values();
        // Two changes force a write of everything loaded (a store that is
        // full already may refuse a new key: then nothing is written).
        if (store.setInt("Gun", 1)) {
            store.setInt("Gun", 0);
            loaded["Gun"] = int32_t{0};
        }
        if (!store.flush()) __builtin_trap();
    }
    engine::SettingsStore again(path);
    if (again.values() != loaded) __builtin_trap();
    return 0;
}
