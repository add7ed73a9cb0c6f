// A line or lines of TTF text rendered to a texture once per change, with an
// optional outline drawn around the glyphs. Main thread only.
#pragma once

#include <string>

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
    bool init() override;
    bool initWithDefinition(const std::string& text, const FontDefinition& definition);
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

    void draw(Renderer& renderer, const Affine& toWorld, uint8_t displayedOpacity) override;

private:
    void render();

    std::string text_;
    FontDefinition definition_;
    Texture* texture_ = nullptr;  // retained
    int lineCount_ = 0;
};

}  // namespace engine
