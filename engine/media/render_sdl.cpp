#include "engine/media/render_sdl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/view.h"
#include "engine/media/texture.h"

namespace engine {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
    if (renderer_ == nullptr) return;
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

namespace {

// SDL's software renderer draws an upright textured rectangle as a copy of
// the region it finds by truncating u * width: a coordinate computed as
// x / width can come back a hair under x (x = 1 of 97, say), and the copy
// starts, or ends, a texel early. How often depends only on the sheet's size
// and the frame's place in it, so the same frame drew differently from two
// sheets. A coordinate that falls just short of a texel's edge is raised by
// the last bits it lacks (a few units in the last place), so the product
// lands on the edge; nothing else changes.
constexpr float kEdgeSnap = 1.0f / 512.0f;  // of a texel: "just short of an edge"

float onTexelEdge(float u, float size) {
    if (size <= 0.0f) return u;
    const float edge = std::round(u * size);
    if (!(u * size < edge && edge - u * size < kEdgeSnap)) return u;
    for (int i = 0; i < 8 && u * size < edge; ++i) u = std::nextafter(u, 2.0f);
    return u;
}

}  // namespace

void SdlRenderer::drawQuad(const Texture* texture, const QuadVertex (&vertices)[4]) {
    SDL_Texture* sdl = texture != nullptr ? static_cast<SDL_Texture*>(texture->backendHandle()) : white_;
    // A texture whose pixels are gone (its runtime ended) draws nothing.
    if (sdl == nullptr) return;
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& q = vertices[i];
        SDL_Vertex& v = quad[i];
        v.position.x = q.position.x * scale_;
        v.position.y = frameHeight_ - q.position.y * scale_;
        v.color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
        if (texture == nullptr) {
            v.tex_coord.x = (i & 1) ? 1.0f : 0.0f;
            v.tex_coord.y = (i & 2) ? 0.0f : 1.0f;
        } else if (software_) {
            const Size size = texture->getPixelSize();
            v.tex_coord.x = onTexelEdge(q.u, size.width);
            v.tex_coord.y = onTexelEdge(q.v, size.height);
        } else {
            v.tex_coord.x = q.u;
            v.tex_coord.y = q.v;
        }
    }
    if (software_ && texture != nullptr && drawTurnedCopy(sdl, quad)) return;
    // An opaque picture at full opacity covers what lies beneath: no blending.
    const bool opaque = texture != nullptr && texture->isOpaque() && quad[0].color.a == 255 && quad[1].color.a == 255 &&
                        quad[2].color.a == 255 && quad[3].color.a == 255;
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if ((sdl != batchTexture_ || blend != batchBlend_) && !vertices_.empty()) flush();
    batchTexture_ = sdl;
    batchBlend_ = blend;
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    // bottom left, bottom right, top left, top right: two triangles.
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i : order) indices_.push_back(base + i);
}

// SDL's software renderer draws two triangles that form an upright
// rectangle as a plain copy of the texture's region, and gets it wrong when
// the picture is turned or mirrored on the way (a sheet frame stored turned,
// a node at a multiple of 90 degrees); its triangle path would also shrink
// the region by a texel. Such a quad goes out as a copy turned and flipped
// to match, which the software renderer does pixel-exactly.
bool SdlRenderer::drawTurnedCopy(SDL_Texture* texture, const SDL_Vertex* q) {
    constexpr float kEps = 1e-3f;
    float minX = q[0].position.x, maxX = minX, minY = q[0].position.y, maxY = minY;
    float minU = q[0].tex_coord.x, maxU = minU, minV = q[0].tex_coord.y, maxV = minV;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, q[i].position.x);
        maxX = std::max(maxX, q[i].position.x);
        minY = std::min(minY, q[i].position.y);
        maxY = std::max(maxY, q[i].position.y);
        minU = std::min(minU, q[i].tex_coord.x);
        maxU = std::max(maxU, q[i].tex_coord.x);
        minV = std::min(minV, q[i].tex_coord.y);
        maxV = std::max(maxV, q[i].tex_coord.y);
    }
    auto near = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    // Only upright rectangles whose texture u runs along the screen's y.
    for (int i = 0; i < 4; ++i) {
        if (!(near(q[i].position.x, minX) || near(q[i].position.x, maxX))) return false;
        if (!(near(q[i].position.y, minY) || near(q[i].position.y, maxY))) return false;
    }
    if (maxX - minX < kEps || maxY - minY < kEps) return false;

    // Screen directions of the texture's +x and +y.
    auto cornerAt = [&](float u, float v) {
        for (int i = 0; i < 4; ++i) {
            if (near(q[i].tex_coord.x, u) && near(q[i].tex_coord.y, v)) return i;
        }
        return -1;
    };
    const int tl = cornerAt(minU, minV), tr = cornerAt(maxU, minV), bl = cornerAt(minU, maxV);
    if (tl < 0 || tr < 0 || bl < 0) return false;
    auto direction = [&](int from, int to) {
        const float dx = q[to].position.x - q[from].position.x, dy = q[to].position.y - q[from].position.y;
        return std::fabs(dx) > std::fabs(dy) ? SDL_Point{dx > 0 ? 1 : -1, 0} : SDL_Point{0, dy > 0 ? 1 : -1};
    };
    const SDL_Point ex = direction(tl, tr), ey = direction(tl, bl);
    // A picture the right way up with its corners in the usual order (the
    // common case) stays in the batch; SDL copies that one right.
    const bool usualOrder = near(q[0].position.x, minX) && near(q[0].position.y, maxY) && near(q[1].position.x, maxX) &&
                            near(q[2].position.y, minY);
    if (usualOrder && ex.x == 1 && ex.y == 0 && ey.x == 0 && ey.y == 1) return false;
    // Flip first, then turn clockwise (y down): find the pair that matches.
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int flip : {0, 1, 2}) {
            SDL_Point x{flip == 1 ? -1 : 1, 0}, y{0, flip == 2 ? -1 : 1};
            for (int k = 0; k < quarter; ++k) {
                x = SDL_Point{-x.y, x.x};
                y = SDL_Point{-y.y, y.x};
            }
            if (x.x != ex.x || x.y != ex.y || y.x != ey.x || y.y != ey.y) continue;
            int tw = 0, th = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            const SDL_Rect src{static_cast<int>(std::lround(minU * tw)), static_cast<int>(std::lround(minV * th)),
                               static_cast<int>(std::lround((maxU - minU) * tw)),
                               static_cast<int>(std::lround((maxV - minV) * th))};
            const float w = maxX - minX, h = maxY - minY;
            const bool turned = quarter % 2 == 1;
            const float dw = turned ? h : w, dh = turned ? w : h;
            const SDL_FRect dst{(minX + maxX - dw) * 0.5f, (minY + maxY - dh) * 0.5f, dw, dh};
            flush();
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, q[0].color.r, q[0].color.g, q[0].color.b);
            SDL_SetTextureAlphaMod(texture, q[0].color.a);
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, 90.0 * quarter, nullptr,
                              flip == 1 ? SDL_FLIP_HORIZONTAL : (flip == 2 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE));
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            ++drawCalls_;
            batchTexture_ = nullptr;
            return true;
        }
    }
    return false;
}

void SdlRenderer::flush() {
    if (vertices_.empty() || renderer_ == nullptr) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    if (batchTexture_ != nullptr) SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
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
