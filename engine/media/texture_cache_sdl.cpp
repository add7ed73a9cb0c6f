#include "engine/media/texture_cache_sdl.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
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
    if (upload_) {
        upload_->texture->release();
        upload_.reset();
    }
    std::map<std::string, Texture*> old;
    old.swap(textures_);
    for (auto& entry : old) entry.second->release();
}

Texture* SdlTextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<SDL_Surface> SdlTextureCache::takeSurface(const std::string& path) {
    MediaBackend* backend = MediaBackend::current();
    const std::string full = backend->resolve(path);
    auto pending = prefetched_.find(path);
    if (pending != prefetched_.end()) {
        Decoded decoded = pending->second.get();
        prefetched_.erase(pending);
        if (!decoded.surface) {
            logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(),
                    decoded.error.c_str());
        }
        return std::move(decoded.surface);
    }
    std::shared_ptr<SDL_Surface> surface(IMG_Load(full.c_str()), SurfaceDeleter());
    if (!surface) {
        logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(), IMG_GetError());
    }
    return surface;
}

Texture* SdlTextureCache::addImage(const std::string& path) {
    if (Texture* known = getTextureForKey(path)) return known;
    if (upload_ && upload_->path == path) {
        while (upload_->bandsDone < upload_->bands) copyBand();
        return finishUpload();
    }
    MediaBackend* backend = MediaBackend::current();
    if (backend == nullptr || path.empty()) {
        logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": no renderer or no name",
                path.c_str());
        return nullptr;
    }
    const std::shared_ptr<SDL_Surface> surface = takeSurface(path);
    if (!surface) return nullptr;
    Texture* texture = backend->createTexture(surface.get(), path);
    if (texture == nullptr) return nullptr;
    texture->retain();
    textures_[path] = texture;
    return texture;
}

bool SdlTextureCache::addImagePiece(const std::string& path, int bands) {
    if (getTextureForKey(path) != nullptr) return true;
    if (upload_ && upload_->path != path) addImage(upload_->path);  // one picture at a time
    if (!upload_) {
        MediaBackend* backend = MediaBackend::current();
        if (backend == nullptr || path.empty() || bands < 1) {
            addImage(path);
            return true;
        }
        std::shared_ptr<SDL_Surface> surface = takeSurface(path);
        if (!surface) return true;
        if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
            surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0), SurfaceDeleter());
            if (!surface) {
                logOnce("image:" + path, LogLevel::Error, "texture", "cannot convert \"%s\": %s", path.c_str(),
                        SDL_GetError());
                return true;
            }
        }
        // Every texel is copied over before the texture is drawn: it needs
        // no clearing first.
        Texture* texture = backend->createBlankTexture(surface->w, surface->h, path, false);
        if (texture == nullptr) return true;
        texture->retain();
        upload_ = std::make_unique<Upload>();
        upload_->path = path;
        upload_->surface = std::move(surface);
        upload_->texture = texture;
        upload_->bands = std::min(bands, upload_->surface->h);
        return false;
    }
    copyBand();
    if (upload_->bandsDone < upload_->bands) return false;
    finishUpload();
    return true;
}

void SdlTextureCache::copyBand() {
    Upload& u = *upload_;
    SDL_Surface* s = u.surface.get();
    const int from = static_cast<int>(static_cast<int64_t>(s->h) * u.bandsDone / u.bands);
    const int to = static_cast<int>(static_cast<int64_t>(s->h) * (u.bandsDone + 1) / u.bands);
    ++u.bandsDone;
    if (to <= from) return;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const auto* rows = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(from) * s->pitch;
    // The alpha of each texel in the band: the texture is opaque only when
    // every band was (RGBA32 keeps alpha in its fourth byte).
    for (int y = 0; y < to - from && u.opaque; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                u.opaque = false;
                break;
            }
        }
    }
    const SDL_Rect band{0, from, s->w, to - from};
    auto* sdl = static_cast<SDL_Texture*>(u.texture->backendHandle());
    if (sdl != nullptr && SDL_UpdateTexture(sdl, &band, rows, s->pitch) != 0) {
        logOnce("image:" + u.path, LogLevel::Error, "texture", "cannot fill the texture of \"%s\": %s", u.path.c_str(),
                SDL_GetError());
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

Texture* SdlTextureCache::finishUpload() {
    std::unique_ptr<Upload> done = std::move(upload_);
    done->texture->setOpaque(done->opaque);
    textures_[done->path] = done->texture;  // the upload's reference is the cache's now
    return done->texture;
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
