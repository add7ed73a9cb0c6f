#include "engine/render_sdl.h"

#include "engine/log.h"
#include "engine/texture.h"
#include "engine/view.h"

namespace engine {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
    if (renderer_ == nullptr) return;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_ != nullptr) {
        const uint32_t pixel = 0xffffffffu;
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
    } else {
        log(LogLevel::Error, "render", "cannot make the fill texture: %s", SDL_GetError());
    }
}

SdlRenderer::~SdlRenderer() {
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

void SdlRenderer::beginFrame(const View& view, Color4B clear) {
    scale_ = view.getScale();
    frameHeight_ = view.getFrameSize().height;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    drawCalls_ = 0;
    if (renderer_ == nullptr) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawQuad(const Texture* texture, const QuadVertex (&vertices)[4]) {
    SDL_Texture* sdl = texture != nullptr ? static_cast<SDL_Texture*>(texture->backendHandle()) : white_;
    // A texture whose pixels are gone (its runtime ended) draws nothing.
    if (sdl == nullptr) return;
    if (sdl != batchTexture_ && !vertices_.empty()) flush();
    batchTexture_ = sdl;
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& q = vertices[i];
        SDL_Vertex v;
        v.position.x = q.position.x * scale_;
        v.position.y = frameHeight_ - q.position.y * scale_;
        v.color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
        if (texture == nullptr) {
            v.tex_coord.x = (i & 1) ? 1.0f : 0.0f;
            v.tex_coord.y = (i & 2) ? 0.0f : 1.0f;
        } else {
            v.tex_coord.x = q.u;
            v.tex_coord.y = q.v;
        }
        vertices_.push_back(v);
    }
    // bottom left, bottom right, top left, top right: two triangles.
    const int quad[6] = {0, 1, 2, 2, 1, 3};
    for (int i : quad) indices_.push_back(base + i);
}

void SdlRenderer::flush() {
    if (vertices_.empty() || renderer_ == nullptr) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        logOnce("render-geometry", LogLevel::Error, "render", "drawing failed: %s", SDL_GetError());
    }
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::endFrame() {
    flush();
    batchTexture_ = nullptr;
    lastDrawCalls_ = drawCalls_;
}

}  // namespace engine
