// Raw SDL drawing of a prepared list of batches: nothing but the SDL calls
// a hand-written renderer would make for the same quads.
#pragma once

#include <SDL.h>

#include <vector>

struct RawBatch {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;  // pixels, four per quad
    std::vector<int> indices;          // six per quad
};

/// Clears and draws every batch with one SDL_RenderGeometry call each, then
/// reads one pixel back so the frame is really finished. Returns the calls.
int drawRawFrame(SDL_Renderer* renderer, const std::vector<RawBatch>& batches);
