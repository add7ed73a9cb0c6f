#include "engine/media/sprite.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/media/sprite_frame_cache.h"
#include "engine/media/texture.h"

namespace engine {

Sprite* Sprite::create(const std::string& imagePath) {
    Engine* engine = Engine::instance();
    TextureCache* cache = engine != nullptr ? engine->textures() : nullptr;
    Texture* texture = cache != nullptr ? cache->addImage(imagePath) : nullptr;
    if (texture == nullptr) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    return frame != nullptr ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Engine* engine = Engine::instance();
    SpriteFrameCache* frames = engine != nullptr ? engine->spriteFrames() : nullptr;
    SpriteFrame* frame = frames != nullptr ? frames->getSpriteFrameByName(frameName) : nullptr;
    if (frame == nullptr) {
        logOnce("frame:" + frameName, LogLevel::Warning, "sprite", "no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    return engine::createWith(&Sprite::initWithSpriteFrame, frame);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

Sprite::~Sprite() {
    if (frame_ != nullptr) frame_->release();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == frame_) return;
    if (frame != nullptr) frame->retain();
    if (frame_ != nullptr) frame_->release();
    frame_ = frame;
    setContentSize(frame_ != nullptr ? frame_->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    Engine* engine = Engine::instance();
    SpriteFrameCache* frames = engine != nullptr ? engine->spriteFrames() : nullptr;
    SpriteFrame* frame = frames != nullptr ? frames->getSpriteFrameByName(frameName) : nullptr;
    if (frame == nullptr) {
        logOnce("frame:" + frameName, LogLevel::Warning, "sprite", "no sprite frame named \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::describe(NodeDescription& out) const {
    out.type = "Sprite";
    out.hasImage = true;
    out.image = frame_ != nullptr ? frame_->getName() : std::string();
}

Texture* Sprite::getTexture() const {
    return frame_ != nullptr ? frame_->getTexture() : nullptr;
}

void Sprite::draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) {
    if (frame_ == nullptr || frame_->getTexture() == nullptr) return;
    const Texture* texture = frame_->getTexture();
    const Size ts = texture->getPixelSize();
    if (ts.width <= 0 || ts.height <= 0) return;
    const Rect r = frame_->getRect();
    const Size original = frame_->getOriginalSize();
    const Vec2 offset = frame_->getOffset();
    const float w = r.size.width;
    const float h = r.size.height;

    // The trimmed picture sits centred in the original, moved by its offset.
    const float x0 = (original.width - w) * 0.5f + offset.x;
    const float y0 = (original.height - h) * 0.5f + offset.y;
    const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};

    // Texture coordinates for bottom left, bottom right, top left, top right.
    float uv[4][2];
    if (!frame_->isRotated()) {
        const float left = r.origin.x / ts.width, right = (r.origin.x + w) / ts.width;
        const float top = r.origin.y / ts.height, bottom = (r.origin.y + h) / ts.height;
        const float set[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        std::copy(&set[0][0], &set[0][0] + 8, &uv[0][0]);
    } else {
        // Stored turned a quarter clockwise: the picture's top runs down the
        // stored region's right edge.
        const float left = r.origin.x / ts.width, right = (r.origin.x + h) / ts.width;
        const float top = r.origin.y / ts.height, bottom = (r.origin.y + w) / ts.height;
        const float set[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        std::copy(&set[0][0], &set[0][0] + 8, &uv[0][0]);
    }
    if (isFlippedX()) {
        std::swap(uv[0][0], uv[1][0]);
        std::swap(uv[0][1], uv[1][1]);
        std::swap(uv[2][0], uv[3][0]);
        std::swap(uv[2][1], uv[3][1]);
    }

    const Color4B colour(getColor(), displayedOpacity);
    QuadVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = toWorld.apply(corners[i]);
        quad[i].color = colour;
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
    }
    renderer.drawQuad(texture, quad);
}

}  // namespace engine
