// The texture cache over SDL2_image: PNG (and the other formats SDL2_image
// reads) decoded into SDL textures of the runtime's renderer.
// Main thread only; loadAsync alone decodes on a worker thread of its own.
// Where the renderer's textures keep their pixels in this process (SDL's
// software renderer, as headless runs draw), a plain PNG is read straight
// into its texture, so that a large picture is never in memory twice, once
// decoded and once uploaded.
#pragma once

#include <SDL.h>

#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/media/texture.h"

namespace engine {

class SdlTextureCache : public TextureCache {
public:
    SdlTextureCache() = default;
    /// Waits for the decodes prefetch started, then releases the cache's
    /// reference on every texture.
    ~SdlTextureCache() override;

    Texture* addImage(const std::string& path) override;
    /// Decodes on a worker thread; the texture is made and `done` runs on the
    /// main thread at the start of a later frame. Dropped if the runtime
    /// ends first.
    void addImageAsync(const std::string& path, std::function<void(Texture*)> done) override;
    void prefetch(const std::string& path) override;
    bool addImagePiece(const std::string& path, int bands) override;
    Texture* getTextureForKey(const std::string& path) const override;
    void removeUnusedTextures() override;
    size_t textureCount() const override { return textures_.size(); }
    /// Releases every texture the cache holds (shutdown).
    void removeAll();

private:
    struct Decoded {
        std::shared_ptr<SDL_Surface> surface;  // a picture read on its own; null when read into its texture
        bool opaque = false;                   // read into its texture: every texel fully opaque
        std::string error;                     // empty once the picture is read
    };
    struct Prefetch {
        std::future<Decoded> decoded;
        // A picture read straight into its texture: that texture, locked
        // while the worker writes into it and not in the cache until taken.
        RefPtr<Texture> target;
    };
    // A picture being copied into its texture a band at a time.
    struct Upload {
        std::string path;
        std::shared_ptr<SDL_Surface> surface;  // RGBA32
        Texture* texture = nullptr;            // retained; not in textures_ yet
        int bands = 1;
        int bandsDone = 0;
        bool opaque = true;  // every row copied so far
    };
    /// Keeps the texture `pending` read into (null, logged, when the file
    /// turned out damaged).
    Texture* takeReadInPlace(const std::string& path, const std::string& full, Prefetch& pending);
    Texture* keep(const std::string& path, Texture* texture);
    /// The decoded picture of `path`: a prefetch's (one not read into its
    /// texture), else the browser's or decoded now; null (logged once) when
    /// it cannot be read. Needs a renderer.
    std::shared_ptr<SDL_Surface> takeSurface(const std::string& path);
    /// Copies the next band of upload_ into its texture.
    void copyBand();
    /// Puts upload_'s texture in the cache and lets its pixels go.
    Texture* finishUpload();

    std::map<std::string, Texture*> textures_;    // retained
    std::map<std::string, Prefetch> prefetched_;  // decodes under way or done, not yet taken
    std::unique_ptr<Upload> upload_;              // one at a time
};

}  // namespace engine
