// The texture cache over SDL2_image: PNG (and the other formats SDL2_image
// reads) decoded into SDL textures of the runtime's renderer.
// Main thread only; loadAsync alone decodes on a worker thread of its own.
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
    Texture* getTextureForKey(const std::string& path) const override;
    void removeUnusedTextures() override;
    size_t textureCount() const override { return textures_.size(); }
    /// Releases every texture the cache holds (shutdown).
    void removeAll();

private:
    struct Decoded {
        std::shared_ptr<SDL_Surface> surface;  // null when the file could not be read
        std::string error;
    };
    std::map<std::string, Texture*> textures_;                // retained
    std::map<std::string, std::future<Decoded>> prefetched_;  // decodes under way or done, not yet taken
};

}  // namespace engine
