// Pictures made at test time: real PNG files written with SDL_image, and
// sprite-sheet frames registered under chosen names.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"

namespace shell_test {

/// Writes a w x h PNG of one colour; true when written.
inline bool writePng(const std::string& path, int w, int h, SDL_Color c) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

/// Registers a frame named `name` covering the whole picture at `path`.
inline engine::SpriteFrame* addFrame(const std::string& name, const std::string& path) {
    engine::Engine* e = engine::Engine::instance();
    engine::Texture* texture = e->textures()->addImage(path);
    if (texture == nullptr) return nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture);
    if (frame != nullptr) e->spriteFrames()->addSpriteFrame(frame, name);
    return frame;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// A PNG read as RGBA32, or null if unreadable.
inline Surface loadRgba(const std::string& png) {
    Surface loaded(IMG_Load(png.c_str()), &SDL_FreeSurface);
    if (!loaded) return loaded;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
}

/// The colour of pixel (x, y) (origin top left) of an RGBA32 picture, or
/// black with alpha 0 outside it.
inline SDL_Color rgbaAt(const SDL_Surface& rgba, int x, int y) {
    if (x < 0 || y < 0 || x >= rgba.w || y >= rgba.h) return SDL_Color{0, 0, 0, 0};
    const Uint8* p = static_cast<const Uint8*>(rgba.pixels) + y * rgba.pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

/// The colour of pixel (x, y) (origin top left) of a PNG, or black with
/// alpha 0 if unreadable.
inline SDL_Color pixelAt(const std::string& png, int x, int y) {
    const Surface rgba = loadRgba(png);
    return rgba ? rgbaAt(*rgba, x, y) : SDL_Color{0, 0, 0, 0};
}

}  // namespace shell_test
