// What the scene graph draws into. The core only emits textured, tinted
// quads in world (design) units; the media layer turns them into pixels.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/geometry.h"

namespace engine {

class Texture;  // defined by the media layer

struct QuadVertex {
    Vec2 position;  // world space, design units
    Color4B color;  // tint, straight alpha
    float u = 0.0f, v = 0.0f;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Vertices in order: bottom left, bottom right, top left, top right.
    /// A null texture fills the quad with its vertex colour.
    virtual void drawQuad(const Texture* texture, const QuadVertex (&vertices)[4]) = 0;
};

}  // namespace engine
