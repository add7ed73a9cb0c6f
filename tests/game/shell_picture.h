// Pictures made at test time: real PNG files written with SDL_image, and
// sprite-sheet frames registered under chosen names.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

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

/// The colour of pixel (x, y) (origin top left) of a PNG, or black with
/// alpha 0 if unreadable.
inline SDL_Color pixelAt(const std::string& png, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return c;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return c;
    if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        c = SDL_Color{p[0], p[1], p[2], p[3]};
    }
    SDL_FreeSurface(rgba);
    return c;
}

}  // namespace shell_test
