/*
 * Clears to opaque black, then submits the batches in list order, so later quads cover earlier
 * ones.
 */
#include "draw_raw_sdl.h"

int drawRawFrame(SDL_Renderer* renderer, const std::vector<RawBatch>& batches) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int calls = 0;
    for (const RawBatch& b : batches) {
        SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.data(), static_cast<int>(b.indices.size()));
        ++calls;
    }
    // SDL may queue the geometry calls; reading a pixel makes them run before the caller's clock
    // stops.
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return calls;
}
