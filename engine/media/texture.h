// Pictures in memory and the cache that loads them from the content root.
// Main thread only, except that loadAsync decodes on a worker thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/ref_counted.h"

namespace engine {

/// A decoded picture (RGBA, straight alpha) ready to draw. What the back end
/// keeps for it (an SDL texture) is behind `backendHandle`.
class Texture : public RefCounted {
public:
    Size getPixelSize() const { return size_; }
    /// Nearest-neighbour sampling keeps a stretched pixel's hard edges.
    void setNearestFilter(bool on);
    bool isNearestFilter() const { return nearest_; }
    const std::string& getPath() const { return path_; }
    /// Every texel fully opaque: drawn untinted by alpha, it needs no
    /// blending, which saves the renderer reading what lies beneath.
    bool isOpaque() const { return opaque_; }

    // Back-end side (media layer only).
    void setOpaque(bool opaque) { opaque_ = opaque; }
    void* backendHandle() const { return handle_; }
    void setBackendHandle(void* handle, void (*destroy)(void*));
    ~Texture() override;
    bool init(const std::string& path, Size size) {
        path_ = path;
        size_ = size;
        return true;
    }

private:
    std::string path_;
    Size size_;
    bool nearest_ = false;
    bool opaque_ = false;
    void* handle_ = nullptr;
    void (*destroy_)(void*) = nullptr;
};

class TextureCache {
public:
    virtual ~TextureCache() = default;
    /// The texture of the image file at `path` (relative to the content root,
    /// or absolute), loaded once and kept. Null, logged once, when the file
    /// is missing or not an image.
    virtual Texture* addImage(const std::string& path) = 0;
    /// Loads on a worker thread; `done` runs on the main thread with the
    /// texture or null.
    virtual void addImageAsync(const std::string& path, std::function<void(Texture*)> done) = 0;
    /// Starts decoding `path` on a worker thread and returns at once; a
    /// later addImage of it waits only for what is left of that decode. The
    /// texture is still made on the frame that asks for it, so a loading
    /// screen keeps the long decode off its frames without the order of
    /// events depending on the machine's speed. Nothing when the texture is
    /// known or being decoded already.
    virtual void prefetch(const std::string& path) { (void)path; }
    /// addImage cut into `bands` + 1 calls, for a loading screen whose every
    /// frame must stay short: the first call takes the decoded picture (a
    /// prefetch's, else decoded then) and makes an empty texture of its
    /// size, which costs about as much as the texture's bytes take to touch
    /// for the first time; each later call copies the next of `bands` bands
    /// of rows into it, and the last one puts the texture in the cache.
    /// True once `path` is in the cache, and when it cannot be loaded
    /// (logged as addImage does). addImage of a picture under way, or a
    /// piece of another one, finishes it at once. A cache without pieces of its own
    /// loads the picture whole on the first call.
    virtual bool addImagePiece(const std::string& path, int bands) {
        (void)bands;
        addImage(path);
        return true;
    }
    virtual Texture* getTextureForKey(const std::string& path) const = 0;
    /// Drops every texture that nothing but the cache holds.
    virtual void removeUnusedTextures() = 0;
    virtual size_t textureCount() const = 0;
};

}  // namespace engine
