#include "engine/media/texture.h"

#include <SDL.h>

namespace engine {

void Texture::setNearestFilter(bool on) {
    nearest_ = on;
    if (handle_ != nullptr) {
        SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(handle_), on ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

void Texture::setBackendHandle(void* handle, void (*destroy)(void*)) {
    if (handle_ != nullptr && destroy_ != nullptr && handle_ != handle) destroy_(handle_);
    handle_ = handle;
    destroy_ = destroy;
    if (handle_ != nullptr && nearest_) setNearestFilter(true);
}

Texture::~Texture() {
    if (handle_ != nullptr && destroy_ != nullptr) destroy_(handle_);
}

}  // namespace engine
