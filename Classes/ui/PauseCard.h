// The card over a paused round: the round dimmed behind it, "Paused" in the
// middle and how to play on below. It covers the whole window. Main thread
// only.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/node.h"

class PauseCard : public engine::Node {
public:
    /// A hidden card the size of `window` (autoreleased), or null.
    static PauseCard* create(engine::Size window);
    bool initWithWindow(engine::Size window);
};
