#include "engine/media/label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/media/glyph_atlas.h"
#include "engine/media/media_backend.h"
#include "engine/media/texture.h"

namespace engine {

namespace {

// The characters a label makes room for whatever it shows first:
// a score, a balance or a price fits, thousands separators and all.
constexpr size_t kUsualLength = 16;  // the letters a label holds inside itself

// Decodes UTF-8, handing each code point to `out`; a malformed byte reads
// as U+FFFD.
template <class Out>
void decodeUtf8(const std::string& text, Out out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out(0xFFFD);
            ++p;
            continue;
        }
        if (end - p < extra + 1) {
            out(0xFFFD);
            break;
        }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            out(0xFFFD);
            ++p;
            continue;
        }
        out(cp);
        p += extra + 1;
    }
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
    // Moved into the label: its font's name is not copied again.
    return engine::createWith(&Label::initWithDefinition, text, std::move(d));
}

Label* Label::createWithDefinition(const std::string& text, const FontDefinition& definition) {
    return engine::createWith(&Label::initWithDefinition, text, definition);
}

void Label::prepareFace(const std::string& fontFile, float fontSize, float outlineWidth,
                        const std::string& characters) {
    MediaBackend* backend = MediaBackend::current();
    if (backend == nullptr) return;
    // The same rounding as a label's own, so the face is the one it uses.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
    const int outline = outlineWidth > 0.0f ? std::max(0, static_cast<int>(std::lround(outlineWidth))) : 0;
    GlyphAtlas& atlas = backend->glyphAtlas();
    GlyphAtlas::Face* face = atlas.faceOf(fontFile, pixels, outline, false);
    if (face == nullptr) return;
    atlas.prepare(*face, characters);
    // The last of the number pieces, handed in after the others, makes the
    // face's numbers ready: the first label drawn with it does not walk
    // every piece again. (A glyph still missing is made when it is drawn.)
    const std::vector<std::string>& numbers = numberPieces();
    if (!numbers.empty() && characters == numbers.back()) face->numbersReady = true;
}

const std::vector<std::string>& Label::numberPieces() {
    return GlyphAtlas::numberPieces();
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Label::initWithDefinition(const std::string& text, FontDefinition definition) {
    if (!init()) return false;
    text_ = text;
    definition_ = std::move(definition);
    definitionChanged();
    render();
    return true;
}

Label::~Label() {
    releaseHeldPages();
}

void Label::setString(const std::string& text) {
    if (text == text_ && (!quads_.empty() || lineCount_ > 0)) return;
    text_ = text;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (definition_.hAlignment == h) return;
    definition_.hAlignment = h;
    render();
}

void Label::setTextColor(Color3B c) {
    // The colour is the vertices': the layout stays.
    definition_.fillColor = c;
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
    definitionChanged();
    render();
}

int Label::runWidth(size_t begin, size_t end) {
    // What SDL_ttf measures for the run: from the leftmost ink (or the pen's
    // start) to the rightmost ink (or the pen's end).
    if (begin >= end) return 0;
    MediaBackend* backend = MediaBackend::current();
    GlyphAtlas::Face* face =
        backend != nullptr ? backend->glyphAtlas().faceOf(definition_.fontFile, fontPixels_, outlinePixels_) : nullptr;
    if (face == nullptr) return 0;
    GlyphAtlas& atlas = backend->glyphAtlas();
    int pen = 0, left = 0, right = 0;
    for (size_t i = begin; i < end; ++i) {
        const GlyphAtlas::Face::Metrics& m = atlas.metrics(*face, letters_[i].codepoint);
        letters_[i].pen = pen;
        left = std::min(left, pen + m.minX);
        right = std::max(right, pen + m.maxX);
        pen += m.advance;
        if (i + 1 < end) pen += atlas.kerning(*face, letters_[i].codepoint, letters_[i + 1].codepoint);
    }
    right = std::max(right, pen);
    // A glyph reaching left of the start moves the whole run right.
    if (left < 0) {
        for (size_t i = begin; i < end; ++i) letters_[i].pen -= left;
    }
    return right - left;
}

// Splits at "\n" (every line counts, empty ones too; a "\r" before it is
// dropped) and, with a line width, wraps at spaces; a word wider than the
// line stays whole.
void Label::layoutLines(int lineWidth) {
    lines_.clear();
    const size_t n = letters_.size();
    size_t start = 0;
    while (true) {
        size_t nl = start;
        while (nl < n && letters_[nl].codepoint != '\n') ++nl;
        size_t lineEnd = nl;
        if (lineEnd > start && letters_[lineEnd - 1].codepoint == '\r') --lineEnd;
        if (lineWidth <= 0 || runWidth(start, lineEnd) <= lineWidth) {
            lines_.push_back(Line{start, lineEnd, 0});
        } else {
            // `current` is the words taken so far, joined by the single
            // spaces between them: a range of the text itself.
            size_t curBegin = start, curEnd = start;
            bool curEmpty = true;
            size_t pos = start;
            while (pos <= lineEnd) {
                size_t space = pos;
                while (space < lineEnd && letters_[space].codepoint != ' ') ++space;
                const size_t wordBegin = pos, wordEnd = space;
                const size_t candBegin = curEmpty ? wordBegin : curBegin;
                const bool candEmpty = curEmpty && wordBegin == wordEnd;
                if (!curEmpty && runWidth(candBegin, wordEnd) > lineWidth) {
                    lines_.push_back(Line{curBegin, curEnd, 0});
                    curBegin = wordBegin;
                    curEnd = wordEnd;
                    curEmpty = wordBegin == wordEnd;
                } else {
                    curBegin = candBegin;
                    curEnd = wordEnd;
                    curEmpty = candEmpty;
                }
                if (space >= lineEnd) break;
                pos = space + 1;
            }
            lines_.push_back(Line{curBegin, curEnd, 0});
        }
        if (nl >= n) break;
        start = nl + 1;
    }
}

void Label::definitionChanged() {
    fontPixels_ = std::max(1, static_cast<int>(std::lround(definition_.fontSize)));
    outlinePixels_ = definition_.outline ? std::max(0, static_cast<int>(std::lround(definition_.outlineWidth))) : 0;
}

void Label::addQuad(Texture* page, int x, int y, int w, int h, const float uv[4], bool stroke, int boxW, int boxH) {
    // Canvas pixels (y down from the box's top) to label space, clipped to
    // the box the way the text was cut off when it was one picture.
    float x0 = static_cast<float>(x), x1 = static_cast<float>(x + w);
    float top = static_cast<float>(y), bottom = static_cast<float>(y + h);
    float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
    const float du = (u1 - u0) / static_cast<float>(w), dv = (v1 - v0) / static_cast<float>(h);
    if (x0 < 0) {
        u0 -= x0 * du;
        x0 = 0;
    }
    if (x1 > boxW) {
        u1 -= (x1 - boxW) * du;
        x1 = static_cast<float>(boxW);
    }
    if (top < 0) {
        v0 -= top * dv;
        top = 0;
    }
    if (bottom > boxH) {
        v1 -= (bottom - boxH) * dv;
        bottom = static_cast<float>(boxH);
    }
    if (x1 <= x0 || bottom <= top) return;
    const float H = static_cast<float>(boxH);
    quads_.push_back(GlyphQuad{page, x0, H - bottom, x1, H - top, u0, v0, u1, v1, stroke});
}

void Label::holdPages() {
    // The pages the quads draw from, each once: a page or two, as a rule.
    Texture* fresh[kInlinePages];
    size_t freshCount = 0;
    bool many = false;
    for (const GlyphQuad& q : quads_) {
        if (std::find(fresh, fresh + freshCount, q.page) != fresh + freshCount) continue;
        if (freshCount == kInlinePages) {
            many = true;
            break;
        }
        fresh[freshCount++] = q.page;
    }
    // Retain first, then release, so a page kept across the change never
    // drops to zero on the way.
    if (!many) {
        for (size_t i = 0; i < freshCount; ++i) fresh[i]->retain();
        releaseHeldPages();
        std::copy(fresh, fresh + freshCount, heldInline_);
        heldCount_ = freshCount;
        return;
    }
    std::vector<Texture*> pages;
    for (const GlyphQuad& q : quads_) {
        if (std::find(pages.begin(), pages.end(), q.page) == pages.end()) pages.push_back(q.page);
    }
    for (Texture* page : pages) page->retain();
    releaseHeldPages();
    heldMore_.swap(pages);
    heldCount_ = heldMore_.size();
}

void Label::releaseHeldPages() {
    Texture* const* held = heldCount_ <= kInlinePages ? heldInline_ : heldMore_.data();
    for (size_t i = 0; i < heldCount_; ++i) held[i]->release();
    heldCount_ = 0;
    heldMore_.clear();
}

void Label::render() {
    quads_.clear();
    lineCount_ = 0;
    widestWords_ = 0;
    if (fontPixels_ == 0) definitionChanged();
    MediaBackend* backend = MediaBackend::current();
    GlyphAtlas::Face* face =
        backend != nullptr ? backend->glyphAtlas().faceOf(definition_.fontFile, fontPixels_, outlinePixels_) : nullptr;
    if (face == nullptr) {
        holdPages();
        setContentSize(Size());
        return;
    }
    GlyphAtlas& atlas = backend->glyphAtlas();
    const int outline = face->outline;
    const int lineWidth = static_cast<int>(std::floor(std::max(0.0f, definition_.dimensions.width)));
    // Room made once for the text's length (a UTF-8 text has no more
    // characters than bytes) and at least kUsualLength, so that a number
    // counting up to a longer one does not grow the storage mid-play.
    const size_t room = std::max(text_.size(), kUsualLength);
    letters_.reserve(room);
    letters_.clear();
    decodeUtf8(text_, [this](uint32_t codepoint) { letters_.push_back(Letter{codepoint, 0}); });
    // At most one quad a glyph for each pass: room made once, not grown
    // glyph by glyph.
    quads_.reserve(room * (outline > 0 ? 2 : 1));
    layoutLines(lineWidth);
    lineCount_ = static_cast<int>(lines_.size());

    int textW = 0;
    for (Line& line : lines_) {
        size_t first = line.begin, last = line.end;
        while (first < last && letters_[first].codepoint == ' ') ++first;
        while (last > first && letters_[last - 1].codepoint == ' ') --last;
        if (last > first) widestWords_ = std::max(widestWords_, runWidth(first, last) + 2 * outline);
        // Pens are measured last for the line itself, after any wrapping.
        line.width = runWidth(line.begin, line.end);
        if (line.end > line.begin) textW = std::max(textW, line.width + 2 * outline);
    }
    const int skip = face->lineSkip;
    const int textH = (lineCount_ - 1) * skip + face->height + 2 * outline;
    const int boxW = definition_.dimensions.width > 0 ? lineWidth : textW;
    const int boxH =
        definition_.dimensions.height > 0 ? static_cast<int>(std::ceil(definition_.dimensions.height)) : textH;
    setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
    if (boxW <= 0 || boxH <= 0 || textW <= 0) {
        holdPages();
        return;
    }
    int top = 0;
    if (definition_.vAlignment == TextVAlignment::Center) top = (boxH - textH) / 2;
    if (definition_.vAlignment == TextVAlignment::Bottom) top = boxH - textH;

    // Every outline first, then every fill over them, as one picture would
    // have them.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        const bool stroke = pass == 0;
        const int inset = stroke ? 0 : outline;
        for (size_t li = 0; li < lines_.size(); ++li) {
            const Line& line = lines_[li];
            if (line.end <= line.begin) continue;
            const int w = line.width + 2 * outline;
            int x = 0;
            if (definition_.hAlignment == TextHAlignment::Center) x = (boxW - w) / 2;
            if (definition_.hAlignment == TextHAlignment::Right) x = boxW - w;
            const int y = top + static_cast<int>(li) * skip + inset;
            for (size_t i = line.begin; i < line.end; ++i) {
                const AtlasGlyph& g =
                    stroke ? atlas.stroke(*face, letters_[i].codepoint) : atlas.fill(*face, letters_[i].codepoint);
                if (g.page == nullptr) continue;
                const float uv[4] = {g.u0, g.v0, g.u1, g.v1};
                addQuad(g.page, x + inset + letters_[i].pen + g.x, y + g.y, g.w, g.h, uv, stroke, boxW, boxH);
            }
        }
    }
    holdPages();
}

void Label::draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) {
    if (quads_.empty()) return;
    const Color3B tint = getColor();
    auto mix = [&tint](Color3B c) {
        return Color4B(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                       static_cast<uint8_t>(c.b * tint.b / 255), 255);
    };
    Color4B fill = mix(definition_.fillColor), stroke = mix(definition_.outlineColor);
    fill.a = stroke.a = displayedOpacity;
    QuadVertex quad[4];
    for (const GlyphQuad& q : quads_) {
        const Color4B colour = q.stroke ? stroke : fill;
        quad[0].position = toWorld.apply(Vec2(q.x0, q.y0));
        quad[1].position = toWorld.apply(Vec2(q.x1, q.y0));
        quad[2].position = toWorld.apply(Vec2(q.x0, q.y1));
        quad[3].position = toWorld.apply(Vec2(q.x1, q.y1));
        quad[0].u = q.u0;
        quad[0].v = q.v1;
        quad[1].u = q.u1;
        quad[1].v = q.v1;
        quad[2].u = q.u0;
        quad[2].v = q.v0;
        quad[3].u = q.u1;
        quad[3].v = q.v0;
        for (QuadVertex& v : quad) v.color = colour;
        renderer.drawQuad(q.page, quad);
    }
}

}  // namespace engine
