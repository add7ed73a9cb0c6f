// What the media layer shares behind the public headers: the SDL renderer
// textures are made for, the content files, the font cache, and the link
// that lets worker threads hand results to the main thread of a live engine.
// Internal to engine_media. Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "engine/core/geometry.h"

namespace engine {

class Engine;
class Files;
class GlyphAtlas;
class Texture;

/// Frees an SDL surface; for unique_ptr / shared_ptr.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const {
        if (s != nullptr) SDL_FreeSurface(s);
    }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class MediaBackend {
public:
    /// `renderer` is borrowed and must outlive this object; `files` may be null.
    MediaBackend(SDL_Renderer* renderer, Files* files);
    /// Destroys every SDL texture still alive (a Texture that outlives the
    /// backend then holds nothing and draws nothing) and closes the fonts.
    ~MediaBackend();
    MediaBackend(const MediaBackend&) = delete;
    MediaBackend& operator=(const MediaBackend&) = delete;

    /// The backend of the running runtime, or null.
    static MediaBackend* current();

    SDL_Renderer* renderer() const { return renderer_; }
    Files* files() const { return files_; }
    /// `path` against the content root (absolute paths stay).
    std::string resolve(const std::string& path) const;

    /// A new texture (autoreleased) holding a copy of `surface` as an SDL
    /// texture with straight-alpha blending. Null, logged, on failure.
    Texture* createTexture(SDL_Surface* surface, const std::string& key);

    /// A new texture (autoreleased) of `w` x `h` transparent pixels that
    /// SDL_UpdateTexture may fill piece by piece. Null, logged, on failure.
    /// Not `cleared`: its pixels are undefined until the caller fills them
    /// all, which spares writing them twice.
    Texture* createBlankTexture(int w, int h, const std::string& key, bool cleared = true);

    /// A new texture (autoreleased) that owns `sdl`, a texture of this
    /// backend's renderer that the caller fills itself. Null, and `sdl`
    /// destroyed, on failure.
    Texture* adoptTexture(SDL_Texture* sdl, Size size, const std::string& key) { return wrapTexture(sdl, size, key); }

    /// The font `path` at `size` pixels with an outline of `outline` pixels
    /// (0: none), opened once and kept; null (logged once) when it cannot be
    /// opened.
    TTF_Font* font(const std::string& path, int size, int outline = 0);

    /// The glyph atlas every label draws from; made on first use.
    GlyphAtlas& glyphAtlas();

private:
    static void destroyTextureHandle(void* handle);
    /// A texture object of `size` for `sdl`, blended and smoothly scaled,
    /// which owns it from here on (null, and `sdl` destroyed, if none).
    Texture* wrapTexture(SDL_Texture* sdl, Size size, const std::string& key);

    SDL_Renderer* renderer_;
    Files* files_;
    std::unordered_set<SDL_Texture*> live_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace engine
