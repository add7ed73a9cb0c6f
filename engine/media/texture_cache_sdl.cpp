#include "engine/media/texture_cache_sdl.h"

#include <SDL_image.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/media/image_web.h"
#include "engine/media/media_backend.h"

namespace engine {

SdlTextureCache::~SdlTextureCache() {
    // A decode still under way finishes first: its thread must not be
    // reading a picture while the process takes its libraries down.
    for (auto& entry : prefetched_) entry.second.wait();
    prefetched_.clear();
    removeAll();
}

void SdlTextureCache::removeAll() {
    std::map<std::string, Texture*> old;
    old.swap(textures_);
    for (auto& entry : old) entry.second->release();
}

Texture* SdlTextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

Texture* SdlTextureCache::addImage(const std::string& path) {
    if (Texture* known = getTextureForKey(path)) return known;
    MediaBackend* backend = MediaBackend::current();
    if (backend == nullptr || path.empty()) {
        logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": no renderer or no name",
                path.c_str());
        return nullptr;
    }
    std::string full = backend->resolve(path);
    std::shared_ptr<SDL_Surface> surface;
    auto pending = prefetched_.find(path);
    if (pending != prefetched_.end()) {
        Decoded decoded = pending->second.get();
        prefetched_.erase(pending);
        if (!decoded.surface) {
            logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(),
                    decoded.error.c_str());
            return nullptr;
        }
        surface = std::move(decoded.surface);
    } else {
        surface.reset(takeBrowserDecodedImage(full), SurfaceDeleter());
        if (!surface) surface.reset(IMG_Load(full.c_str()), SurfaceDeleter());
        if (!surface) {
            logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(),
                    IMG_GetError());
            return nullptr;
        }
    }
    Texture* texture = backend->createTexture(surface.get(), path);
    if (texture == nullptr) return nullptr;
    texture->retain();
    textures_[path] = texture;
    return texture;
}

void SdlTextureCache::addImageAsync(const std::string& path, std::function<void(Texture*)> done) {
    if (Texture* known = getTextureForKey(path)) {
        // Still answered on a later frame, as a decode would be.
        RefPtr<Texture> keep(known);
        uint64_t token = MainThreadLink::token();
        if (!MainThreadLink::post(token,
                                  [keep, done]() {
                                      if (done) done(keep.get());
                                  }) &&
            done)
            done(known);
        return;
    }
    MediaBackend* backend = MediaBackend::current();
    uint64_t token = MainThreadLink::token();
    if (backend == nullptr || token == 0) {
        if (done) done(addImage(path));
        return;
    }
    struct Job {
        std::string full;
        std::function<void(std::shared_ptr<SDL_Surface>, std::string)> finish;
    };
    auto job = std::make_unique<Job>();
    job->full = backend->resolve(path);
    job->finish = [this, token, path, done](std::shared_ptr<SDL_Surface> surface, std::string error) {
        // `this` is only touched on the main thread, and only while the
        // engine that owns the cache is still live (the link checks).
        MainThreadLink::post(token, [this, path, surface, error, done]() {
            Texture* texture = getTextureForKey(path);
            if (texture == nullptr && surface) {
                MediaBackend* b = MediaBackend::current();
                texture = b != nullptr ? b->createTexture(surface.get(), path) : nullptr;
                if (texture != nullptr) {
                    texture->retain();
                    textures_[path] = texture;
                }
            } else if (texture == nullptr) {
                logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", path.c_str(),
                        error.c_str());
            }
            if (done) done(texture);
        });
    };
    // An SDL thread, so that SDL frees the error text it keeps per thread.
    auto decode = [](void* data) -> int {
        std::unique_ptr<Job> j(static_cast<Job*>(data));
        std::shared_ptr<SDL_Surface> surface(IMG_Load(j->full.c_str()), SurfaceDeleter());
        j->finish(surface, surface ? std::string() : std::string(IMG_GetError()));
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(decode, "image-decode", job.get());
    if (thread == nullptr) {
        decode(job.release());  // no thread to be had: decode here, answer later all the same
        return;
    }
    job.release();
    SDL_DetachThread(thread);
}

void SdlTextureCache::prefetch(const std::string& path) {
    if (path.empty() || getTextureForKey(path) != nullptr || prefetched_.count(path) != 0) return;
    MediaBackend* backend = MediaBackend::current();
    if (backend == nullptr) return;
    // The task owns what the decode needs; the future keeps the result until
    // addImage takes it (or the cache goes, which waits for nothing).
    auto task = std::make_unique<std::packaged_task<Decoded()>>([full = backend->resolve(path)] {
        Decoded d;
        d.surface.reset(IMG_Load(full.c_str()), SurfaceDeleter());
        if (!d.surface) d.error = IMG_GetError();
        return d;
    });
    prefetched_[path] = task->get_future();
    // An SDL thread, so that SDL frees the error text it keeps per thread.
    auto run = [](void* data) -> int {
        std::unique_ptr<std::packaged_task<Decoded()>> t(static_cast<std::packaged_task<Decoded()>*>(data));
        (*t)();
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(run, "image-prefetch", task.get());
    if (thread == nullptr) {
        // No thread to be had (the browser build has none): decoding now
        // would only move the same work to an earlier frame, before the
        // file may even be there, so addImage decodes it when it is taken.
        prefetched_.erase(path);
        return;
    }
    task.release();
    SDL_DetachThread(thread);
}

void SdlTextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
