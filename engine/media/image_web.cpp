// The texture cache's pictures from the browser's decoder (web/platform.js
// keeps what it decoded until the game takes it).
#include "engine/media/image_web.h"

#include <emscripten/emscripten.h>

namespace {

// Larger than any picture the game has, and small enough that a row's and a
// picture's byte counts fit their types.
constexpr int kLargestSide = 16384;

// clang-format off
// The size of the decoded picture at `path` into `size` (width, height);
// 0 when there is none.
EM_JS(int, tarvo_decoded_image_size, (const char* path, int* size), {
    var images = window["tarvoImages"];
    var picture = images ? images.peek(UTF8ToString(path)) : null;
    if (!picture) return 0;
    HEAP32[size >> 2] = picture.width;
    HEAP32[(size >> 2) + 1] = picture.height;
    return 1;
});

// Copies the decoded picture at `path` into `pixels` (rows `pitch` bytes
// apart) and forgets it; 0 when it is gone.
EM_JS(int, tarvo_take_decoded_image, (const char* path, void* pixels, int pitch), {
    var images = window["tarvoImages"];
    var picture = images ? images.take(UTF8ToString(path)) : null;
    if (!picture) return 0;
    var row = picture.width * 4;
    if (pitch === row) {
        HEAPU8.set(picture.pixels, pixels);
    } else {
        for (var y = 0; y < picture.height; y++)
            HEAPU8.set(picture.pixels.subarray(y * row, (y + 1) * row), pixels + y * pitch);
    }
    return 1;
});
// clang-format on

}  // namespace

namespace engine {

SDL_Surface* takeBrowserDecodedImage(const std::string& full) {
    int size[2] = {0, 0};
    if (tarvo_decoded_image_size(full.c_str(), size) == 0) return nullptr;
    if (size[0] < 1 || size[1] < 1 || size[0] > kLargestSide || size[1] > kLargestSide) return nullptr;
    // The pixels are all written below: a buffer of our own spares the
    // clearing SDL gives a new surface (a sheet's worth of it is no small
    // part of the intro's loading), and the surface frees it as its own.
    const int pitch = size[0] * 4;
    void* pixels = SDL_malloc(static_cast<size_t>(pitch) * static_cast<size_t>(size[1]));
    if (pixels == nullptr) return nullptr;  // the caller's own decode reports what is wrong
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, size[0], size[1], 32, pitch, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        SDL_free(pixels);
        return nullptr;
    }
    surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
    if (tarvo_take_decoded_image(full.c_str(), surface->pixels, surface->pitch) == 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace engine
