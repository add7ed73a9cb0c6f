// A textured quad: a whole image file or one frame of a sprite sheet.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/node.h"

namespace engine {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    /// An empty sprite that draws nothing until given a frame.
    static Sprite* create() { return engine::create<Sprite>(); }
    /// From an image file through the texture cache; null if it cannot load.
    static Sprite* create(const std::string& imagePath);
    /// From the sprite-frame cache's frame of that name; null if absent.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    /// Shows another frame; the content size becomes its original size.
    void setSpriteFrame(SpriteFrame* frame);
    /// Looks the name up in the sprite-frame cache; an unknown name is
    /// logged once and changes nothing.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture* getTexture() const;

    void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) override;
    void describe(NodeDescription& out) const override;

private:
    SpriteFrame* frame_ = nullptr;  // retained
};

}  // namespace engine
