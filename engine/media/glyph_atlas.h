// Glyphs rasterised once and kept in shared atlas pages, so text is drawn as
// quads cut from a few textures. A face is one font file at one pixel size
// with one outline width; each glyph of a face is rendered white (tinted by
// the vertex colour when drawn) on first use, its fill and, for an outlined
// face, its outline apart. All faces share the pages, so every label of a
// screen batches into one draw call while the first page has room. A face
// rasterises the characters of numbers (kNumberCharacters: digits, the
// thousands comma and the minus sign) with the spacing of every pair of them
// as it opens, so a score, a balance or a price that counts up never
// rasterises or measures anything in the middle of play.
// Internal to engine_media. Main thread only.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class MediaBackend;
class Texture;

/// Where one rasterised glyph sits: its inked box relative to the pen
/// position and the line's top (pixels, y down), and its place in a page.
struct AtlasGlyph {
    Texture* page = nullptr;  // null: nothing to draw (a blank or a failure)
    int x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphAtlas {
public:
    /// One font at one size and outline width.
    struct Face {
        TTF_Font* plain = nullptr;     // owned by the backend's font cache
        TTF_Font* outlined = nullptr;  // null without an outline
        int outline = 0;
        int height = 0;    // of one line of the plain font
        int lineSkip = 0;  // from one baseline to the next
        bool numbersReady = false;

        struct Metrics {
            int advance = 0, minX = 0, maxX = 0;
            int soloWidth = -1;  // what SDL_ttf measures for the glyph alone; -1 until asked
            bool hasFill = false, hasStroke = false;
            AtlasGlyph fill, stroke;
        };
        std::unordered_map<uint32_t, Metrics> glyphs;
        std::unordered_map<uint64_t, int> kerning;
    };

    explicit GlyphAtlas(MediaBackend& backend);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The lookup key of a face, for callers that ask for it often, written
    /// into `out` (its storage reused).
    static void faceKey(std::string& out, const std::string& path, int size, int outline);
    /// The face under `key` (made by faceKey from the same three values),
    /// opened on first use; null when the font cannot be opened (logged once
    /// by the font cache). Faces live as long as the atlas.
    /// A face opened for a label comes with its numbers (kNumberCharacters
    /// and every pair of them) ready; `withNumbers` false leaves them to
    /// prepare() calls of the caller's own, a piece at a time (loading).
    Face* face(const std::string& key, const std::string& path, int size, int outline, bool withNumbers = true);
    /// The same face found by its font file and sizes: the key is built once
    /// per face, when it is first asked for, not by every caller.
    Face* faceOf(const std::string& path, int size, int outline, bool withNumbers = true);
    /// kNumberCharacters and every ordered pair of them, as texts for
    /// prepare() of a loading frame's size each: none (the face's opening),
    /// the glyphs a few at a time, then the pairs.
    static const std::vector<std::string>& numberPieces();

    /// The glyph's metrics, measured on first use.
    const Face::Metrics& metrics(Face& face, uint32_t codepoint);
    /// The extra space between two glyphs, as the font's shaping sets it.
    int kerning(Face& face, uint32_t left, uint32_t right);
    /// The fill (or outline) picture of a glyph, rasterised on first use.
    const AtlasGlyph& fill(Face& face, uint32_t codepoint);
    const AtlasGlyph& stroke(Face& face, uint32_t codepoint);

    /// Rasterises every glyph of `text` (UTF-8) in `face`, fill and outline,
    /// and measures the spacing of each pair of neighbours on a line, so a
    /// label showing that text later rasterises and measures nothing. For
    /// loading screens: a glyph costs tens of microseconds the first time.
    void prepare(Face& face, const std::string& text);

    size_t pageCount() const { return pages_.size(); }

    static constexpr int kPageSize = 1024;
    /// The characters any number the game shows is written with.
    static constexpr const char* kNumberCharacters = "0123456789,-";

private:
    AtlasGlyph rasterise(TTF_Font* font, uint32_t codepoint);
    int soloWidth(Face& face, uint32_t codepoint);
    bool place(int w, int h, int& x, int& y);
    bool addPage();

    MediaBackend& backend_;
    std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
    // The faces of each font file by size and outline (owned by faces_,
    // failures too): a font has a few faces at most.
    struct SizedFace {
        int size = 0, outline = 0;
        Face* face = nullptr;
    };
    std::unordered_map<std::string, std::vector<SizedFace>> facesByPath_;
    void readyNumbers(Face& face);
    std::vector<Texture*> pages_;  // retained
    // Shelf packing in the newest page: rows of glyphs left to right.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace engine
