#include "engine/media/label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/media/media_backend.h"
#include "engine/media/texture.h"

namespace engine {

namespace {

SurfacePtr makeCanvas(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32));
    if (s) SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

SurfacePtr toRgba(SDL_Surface* s) {
    if (s == nullptr) return SurfacePtr();
    SurfacePtr converted(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(s);
    return converted;
}

// Straight-alpha "over" of `src` onto `dst` at (x, y); both RGBA32. SDL's own
// blit darkens half-transparent edges on a transparent canvas, so the text
// layers are combined by hand.
void blendOver(SDL_Surface* dst, const SDL_Surface* src, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s = static_cast<const uint8_t*>(src->pixels) + sy * src->pitch;
        auto* d = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const uint8_t* sp = s + sx * 4;
            uint8_t* dp = d + dx * 4;
            const float sa = sp[3] / 255.0f;
            if (sa <= 0.0f) continue;
            const float da = dp[3] / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            for (int c = 0; c < 3; ++c) {
                const float v = (sp[c] * sa + dp[c] * da * (1.0f - sa)) / oa;
                dp[c] = static_cast<uint8_t>(std::lround(std::min(255.0f, v)));
            }
            dp[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
    }
}

int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits at "\n" (every line counts, empty ones too) and, with a line
// width, wraps at spaces; a word wider than the line stays whole.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int lineWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineWidth <= 0 || textWidth(font, line) <= lineWidth) {
            out.push_back(line);
        } else {
            std::string current;
            size_t pos = 0;
            while (pos <= line.size()) {
                size_t space = line.find(' ', pos);
                std::string word = line.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
                std::string candidate = current.empty() ? word : current + " " + word;
                if (!current.empty() && textWidth(font, candidate) > lineWidth) {
                    out.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                if (space == std::string::npos) break;
                pos = space + 1;
            }
            out.push_back(current);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                            TextHAlignment h, TextVAlignment v) {
    FontDefinition d;
    d.fontFile = fontFile;
    d.fontSize = fontSize;
    d.dimensions = dimensions;
    d.hAlignment = h;
    d.vAlignment = v;
    return createWithDefinition(text, d);
}

Label* Label::createWithDefinition(const std::string& text, const FontDefinition& definition) {
    return engine::createWith(&Label::initWithDefinition, text, definition);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Label::initWithDefinition(const std::string& text, const FontDefinition& definition) {
    if (!init()) return false;
    text_ = text;
    definition_ = definition;
    render();
    return true;
}

Label::~Label() {
    if (texture_ != nullptr) texture_->release();
}

void Label::setString(const std::string& text) {
    if (text == text_ && (texture_ != nullptr || lineCount_ > 0)) return;
    text_ = text;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (definition_.hAlignment == h) return;
    definition_.hAlignment = h;
    render();
}

void Label::setTextColor(Color3B c) {
    if (definition_.fillColor == c) return;
    definition_.fillColor = c;
    render();
}

void Label::setLineWidth(float width) {
    if (definition_.dimensions.width == width) return;
    definition_.dimensions.width = width;
    render();
}

void Label::enableOutline(Color3B colour, float width) {
    definition_.outline = width > 0.0f;
    definition_.outlineColor = colour;
    definition_.outlineWidth = width;
    render();
}

void Label::render() {
    if (texture_ != nullptr) {
        texture_->release();
        texture_ = nullptr;
    }
    lineCount_ = 0;
    MediaBackend* backend = MediaBackend::current();
    TTF_Font* font = backend != nullptr
                         ? backend->font(definition_.fontFile, static_cast<int>(std::lround(definition_.fontSize)))
                         : nullptr;
    if (font == nullptr) {
        setContentSize(Size());
        return;
    }
    const int outline = definition_.outline ? std::max(0, static_cast<int>(std::lround(definition_.outlineWidth))) : 0;
    const int lineWidth = static_cast<int>(std::floor(std::max(0.0f, definition_.dimensions.width)));
    const std::vector<std::string> lines = layoutLines(font, text_, lineWidth);
    lineCount_ = static_cast<int>(lines.size());

    const SDL_Color fill{definition_.fillColor.r, definition_.fillColor.g, definition_.fillColor.b, 255};
    const SDL_Color stroke{definition_.outlineColor.r, definition_.outlineColor.g, definition_.outlineColor.b, 255};
    std::vector<SurfacePtr> rendered;
    int textW = 0;
    for (const std::string& line : lines) {
        SurfacePtr surface;
        if (!line.empty()) {
            surface = toRgba(TTF_RenderUTF8_Blended(font, line.c_str(), fill));
            if (surface && outline > 0) {
                TTF_SetFontOutline(font, outline);
                SurfacePtr under = toRgba(TTF_RenderUTF8_Blended(font, line.c_str(), stroke));
                TTF_SetFontOutline(font, 0);
                if (under) {
                    // The fill sits centred on its stroke.
                    blendOver(under.get(), surface.get(), (under->w - surface->w) / 2, (under->h - surface->h) / 2);
                    surface = std::move(under);
                }
            }
            if (!surface) {
                logOnce("render:" + definition_.fontFile, LogLevel::Error, "label",
                        "cannot render text with \"%s\": %s", definition_.fontFile.c_str(), TTF_GetError());
            }
        }
        if (surface) textW = std::max(textW, surface->w);
        rendered.push_back(std::move(surface));
    }
    const int skip = TTF_FontLineSkip(font);
    const int textH = (lineCount_ - 1) * skip + TTF_FontHeight(font) + 2 * outline;

    const int boxW = definition_.dimensions.width > 0 ? lineWidth : textW;
    const int boxH =
        definition_.dimensions.height > 0 ? static_cast<int>(std::ceil(definition_.dimensions.height)) : textH;
    setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
    if (boxW <= 0 || boxH <= 0 || textW <= 0) return;

    SurfacePtr canvas = makeCanvas(boxW, boxH);
    if (!canvas) return;
    int top = 0;
    if (definition_.vAlignment == TextVAlignment::Center) top = (boxH - textH) / 2;
    if (definition_.vAlignment == TextVAlignment::Bottom) top = boxH - textH;
    for (size_t i = 0; i < rendered.size(); ++i) {
        if (!rendered[i]) continue;
        const int w = rendered[i]->w;
        int x = 0;
        if (definition_.hAlignment == TextHAlignment::Center) x = (boxW - w) / 2;
        if (definition_.hAlignment == TextHAlignment::Right) x = boxW - w;
        blendOver(canvas.get(), rendered[i].get(), x, top + static_cast<int>(i) * skip);
    }
    texture_ = backend->createTexture(canvas.get(), "label:" + definition_.fontFile);
    if (texture_ != nullptr) texture_->retain();
}

void Label::draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) {
    if (texture_ == nullptr) return;
    const Size s = getContentSize();
    const Color4B colour(getColor(), displayedOpacity);
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    QuadVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = toWorld.apply(corners[i]);
        quad[i].color = colour;
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
    }
    renderer.drawQuad(texture_, quad);
}

}  // namespace engine
