// A line or lines of TTF text drawn as quads from the shared glyph atlas,
// with an optional outline drawn around the glyphs. Changing the text lays
// the quads out again in storage the label keeps, so it allocates nothing
// once every glyph has been seen. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/inline_list.h"
#include "engine/core/node.h"

namespace engine {

class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct FontDefinition {
    std::string fontFile;  // relative to the content root
    float fontSize = 12.0f;
    Color3B fillColor = Color3B::white();
    TextHAlignment hAlignment = TextHAlignment::Center;
    TextVAlignment vAlignment = TextVAlignment::Top;
    Size dimensions;  // (0, 0): the label sizes itself to its text
    bool outline = false;
    Color3B outlineColor = Color3B::black();
    float outlineWidth = 0.0f;
};

class Label : public Node {
public:
    /// Lines split at "\n"; the content size is the size of the rendered
    /// text (one line height per line, empty lines included). A missing font
    /// is logged once; the label then draws nothing and has zero size.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = Size(), TextHAlignment h = TextHAlignment::Left,
                                TextVAlignment v = TextVAlignment::Top);
    static Label* createWithDefinition(const std::string& text, const FontDefinition& definition);
    /// Opens the face that a label of `fontFile` at `fontSize` (outlined
    /// `outlineWidth` wide, 0 for none) draws with, numbers and all, and
    /// rasterises the glyphs of `characters` (UTF-8) in it: what a loading
    /// screen does so that the screens after it rasterise nothing new. A
    /// missing font is logged once, as for a label. The spacing of each
    /// pair of neighbours in `characters` is measured too: pass whole words.
    /// The face's numbers are not made ready here: hand it the texts of
    /// numberPieces(), one a frame and in their order, for that; the last
    /// one marks them ready.
    static void prepareFace(const std::string& fontFile, float fontSize, float outlineWidth,
                            const std::string& characters);
    /// Every glyph and pair of glyphs any number needs, in pieces that each
    /// fit in a loading frame (the last one is long, but only measures).
    static const std::vector<std::string>& numberPieces();
    bool init() override;
    bool initWithDefinition(const std::string& text, FontDefinition definition);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const FontDefinition& getDefinition() const { return definition_; }
    void setHorizontalAlignment(TextHAlignment h);
    /// Text colour (the fill); the node colour tints the whole label.
    void setTextColor(Color3B c);
    /// Width at which lines wrap; 0 for none.
    void setLineWidth(float width);
    void enableOutline(Color3B colour, float width);
    int getLineCount() const { return lineCount_; }
    /// The width of the widest line's words, the spaces at its ends left out
    /// and the outline included: what a label of those words alone measures.
    /// 0 when no line holds more than spaces.
    int getWidestWordsWidth() const { return widestWords_; }
    void describe(NodeDescription& out) const override {
        out.type = "Label";
        out.hasText = true;
        out.text = text_;
    }

    void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) override;

private:
    /// One glyph's picture, in the label's space (y up, pixels).
    struct GlyphQuad {
        Texture* page;
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
        bool stroke;
    };
    /// One character of the text and the x of its pen on its line.
    struct Letter {
        uint32_t codepoint;
        int pen;
    };
    struct Line {
        size_t begin, end;  // into letters_
        int width;          // of the plain glyphs
    };

    void render();
    void definitionChanged();
    int runWidth(size_t begin, size_t end);
    void layoutLines(int lineWidth);
    void addQuad(Texture* page, int x, int y, int w, int h, const float uv[4], bool stroke, int boxW, int boxH);
    void holdPages();
    void releaseHeldPages();

    std::string text_;
    FontDefinition definition_;
    int fontPixels_ = 0;  // 0 until the definition is read
    int outlinePixels_ = 0;
    int lineCount_ = 0;
    int widestWords_ = 0;
    // Kept between changes so a new text reuses their storage.
    InlineList<Letter, 16> letters_;  // a usual text's letters inside the label
    /// The lines of the text: as many as most labels have inside the
    /// label itself, more in a list of their own (kept for the next text).
    class LineList {
    public:
        static constexpr size_t kInline = 4;
        void clear() {
            count_ = 0;
            more_.clear();
        }
        void push_back(const Line& line) {
            if (count_ < kInline) {
                inline_[count_++] = line;
                return;
            }
            if (count_ == kInline) more_.assign(inline_, inline_ + kInline);
            more_.push_back(line);
            ++count_;
        }
        size_t size() const { return count_; }
        Line* begin() { return count_ <= kInline ? inline_ : more_.data(); }
        Line* end() { return begin() + count_; }
        const Line& operator[](size_t i) const { return count_ <= kInline ? inline_[i] : more_[i]; }

    private:
        Line inline_[kInline] = {};
        std::vector<Line> more_;
        size_t count_ = 0;
    };
    LineList lines_;
    std::vector<GlyphQuad> quads_;
    // Retained: the pages quads_ draw from, up to kInlinePages of them held
    // inside the label (so a change of text allocates nothing), more in
    // heldMore_.
    static constexpr size_t kInlinePages = 4;
    Texture* heldInline_[kInlinePages] = {};
    std::vector<Texture*> heldMore_;
    size_t heldCount_ = 0;
};

}  // namespace engine
