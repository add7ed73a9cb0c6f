// The card over a paused round: the round dimmed behind it, "Paused" in the
// middle and how to play on below, in the words of the device the player
// used last. It covers the whole window. Main thread only.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/media/label.h"

class PauseCard : public engine::Node {
public:
    /// A hidden card the size of `window` (autoreleased), or null.
    static PauseCard* create(engine::Size window);
    bool initWithWindow(engine::Size window);

    /// Shows the card, its line naming what plays on with `device`: a tap,
    /// a key or a controller button. The line fits the window's width.
    void showFor(engine::InputDevice device);
    /// The line for `device`.
    static const char* lineFor(engine::InputDevice device);
    engine::Label* getLine() const { return line; }

private:
    engine::Label* line = nullptr;  // child
    float lineWidth = 0.0f;         // the widest the line may draw
};
