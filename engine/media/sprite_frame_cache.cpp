#include "engine/media/sprite_frame_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/animation.h"
#include "engine/media/media_backend.h"
#include "engine/media/texture.h"

namespace engine {

// --- SpriteFrame --------------------------------------------------------------

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (texture == nullptr) return nullptr;
    Size s = texture->getPixelSize();
    SpriteFrame* frame = create(texture, Rect(0, 0, s.width, s.height), false, Vec2(), s);
    if (frame != nullptr) frame->setName(texture->getPath());
    return frame;
}

bool SpriteFrame::init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offset, Size originalSize) {
    if (texture == nullptr) return false;
    texture->retain();
    texture_ = texture;
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_ != nullptr) texture_->release();
}

// --- plist reading ----------------------------------------------------------------

namespace {

// Numbers inside a plist string such as "{{2,3},{40,20}}" or "{1.5,-2}".
bool parseNumbers(const char* text, float* out, int count) {
    if (text == nullptr) return false;
    int found = 0;
    const char* p = text;
    while (*p != '\0' && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            if (end == p || !std::isfinite(v)) return false;
            out[found++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return false;
        }
    }
    if (found != count) return false;
    while (*p == '}' || *p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

// A plist <dict>: its keys and the element after each.
struct PlistDict {
    std::vector<std::pair<std::string, pugi::xml_node>> entries;

    explicit PlistDict(pugi::xml_node dict) {
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
            pugi::xml_node value = key.next_sibling();
            if (value) entries.emplace_back(key.text().get(), value);
        }
    }
    pugi::xml_node get(const char* name) const {
        for (const auto& e : entries) {
            if (e.first == name) return e.second;
        }
        return pugi::xml_node();
    }
    bool has(const char* name) const { return static_cast<bool>(get(name)); }
};

bool readBool(pugi::xml_node value, bool& out) {
    std::string n = value.name();
    if (n == "true") {
        out = true;
        return true;
    }
    if (n == "false") {
        out = false;
        return true;
    }
    return false;
}

bool readRect(pugi::xml_node value, Rect& out) {
    float n[4];
    if (std::string(value.name()) != "string" || !parseNumbers(value.text().get(), n, 4)) return false;
    if (n[2] < 0 || n[3] < 0) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(pugi::xml_node value, float& a, float& b) {
    float n[2];
    if (std::string(value.name()) != "string" || !parseNumbers(value.text().get(), n, 2)) return false;
    a = n[0];
    b = n[1];
    return true;
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// One frame's dict, format 2 or format 3 by the keys it carries.
bool parseFrame(const PlistDict& d, ParsedFrame& f, std::string& why) {
    const bool format3 = d.has("textureRect");
    const char* rectKey = format3 ? "textureRect" : "frame";
    const char* offsetKey = format3 ? "spriteOffset" : "offset";
    const char* rotatedKey = format3 ? "textureRotated" : "rotated";
    const char* sourceKey = format3 ? "spriteSourceSize" : "sourceSize";
    if (!d.has(rectKey) || !readRect(d.get(rectKey), f.rect)) {
        why = "no readable frame rectangle";
        return false;
    }
    f.rotated = false;
    if (pugi::xml_node r = d.get(rotatedKey)) {
        if (!readBool(r, f.rotated)) {
            why = "rotation is not true or false";
            return false;
        }
    }
    f.offset = Vec2();
    if (pugi::xml_node o = d.get(offsetKey)) {
        if (!readPair(o, f.offset.x, f.offset.y)) {
            why = "unreadable offset";
            return false;
        }
    }
    f.original = f.rect.size;
    if (pugi::xml_node s = d.get(sourceKey)) {
        if (!readPair(s, f.original.width, f.original.height) || f.original.width < 0 || f.original.height < 0) {
            why = "unreadable source size";
            return false;
        }
    }
    // Where the trimmed picture sat in its original, from the top left.
    // Packers round the offset to whole pixels when the trim is uneven; the
    // rectangle is exact, so it decides where there is one that fits.
    Rect colour;
    if (!format3 && d.has("sourceColorRect") && readRect(d.get("sourceColorRect"), colour) &&
        colour.size == f.rect.size && colour.maxX() <= f.original.width && colour.maxY() <= f.original.height) {
        f.offset = Vec2(colour.midX() - f.original.width * 0.5f, f.original.height * 0.5f - colour.midY());
    }
    return true;
}

/// The sheet's picture with every frame stored turned a quarter clockwise
/// added below it, turned upright (two transparent pixels around each, as
/// packers leave them), so that all frames of the sheet still share one
/// texture. `placed` receives each turned frame's rectangle in it. Null
/// when the sheet's picture cannot be read again.
Texture* withUprightCopies(const std::string& texturePath, const std::vector<ParsedFrame>& frames,
                           std::vector<Rect>& placed) {
    MediaBackend* backend = MediaBackend::current();
    if (backend == nullptr) return nullptr;
    SurfacePtr loaded(IMG_Load(backend->resolve(texturePath).c_str()));
    if (!loaded) return nullptr;
    SurfacePtr sheet(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!sheet) return nullptr;

    // Shelves left to right, top to bottom, below the sheet.
    constexpr int kPad = 2;
    const int maxWidth = std::max(sheet->w, 1024);
    placed.assign(frames.size(), Rect());
    int x = kPad, y = sheet->h + kPad, shelf = 0, width = sheet->w;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].rotated) continue;
        const int w = static_cast<int>(std::lround(frames[i].rect.size.width));
        const int h = static_cast<int>(std::lround(frames[i].rect.size.height));
        if (x + w + kPad > maxWidth && x > kPad) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        placed[i] = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        x += w + kPad;
        shelf = std::max(shelf, h);
        width = std::max(width, x);
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, y + shelf + kPad, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    if (SDL_LockSurface(sheet.get()) != 0) return nullptr;
    if (SDL_LockSurface(out.get()) != 0) {
        SDL_UnlockSurface(sheet.get());
        return nullptr;
    }
    auto pixel = [](SDL_Surface* s, int px, int py) {
        return static_cast<uint8_t*>(s->pixels) + py * s->pitch + px * 4;
    };
    for (int row = 0; row < sheet->h; ++row) {
        std::copy(pixel(sheet.get(), 0, row), pixel(sheet.get(), 0, row) + sheet->w * 4, pixel(out.get(), 0, row));
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].rotated) continue;
        const int ox = static_cast<int>(std::lround(frames[i].rect.origin.x));
        const int oy = static_cast<int>(std::lround(frames[i].rect.origin.y));
        const int w = static_cast<int>(placed[i].size.width), h = static_cast<int>(placed[i].size.height);
        const int px = static_cast<int>(placed[i].origin.x), py = static_cast<int>(placed[i].origin.y);
        // Upright row uy runs down the stored region's column h - 1 - uy.
        for (int uy = 0; uy < h; ++uy) {
            for (int ux = 0; ux < w; ++ux) {
                const uint8_t* from = pixel(sheet.get(), ox + h - 1 - uy, oy + ux);
                std::copy(from, from + 4, pixel(out.get(), px + ux, py + uy));
            }
        }
    }
    SDL_UnlockSurface(out.get());
    SDL_UnlockSurface(sheet.get());
    return backend->createTexture(out.get(), texturePath);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A sheet's description is a few hundred kilobytes at most; anything far
// larger is not one.
constexpr size_t kMaxSheetBytes = 16u << 20;

// The picture a sheet names (its metadata's file name, beside the sheet), or
// the sheet's own name with ".png".
std::string texturePathOf(const PlistDict& root, const std::string& plistPath) {
    std::string textureName;
    if (pugi::xml_node meta = root.get("metadata")) {
        PlistDict m(meta);
        for (const char* key : {"textureFileName", "realTextureFileName"}) {
            pugi::xml_node v = m.get(key);
            if (v && std::string(v.name()) == "string" && v.text().get()[0] != '\0') {
                textureName = v.text().get();
                break;
            }
        }
    }
    if (!textureName.empty()) return textureName[0] == '/' ? textureName : directoryOf(plistPath) + textureName;
    const size_t dot = plistPath.find_last_of('.');
    return (dot == std::string::npos ? plistPath : plistPath.substr(0, dot)) + ".png";
}

// A sheet's frames and the path of its picture.
struct SheetDescription {
    std::string texturePath;
    std::vector<ParsedFrame> frames;
};

// Reads the sheet's frames and the name of its picture; null when it did,
// else why not.
const char* parseSheet(const std::string& text, const std::string& plistPath, SheetDescription& sheet) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return "not well-formed XML";
    pugi::xml_node rootDict = doc.child("plist").child("dict");
    if (!rootDict) return "no plist dictionary";
    PlistDict root(rootDict);
    pugi::xml_node framesNode = root.get("frames");
    if (!framesNode || std::string(framesNode.name()) != "dict") return "no frames dictionary";
    sheet.texturePath = texturePathOf(root, plistPath);

    PlistDict frames(framesNode);
    for (const auto& entry : frames.entries) {
        if (std::string(entry.second.name()) != "dict") return "a frame is not a dictionary";
        ParsedFrame f;
        f.name = entry.first;
        std::string why;
        if (!parseFrame(PlistDict(entry.second), f, why)) {
            log(LogLevel::Error, "sprites", "frame \"%s\": %s", f.name.c_str(), why.c_str());
            return "a frame is broken";
        }
        sheet.frames.push_back(f);
    }
    if (sheet.frames.empty()) return "no frames";
    return nullptr;
}

// Whether every frame's stored region (its upright size, turned when
// rotated) lies inside the sheet's picture; the first that does not is
// logged.
bool framesInside(const std::vector<ParsedFrame>& parsed, Size picture) {
    for (const ParsedFrame& f : parsed) {
        const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > picture.width ||
            f.rect.origin.y + h > picture.height) {
            log(LogLevel::Error, "sprites", "frame \"%s\" lies outside its %gx%g picture", f.name.c_str(),
                picture.width, picture.height);
            return false;
        }
    }
    return true;
}

// Frames stored turned are turned upright once, here, into a copy of the
// sheet's picture: drawn upright they land on exactly the pixels the same
// picture stored upright does, and every frame still shares one texture.
// Without the copy they are drawn turned.
void registerFrames(SpriteFrameCache& cache, const std::string& plistPath, const SheetDescription& sheet,
                    Texture* texture) {
    const std::vector<ParsedFrame>& parsed = sheet.frames;
    std::vector<Rect> uprightRects;
    Texture* upright = nullptr;
    if (std::any_of(parsed.begin(), parsed.end(), [](const ParsedFrame& f) { return f.rotated; })) {
        upright = withUprightCopies(sheet.texturePath, parsed, uprightRects);
        if (upright == nullptr) {
            log(LogLevel::Warning, "sprites", "sprite sheet \"%s\": turned frames are drawn turned", plistPath.c_str());
        }
    }
    for (size_t i = 0; i < parsed.size(); ++i) {
        const ParsedFrame& f = parsed[i];
        SpriteFrame* frame = nullptr;
        if (upright != nullptr) {
            frame = SpriteFrame::create(upright, f.rotated ? uprightRects[i] : f.rect, false, f.offset, f.original);
        } else {
            frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.original);
        }
        if (frame != nullptr) cache.addSpriteFrame(frame, f.name);
    }
}

}  // namespace

// --- SpriteFrameCache -----------------------------------------------------------------

SpriteFrameCache::~SpriteFrameCache() {
    removeAll();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    Engine* engine = Engine::instance();
    Files* files = engine != nullptr ? engine->files() : nullptr;
    MediaBackend* backend = MediaBackend::current();
    if (files == nullptr && backend != nullptr) files = backend->files();
    const std::string full = files != nullptr ? files->fullPathForContent(plistPath) : plistPath;
    auto fail = [&](const char* why) {
        log(LogLevel::Error, "sprites", "sprite sheet \"%s\" not loaded: %s", plistPath.c_str(), why);
        return false;
    };

    std::string text;
    std::string unread;
    if (readRegularFile(full, text, unread, kMaxSheetBytes) != ReadResult::Read || text.empty())
        return fail("missing or empty");
    SheetDescription sheet;
    if (const char* why = parseSheet(text, plistPath, sheet)) return fail(why);

    TextureCache* textures = engine != nullptr ? engine->textures() : nullptr;
    Texture* texture = textures != nullptr ? textures->addImage(sheet.texturePath) : nullptr;
    if (texture == nullptr) return fail("its picture cannot be loaded");
    if (!framesInside(sheet.frames, texture->getPixelSize())) return fail("a frame is out of bounds");
    registerFrames(*this, plistPath, sheet, texture);
    return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view folder, std::string_view name) const {
    joinedName_.assign(folder).append(name);
    return getSpriteFrameByName(joinedName_);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) return;
    forgetAnimations();
    if (frame->getName().empty()) frame->setName(name);
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
}

void SpriteFrameCache::removeAll() {
    forgetAnimations();
    std::unordered_map<std::string, SpriteFrame*> old;
    old.swap(frames_);
    for (auto& entry : old) entry.second->release();
}

Animation* SpriteFrameCache::getAnimation(const std::string& name, const AnimationShape& shape) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) return nullptr;
    for (const KeptAnimation& kept : it->second) {
        if (kept.shape == shape) return kept.animation;
    }
    return nullptr;
}

void SpriteFrameCache::addAnimation(Animation* animation, const std::string& name, const AnimationShape& shape) {
    if (animation == nullptr) return;
    animation->retain();
    std::vector<KeptAnimation>& shapes = animations_[name];
    for (KeptAnimation& kept : shapes) {
        if (!(kept.shape == shape)) continue;
        kept.animation->release();
        kept.animation = animation;
        return;
    }
    shapes.push_back(KeptAnimation{shape, animation});
}

void SpriteFrameCache::forgetAnimations() {
    std::unordered_map<std::string, std::vector<KeptAnimation>> old;
    old.swap(animations_);
    for (auto& entry : old) {
        for (KeptAnimation& kept : entry.second) kept.animation->release();
    }
}

}  // namespace engine
