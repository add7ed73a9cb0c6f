// One call per display element: make it, attach it at a z-order, place it and
// hand it back. Pictures are looked up among the loaded sprite-sheet frames
// first and only then as image files. The parent keeps the element; the
// returned pointer is a non-owning handle. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "ui/CustomButton.h"

/// How addASprite scales a sprite to the window. Any other value is FIT_NONE.
enum FIT_TYPE : int { FIT_HEIGHT = 0, FIT_WIDTH = 1, FIT_NONE = 2, FIT_STRETCH = 3 };

/// The sprite-sheet frame of exactly `name` if loaded, else the image file
/// `name`, else null (nothing made). Autoreleased.
engine::Sprite* createSpriteByLookup(const std::string& name);

/// A TTF label sized to its text; attached to `parent` when one is given.
engine::Label* addALabelTTF(engine::Node* parent, const std::string& fontFile, const std::string& text, int fontSize,
                            engine::Vec2 position, int zOrder, engine::Vec2 anchor, engine::TextHAlignment alignment,
                            float scale);

/// An outlined TTF label whose text is shown as "\n %s \n" (one blank each
/// side, one empty line above and below); attached when `parent` is given.
engine::Label* addALabelTTF_Stroke(engine::Node* parent, const std::string& fontFile, const std::string& text,
                                   int fontSize, int outlineWidth, engine::Vec2 position, int zOrder,
                                   engine::Vec2 anchor, engine::Color3B outlineColor, engine::Color3B fillColor,
                                   engine::TextHAlignment alignment, float scale);
/// Sets an outlined label's text with the same blanks and line feeds.
void setStringLabelTTF_Stroke(engine::Label* label, const std::string& text);

/// A solid rectangle: the one-pixel "Texture/Dot.png" stretched to `size`,
/// tinted `colour`, sampled without smoothing. Null if the picture is missing.
engine::Sprite* addARectFrame(engine::Node* parent, engine::Size size, engine::Color3B colour, engine::Vec2 position,
                              int zOrder, int tag, engine::Vec2 anchor);

/// A sprite of picture `name` scaled by `fit`. Null, and nothing attached,
/// when the picture cannot be found.
engine::Sprite* addASprite(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder, int tag,
                           engine::Vec2 anchor, FIT_TYPE fit);

/// How far texts, buttons and panels that had to be fitted keep from the
/// window's left and right edges, in design units.
constexpr float kScreenMargin = 12.0f;

/// 1 when `size` fits in `available`, else the factor (below 1) that makes
/// it fit. Never enlarges.
float fitScale(float size, float available);

/// The width of `label`'s widest line without its leading and trailing
/// blanks, outline included, in the label's own units (before its scale).
/// A label that wraps at a set width reports its content width.
float drawnTextWidth(const engine::Label* label);

/// Scales `label` down (never up) so that its drawn text is at most `width`
/// wide on screen; a label that fits keeps its scale exactly.
void fitLabelToWidth(engine::Label* label, float width);

/// An empty menu node, enabled or not.
engine::Menu* addAMenu(engine::Node* parent, int zOrder, engine::Vec2 position, bool enabled);

/// A CustomButton registered with `manager`. Note the order: the first callable
/// is the press, the second the cancel, the third the release.
CustomButton* addACustomButton(engine::Node* parent, CustomButonManager* manager, const std::string& normal,
                               const std::string& selected, const std::string& disabled, const std::string& toggle,
                               engine::Vec2 position, std::function<void()> press, std::function<void()> cancel,
                               std::function<void()> release, int zOrder, bool swallowTouches);
