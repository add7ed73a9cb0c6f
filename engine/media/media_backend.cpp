#include "engine/media/media_backend.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/texture.h"

namespace engine {

namespace {
MediaBackend* g_backend = nullptr;  // the runtime's backend; one at a time
}  // namespace

MediaBackend::MediaBackend(SDL_Renderer* renderer, Files* files) : renderer_(renderer), files_(files) {
    g_backend = this;
}

MediaBackend::~MediaBackend() {
    atlas_.reset();
    for (SDL_Texture* t : live_) SDL_DestroyTexture(t);
    live_.clear();
    for (auto& entry : fonts_) {
        if (entry.second != nullptr) TTF_CloseFont(entry.second);
    }
    fonts_.clear();
    if (g_backend == this) g_backend = nullptr;
}

MediaBackend* MediaBackend::current() {
    return g_backend;
}

std::string MediaBackend::resolve(const std::string& path) const {
    if (files_ != nullptr) return files_->fullPathForContent(path);
    return path;
}

void MediaBackend::destroyTextureHandle(void* handle) {
    auto* t = static_cast<SDL_Texture*>(handle);
    // After the backend is gone its renderer freed the texture already.
    if (g_backend == nullptr || t == nullptr) return;
    if (g_backend->live_.erase(t) > 0) SDL_DestroyTexture(t);
}

namespace {

// Whether every pixel of `surface` is fully opaque: a format without alpha,
// or an alpha of 255 throughout (the scan stops at the first other one).
bool allOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0 && f->palette == nullptr && SDL_ISPIXELFORMAT_ALPHA(f->format) == SDL_FALSE) {
        // Without a colour key every pixel shows.
        return SDL_HasColorKey(surface) == SDL_FALSE;
    }
    if (f->BytesPerPixel != 4 || f->Amask == 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

Texture* MediaBackend::createTexture(SDL_Surface* surface, const std::string& key) {
    if (surface == nullptr || renderer_ == nullptr) return nullptr;
    SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, surface);
    if (sdl == nullptr) {
        log(LogLevel::Error, "texture", "cannot make a texture of \"%s\": %s", key.c_str(), SDL_GetError());
        return nullptr;
    }
    Texture* texture = wrapTexture(sdl, Size(static_cast<float>(surface->w), static_cast<float>(surface->h)), key);
    if (texture != nullptr) texture->setOpaque(allOpaque(surface));
    return texture;
}

Texture* MediaBackend::createBlankTexture(int w, int h, const std::string& key, bool cleared) {
    if (renderer_ == nullptr || w < 1 || h < 1) return nullptr;
    SDL_Texture* sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (sdl == nullptr) {
        log(LogLevel::Error, "texture", "cannot make the texture \"%s\": %s", key.c_str(), SDL_GetError());
        return nullptr;
    }
    if (!cleared) return wrapTexture(sdl, Size(static_cast<float>(w), static_cast<float>(h)), key);
    // Cleared a band of rows at a time from one small buffer: a buffer the
    // size of the texture would cost as much again as the texture itself.
    constexpr size_t kClearBytes = 64u << 10;
    const int rows = std::max(1, std::min(h, static_cast<int>(kClearBytes / (static_cast<size_t>(w) * 4))));
    const std::vector<uint8_t> clear(static_cast<size_t>(w) * rows * 4, 0);
    for (int y = 0; y < h; y += rows) {
        const SDL_Rect band{0, y, w, std::min(rows, h - y)};
        SDL_UpdateTexture(sdl, &band, clear.data(), w * 4);
    }
    return wrapTexture(sdl, Size(static_cast<float>(w), static_cast<float>(h)), key);
}

Texture* MediaBackend::wrapTexture(SDL_Texture* sdl, Size size, const std::string& key) {
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
    live_.insert(sdl);
    Texture* texture = create<Texture>(key, size);
    if (texture == nullptr) {
        live_.erase(sdl);
        SDL_DestroyTexture(sdl);
        return nullptr;
    }
    texture->setBackendHandle(sdl, &MediaBackend::destroyTextureHandle);
    return texture;
}

GlyphAtlas& MediaBackend::glyphAtlas() {
    if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>(*this);
    return *atlas_;
}

TTF_Font* MediaBackend::font(const std::string& path, int size, int outline) {
    if (size < 1) size = 1;
    if (outline < 0) outline = 0;
    auto key = std::make_tuple(path, size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string full = resolve(path);
    TTF_Font* f = nullptr;
    if (TTF_WasInit() != 0) f = TTF_OpenFont(full.c_str(), size);
    if (f != nullptr && outline > 0) TTF_SetFontOutline(f, outline);
    if (f == nullptr) {
        logOnce("font:" + full, LogLevel::Error, "label", "cannot open font \"%s\": %s", full.c_str(), SDL_GetError());
    }
    fonts_[key] = f;  // a failure is remembered too, so it is logged once
    return f;
}

}  // namespace engine
