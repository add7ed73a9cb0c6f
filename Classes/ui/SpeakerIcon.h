// A small speaker drawn from solid rectangles, white with a black rim: with
// two sound waves when the sound is on, crossed out in red when it is off.
// Its content size is its touch area. Main thread only.
#pragma once

#include "engine/core/node.h"

class SpeakerIcon : public engine::Node {
public:
    /// A new icon showing `on` (autoreleased), or null.
    static SpeakerIcon* create(bool on);
    bool init() override;
    /// Shows the on or the off picture.
    void setOn(bool on);
    bool isOn() const { return on_; }

private:
    engine::Node* waves_ = nullptr;  // children of the icon
    engine::Node* cross_ = nullptr;
    bool on_ = true;
};
