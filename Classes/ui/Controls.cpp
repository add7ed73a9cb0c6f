#include "ui/Controls.h"

const std::vector<engine::ControlRow>& gameControls() {
    static const std::vector<engine::ControlRow> rows = {
        {"Move the highlight between buttons", "arrow keys", "d-pad, left stick", "-"},
        {"Press the highlighted button", "Enter", "A", "click or tap the button"},
        {"Play (menu), retry (game over)", "Enter", "Start", "click or tap Play, retry"},
        {"Back: close the shop or the offers", "Escape, Backspace", "B, Back", "-"},
        {"Jump", "Space, Up, W", "A", "the right half"},
        {"Turn round", "Left, Right, A, D", "d-pad, left stick", "the left half"},
        {"Pause a round", "P, Enter", "Start", "-"},
        {"Play on from the pause", "any key", "any button", "tap"},
        {"Sound off and on", "M", "-", "the speaker, top left"},
        {"Fullscreen", "F11, Alt+Enter", "-", "-"},
    };
    return rows;
}
