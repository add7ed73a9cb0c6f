// Named rectangles of sprite sheets, loaded from the plist format that
// texture packers export. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref_counted.h"

namespace engine {

class Texture;

/// A picture inside a sheet: where it is, whether it is stored turned 90°,
/// and how it sits in its untrimmed original.
class SpriteFrame : public RefCounted {
public:
    static SpriteFrame* create(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize) {
        return engine::create<SpriteFrame>(texture, rectInPixels, rotated, offset, originalSize);
    }
    /// A frame covering a whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    bool init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    /// The trimmed picture's rectangle in the sheet, upright size (w, h as
    /// drawn); when rotated the sheet stores it h wide and w tall.
    Rect getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    /// Centre of the trimmed rect relative to the original's centre, y up.
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    /// The name the frame was first registered under in the cache, or the
    /// path of the picture it covers; what a dump of the scene shows.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

class Animation;

class SpriteFrameCache {
public:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    /// Loads every frame of the sheet described by `plistPath` (its picture
    /// is found through the plist's metadata, or beside it with the same name
    /// and ".png"). Reads format 2 and format 3 keys, whatever the `format`
    /// number says. Frames the packer stored turned come out upright, drawn
    /// from a copy turned once here, so they land on the same pixels as the
    /// picture stored upright; a trimmed frame's place in its original comes
    /// from its colour rectangle where the sheet has one (exact where the
    /// offset is rounded). A missing or broken sheet is logged and leaves the
    /// cache as it was; returns false then.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    /// The frame of that exact name, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// The frame named `folder` followed by `name`, or null; the two are
    /// joined in a buffer the cache keeps, so a lookup makes no new string.
    /// Main thread.
    SpriteFrame* getSpriteFrameByName(std::string_view folder, std::string_view name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeAll();
    size_t size() const { return frames_.size(); }

    /// What a kept animation was made from besides its name: its frames'
    /// count and first number, its delay and whether it restores the first
    /// frame at the end.
    struct AnimationShape {
        int count = 0;
        int first = 0;
        float delay = 0.0f;
        bool restoreFirst = false;
        bool operator==(const AnimationShape& o) const {
            return count == o.count && first == o.first && delay == o.delay && restoreFirst == o.restoreFirst;
        }
    };
    /// Animations made of this cache's frames, kept under the name and shape
    /// their maker gives, so that a scene built again (every round) takes
    /// them ready-made instead of looking up each frame anew; asking builds
    /// no key. Any change to the frames forgets them all: a kept animation
    /// never shows a frame that the cache no longer holds. Null when none is
    /// kept under `name` with that shape.
    Animation* getAnimation(const std::string& name, const AnimationShape& shape) const;
    void addAnimation(Animation* animation, const std::string& name, const AnimationShape& shape);

private:
    void forgetAnimations();

    std::unordered_map<std::string, SpriteFrame*> frames_;  // retained
    mutable std::string joinedName_;                        // the two-part lookup's buffer
    struct KeptAnimation {
        AnimationShape shape;
        Animation* animation = nullptr;  // retained
    };
    std::unordered_map<std::string, std::vector<KeptAnimation>> animations_;
};

}  // namespace engine
