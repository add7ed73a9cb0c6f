// The drawing back end over SDL_Renderer. Quads arrive in design units and
// go out in pixels (y flipped: design origin bottom left), collected into
// one vertex buffer; consecutive quads with the same texture leave as one
// SDL_RenderGeometry call. Main thread only.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/renderer.h"

namespace engine {

class View;

class SdlRenderer : public Renderer {
public:
    /// `renderer` is borrowed and must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Starts a frame: takes the view's scale and frame height and clears
    /// the target to `clear`.
    void beginFrame(const View& view, Color4B clear = Color4B(0, 0, 0, 255));
    void drawQuad(const Texture* texture, const QuadVertex (&vertices)[4]) override;
    /// Sends what is still batched; the picture is then complete in the target.
    void endFrame();
    /// Geometry calls sent in the last finished frame (or so far in this one).
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    int drawCallsThisFrame() const { return drawCalls_; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    void flush();
    bool drawTurnedCopy(SDL_Texture* texture, const SDL_Vertex* quad);

    SDL_Renderer* renderer_;
    bool software_ = false;
    SDL_Texture* white_ = nullptr;  // null textures draw with it
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;  // an opaque picture drawn opaque needs none
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    float scale_ = 1.0f;
    float frameHeight_ = 0.0f;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
};

}  // namespace engine
