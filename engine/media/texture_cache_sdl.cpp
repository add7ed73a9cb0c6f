#include "engine/media/texture_cache_sdl.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#if TARVO_PNG_IN_PLACE
#include <png.h>
#endif

#include "engine/core/log.h"
#include "engine/core/main_thread_link.h"
#include "engine/media/image_web.h"
#include "engine/media/media_backend.h"

namespace engine {

namespace {

#if TARVO_PNG_IN_PLACE

// Whether this renderer's textures keep their pixels in the process's own
// memory, in the byte order a PNG is read in (SDL's software renderer): a
// picture read straight into such a texture needs no decoded copy beside it.
bool readsIntoTextures(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) == 0) return false;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32) return true;
    }
    return false;
}

// A PNG file whose header has been read (on the main thread, where its
// texture is made); its rows are read later on one other thread.
class PngFile {
public:
    explicit PngFile(const std::string& path) {
        image_.version = PNG_IMAGE_VERSION;
        open_ = png_image_begin_read_from_file(&image_, path.c_str()) != 0;
    }
    ~PngFile() { png_image_free(&image_); }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    /// Eight bits a channel, no palette and no colour space but sRGB: read
    /// as RGBA, such a file gives exactly the texels SDL_image's reading
    /// does. Anything else goes SDL_image's way.
    bool plain() const {
        return open_ && (image_.format & (PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP)) == 0 &&
               (image_.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB) == 0 && image_.width > 0 && image_.height > 0 &&
               image_.width <= INT_MAX / 4 && image_.height <= INT_MAX / 4;
    }
    int width() const { return static_cast<int>(image_.width); }
    int height() const { return static_cast<int>(image_.height); }

    /// Reads every row as RGBA32 into `pixels`, rows `pitch` bytes apart.
    /// False, with `error` set, when the file is damaged.
    bool readRgba(void* pixels, int pitch, std::string& error) {
        image_.format = PNG_FORMAT_RGBA;
        // An 8-bit format's stride counts bytes.
        if (png_image_finish_read(&image_, nullptr, pixels, pitch, nullptr) != 0) return true;
        error = image_.message[0] != '\0' ? image_.message : "damaged PNG";
        return false;
    }

private:
    png_image image_{};
    bool open_ = false;
};

#endif

// Whether every texel of RGBA32 rows is fully opaque (alpha is the fourth
// byte).
bool rgbaOpaque(const void* pixels, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// What the thread that reads a picture straight into its texture needs: the
// file with its header read, and the locked texture's pixels. It holds no
// reference to the texture itself, whose count is the main thread's.
struct InPlace {
#if TARVO_PNG_IN_PLACE
    std::unique_ptr<PngFile> png;
#endif
    void* pixels = nullptr;
    int pitch = 0;
};

// Opens `full` for reading into `texture`, made for it and locked; false
// (and nothing made) where the renderer or the file does not allow it.
bool beginInPlace(MediaBackend& backend, const std::string& full, const std::string& key, InPlace& out,
                  RefPtr<Texture>& texture) {
#if TARVO_PNG_IN_PLACE
    if (!readsIntoTextures(backend.renderer())) return false;
    auto png = std::make_unique<PngFile>(full);
    if (!png->plain()) return false;
    SDL_Texture* sdl = SDL_CreateTexture(backend.renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         png->width(), png->height());
    if (sdl == nullptr) return false;
    Texture* made =
        backend.adoptTexture(sdl, Size(static_cast<float>(png->width()), static_cast<float>(png->height())), key);
    if (made == nullptr) return false;
    RefPtr<Texture> keep(made);
    if (SDL_LockTexture(sdl, nullptr, &out.pixels, &out.pitch) != 0) return false;
    out.png = std::move(png);
    texture = std::move(keep);
    return true;
#else
    (void)backend;
    (void)full;
    (void)key;
    (void)out;
    (void)texture;
    return false;
#endif
}

// Reads the rows of a picture begun with beginInPlace (any one thread).
template <typename Decoded>
Decoded readInPlace(InPlace& in) {
    Decoded d;
#if TARVO_PNG_IN_PLACE
    const int w = in.png->width(), h = in.png->height();
    if (in.png->readRgba(in.pixels, in.pitch, d.error)) d.opaque = rgbaOpaque(in.pixels, w, h, in.pitch);
    in.png.reset();
#else
    (void)in;
#endif
    return d;
}

}  // namespace

SdlTextureCache::~SdlTextureCache() {
    // A decode still under way finishes first: its thread must not be
    // reading a picture while the process takes its libraries down.
    // A texture read into but never taken is dropped with its entry.
    for (auto& entry : prefetched_) entry.second.decoded.wait();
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

Texture* SdlTextureCache::keep(const std::string& path, Texture* texture) {
    texture->retain();
    textures_[path] = texture;
    return texture;
}

Texture* SdlTextureCache::takeReadInPlace(const std::string& path, const std::string& full, Prefetch& pending) {
    Decoded decoded = pending.decoded.get();
    RefPtr<Texture> texture = std::move(pending.target);
    SDL_UnlockTexture(static_cast<SDL_Texture*>(texture->backendHandle()));
    if (!decoded.error.empty()) {
        logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(),
                decoded.error.c_str());
        return nullptr;  // the half-read texture goes with the last reference
    }
    texture->setOpaque(decoded.opaque);
    return keep(path, texture.get());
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
    const std::string full = backend->resolve(path);
    auto pending = prefetched_.find(path);
    if (pending != prefetched_.end() && pending->second.target) {
        Prefetch taken = std::move(pending->second);
        prefetched_.erase(pending);
        return takeReadInPlace(path, full, taken);
    }
    if (pending == prefetched_.end()) {
        InPlace in;
        Prefetch now;
        if (beginInPlace(*backend, full, path, in, now.target)) {
            std::promise<Decoded> read;
            read.set_value(readInPlace<Decoded>(in));
            now.decoded = read.get_future();
            return takeReadInPlace(path, full, now);
        }
    }
    const std::shared_ptr<SDL_Surface> surface = takeSurface(path);
    if (!surface) return nullptr;
    Texture* texture = backend->createTexture(surface.get(), path);
    if (texture == nullptr) return nullptr;
    return keep(path, texture);
}

std::shared_ptr<SDL_Surface> SdlTextureCache::takeSurface(const std::string& path) {
    const std::string full = MediaBackend::current()->resolve(path);
    auto pending = prefetched_.find(path);
    if (pending != prefetched_.end()) {
        Decoded decoded = pending->second.decoded.get();
        prefetched_.erase(pending);
        if (!decoded.surface) {
            logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(),
                    decoded.error.c_str());
        }
        return std::move(decoded.surface);
    }
    std::shared_ptr<SDL_Surface> surface(takeBrowserDecodedImage(full), SurfaceDeleter());
    if (!surface) surface.reset(IMG_Load(full.c_str()), SurfaceDeleter());
    if (!surface) {
        logOnce("image:" + path, LogLevel::Error, "texture", "cannot load \"%s\": %s", full.c_str(), IMG_GetError());
    }
    return surface;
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
        // A prefetch that read the picture straight into its texture (where
        // the renderer keeps texels in memory) left no bands to copy.
        auto pending = prefetched_.find(path);
        if (pending != prefetched_.end() && pending->second.target) {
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
    // The texture is opaque only when every band was.
    u.opaque = u.opaque && rgbaOpaque(rows, s->w, to - from, s->pitch);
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
    const std::string full = backend->resolve(path);
    // The task owns what the decode needs; the future keeps the result until
    // addImage takes it (or the cache goes, which waits for the decode).
    std::unique_ptr<std::packaged_task<Decoded()>> task;
    Prefetch pending;
    auto in = std::make_shared<InPlace>();
    if (beginInPlace(*backend, full, path, *in, pending.target)) {
        task = std::make_unique<std::packaged_task<Decoded()>>([in] { return readInPlace<Decoded>(*in); });
    } else {
        task = std::make_unique<std::packaged_task<Decoded()>>([full] {
            Decoded d;
            d.surface.reset(IMG_Load(full.c_str()), SurfaceDeleter());
            if (!d.surface) d.error = IMG_GetError();
            return d;
        });
    }
    pending.decoded = task->get_future();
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
        if (pending.target) SDL_UnlockTexture(static_cast<SDL_Texture*>(pending.target->backendHandle()));
        return;
    }
    prefetched_[path] = std::move(pending);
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
