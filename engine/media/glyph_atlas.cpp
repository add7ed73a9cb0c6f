#include "engine/media/glyph_atlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/media/media_backend.h"
#include "engine/media/texture.h"

namespace engine {

namespace {

// Transparent texels around every glyph, so linear filtering of a scaled
// label never picks up its neighbour.
constexpr int kPadding = 2;

int encodeUtf8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

int widthOf(TTF_Font* font, const uint32_t* cps, int count) {
    char text[32];
    int n = 0;
    for (int i = 0; i < count; ++i) n += encodeUtf8(cps[i], text + n);
    text[n] = '\0';
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text, &w, &h) != 0) return 0;
    return w;
}

}  // namespace

GlyphAtlas::GlyphAtlas(MediaBackend& backend) : backend_(backend) {}

GlyphAtlas::~GlyphAtlas() {
    for (Texture* page : pages_) page->release();
}

void GlyphAtlas::faceKey(std::string& out, const std::string& path, int size, int outline) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "\n%d\n%d", size, outline);
    out.assign(path);
    out += numbers;
}

const std::vector<std::string>& GlyphAtlas::numberPieces() {
    static const std::vector<std::string> pieces = [] {
        const std::string all(kNumberCharacters);
        std::string pairs;
        for (char l : all) {
            for (char r : all) {
                pairs += l;
                pairs += r;
                pairs += '\n';
            }
        }
        // Three glyphs a piece: of the largest face with its outline, about
        // a millisecond.
        // The first piece only opens the face's fonts.
        std::vector<std::string> out{std::string()};
        for (size_t at = 0; at < all.size(); at += 3) out.push_back(all.substr(at, 3));
        out.push_back(pairs);
        return out;
    }();
    return pieces;
}

GlyphAtlas::Face* GlyphAtlas::face(const std::string& key, const std::string& path, int size, int outline,
                                   bool withNumbers) {
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        Face* known = it->second.get();
        if (known != nullptr && withNumbers && !known->numbersReady) readyNumbers(*known);
        return known;
    }
    std::unique_ptr<Face> made;
    TTF_Font* plain = backend_.font(path, size, 0);
    TTF_Font* outlined = outline > 0 ? backend_.font(path, size, outline) : nullptr;
    if (plain != nullptr && (outline <= 0 || outlined != nullptr)) {
        made = std::make_unique<Face>();
        made->plain = plain;
        made->outlined = outlined;
        made->outline = outline > 0 ? outline : 0;
        made->height = TTF_FontHeight(plain);
        made->lineSkip = TTF_FontLineSkip(plain);
    }
    Face* result = made.get();
    faces_[key] = std::move(made);  // a failure is remembered too
    if (result != nullptr && withNumbers) readyNumbers(*result);
    return result;
}

GlyphAtlas::Face* GlyphAtlas::faceOf(const std::string& path, int size, int outline, bool withNumbers) {
    auto byPath = facesByPath_.find(path);
    if (byPath != facesByPath_.end()) {
        for (const SizedFace& sized : byPath->second) {
            if (sized.size != size || sized.outline != outline) continue;
            if (sized.face != nullptr && withNumbers && !sized.face->numbersReady) readyNumbers(*sized.face);
            return sized.face;
        }
    }
    std::string key;
    faceKey(key, path, size, outline);
    Face* result = face(key, path, size, outline, withNumbers);
    facesByPath_[path].push_back(SizedFace{size, outline, result});
    return result;
}

void GlyphAtlas::readyNumbers(Face& face) {
    face.numbersReady = true;
    for (const std::string& piece : numberPieces()) prepare(face, piece);
}

const GlyphAtlas::Face::Metrics& GlyphAtlas::metrics(Face& face, uint32_t codepoint) {
    auto it = face.glyphs.find(codepoint);
    if (it != face.glyphs.end()) return it->second;
    Face::Metrics m;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.plain, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        m.advance = advance;
        m.minX = minX;
        m.maxX = maxX;
    }
    return face.glyphs.emplace(codepoint, m).first->second;
}

int GlyphAtlas::kerning(Face& face, uint32_t left, uint32_t right) {
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = face.kerning.find(key);
    if (it != face.kerning.end()) return it->second;
    // SDL_ttf shapes a whole run but tells no pair adjustments apart, so a
    // pair's is what the run of two measures beyond its glyphs alone.
    const uint32_t pair[2] = {left, right};
    const int k = widthOf(face.plain, pair, 2) - soloWidth(face, left) - soloWidth(face, right);
    face.kerning.emplace(key, k);
    return k;
}

int GlyphAtlas::soloWidth(Face& face, uint32_t codepoint) {
    metrics(face, codepoint);
    Face::Metrics& m = face.glyphs[codepoint];
    if (m.soloWidth < 0) m.soloWidth = widthOf(face.plain, &codepoint, 1);
    return m.soloWidth;
}

void GlyphAtlas::prepare(Face& face, const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    uint32_t previous = 0;  // 0: no glyph before this one on its line
    while (p < end) {
        // Enough UTF-8 for what a loading screen names; a stray byte is skipped.
        uint32_t cp = *p;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        } else if (cp >= 0x80) {
            ++p;
            continue;
        }
        if (end - p <= extra) break;
        for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (p[i] & 0x3F);
        p += extra + 1;
        if (cp == '\n') {
            previous = 0;
            continue;
        }
        fill(face, cp);
        stroke(face, cp);
        if (previous != 0) kerning(face, previous, cp);
        previous = cp;
    }
}

const AtlasGlyph& GlyphAtlas::fill(Face& face, uint32_t codepoint) {
    metrics(face, codepoint);
    Face::Metrics& m = face.glyphs[codepoint];
    if (!m.hasFill) {
        m.fill = rasterise(face.plain, codepoint);
        m.hasFill = true;
    }
    return m.fill;
}

const AtlasGlyph& GlyphAtlas::stroke(Face& face, uint32_t codepoint) {
    metrics(face, codepoint);
    Face::Metrics& m = face.glyphs[codepoint];
    if (!m.hasStroke) {
        if (face.outlined != nullptr) m.stroke = rasterise(face.outlined, codepoint);
        m.hasStroke = true;
    }
    return m.stroke;
}

AtlasGlyph GlyphAtlas::rasterise(TTF_Font* font, uint32_t codepoint) {
    AtlasGlyph g;
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr rendered(TTF_RenderGlyph32_Blended(font, codepoint, white));
    if (!rendered) return g;  // a blank (SDL_ttf renders none for some)
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return g;
    // The rendered cell is one line high with the pen at its left edge; only
    // the inked box is kept.
    int left = rgba->w, right = -1, top = rgba->h, bottom = -1;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return g;
    const int w = right - left + 1, h = bottom - top + 1;
    int px = 0, py = 0;
    if (!place(w + 2 * kPadding, h + 2 * kPadding, px, py)) {
        logOnce("atlas-full", LogLevel::Error, "label", "a glyph of %d x %d pixels does not fit the text atlas", w, h);
        return g;
    }
    Texture* page = pages_.back();
    auto* sdl = static_cast<SDL_Texture*>(page->backendHandle());
    if (sdl == nullptr) return g;
    // The glyph with its padding, so the border texels are transparent
    // whatever the page held before.
    const int cw = w + 2 * kPadding, ch = h + 2 * kPadding;
    scratch_.assign(static_cast<size_t>(cw) * ch * 4, 0);
    for (int y = 0; y < h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + (top + y) * rgba->pitch + left * 4;
        std::memcpy(&scratch_[(static_cast<size_t>(y + kPadding) * cw + kPadding) * 4], src,
                    static_cast<size_t>(w) * 4);
    }
    const SDL_Rect cell{px, py, cw, ch};
    if (SDL_UpdateTexture(sdl, &cell, scratch_.data(), cw * 4) != 0) {
        logOnce("atlas-update", LogLevel::Error, "label", "cannot update the text atlas: %s", SDL_GetError());
        return g;
    }
    const float size = static_cast<float>(kPageSize);
    g.page = page;
    g.x = left;
    g.y = top;
    g.w = w;
    g.h = h;
    g.u0 = static_cast<float>(px + kPadding) / size;
    g.v0 = static_cast<float>(py + kPadding) / size;
    g.u1 = static_cast<float>(px + kPadding + w) / size;
    g.v1 = static_cast<float>(py + kPadding + h) / size;
    return g;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    if (pages_.empty() && !addPage()) return false;
    if (shelfX_ + w > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kPageSize) {
        if (!addPage()) return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

bool GlyphAtlas::addPage() {
    Texture* page = backend_.createBlankTexture(kPageSize, kPageSize, "text-atlas");
    if (page == nullptr) return false;
#ifdef __EMSCRIPTEN__
    // WebGL filters a text quad that sits between device pixels into a blur;
    // the desktop's renderer samples the nearest texel, and so does the page.
    page->setNearestFilter(true);
#endif
    page->retain();
    pages_.push_back(page);
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return true;
}

}  // namespace engine
