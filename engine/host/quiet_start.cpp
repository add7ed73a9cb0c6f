// ALSA's error handler swapped for one that says nothing. The library is
// reached through dlopen, as SDL reaches it, so the game needs no link to it.
// A page has no ALSA, and no dlopen either: there this does nothing.
#include "engine/host/quiet_start.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void sayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundProbing() {
    // Kept loaded for the process: SDL opens the same library afterwards.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&sayNothing);
}
#else
void quietSoundProbing() {}
#endif

}  // namespace engine
