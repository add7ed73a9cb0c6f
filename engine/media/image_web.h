// Pictures the browser decoded for the game: the page hands each PNG it
// fetches to the browser's own decoder, which works beside the game instead
// of in its WebAssembly, and the texture cache takes the pixels from here.
#pragma once

#include <SDL.h>

#include <string>

namespace engine {

#ifdef __EMSCRIPTEN__
/// The picture at `full` (a path of the page's file system) as a new RGBA
/// surface, exactly the file's pixels, when the browser has decoded it;
/// each decode is handed out once. Null when it has not (not yet, or not a
/// picture it decodes exactly): the caller then decodes the file itself.
SDL_Surface* takeBrowserDecodedImage(const std::string& full);
#else
inline SDL_Surface* takeBrowserDecodedImage(const std::string& full) {
    (void)full;
    return nullptr;
}
#endif

}  // namespace engine
