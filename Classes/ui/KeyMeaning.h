// What the game makes of the keys the platform reports (a desktop keyboard
// or game controller): one table, so the menu and the round agree.
#pragma once

#include "engine/core/input.h"

enum class KeyMeaning {
    None,
    Jump,        // Space, Up, W, the controller's A
    FaceLeft,    // Left, A (and the d-pad and stick to the left)
    FaceRight,   // Right, D
    MainButton,  // Enter, the controller's Start
    Pause,       // P
    Sound,       // M
};

constexpr KeyMeaning keyMeaning(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::Space:
        case engine::KeyCode::Up:
        case engine::KeyCode::W:
        case engine::KeyCode::PadA:
            return KeyMeaning::Jump;
        case engine::KeyCode::Left:
        case engine::KeyCode::A:
            return KeyMeaning::FaceLeft;
        case engine::KeyCode::Right:
        case engine::KeyCode::D:
            return KeyMeaning::FaceRight;
        case engine::KeyCode::Enter:
        case engine::KeyCode::PadStart:
            return KeyMeaning::MainButton;
        case engine::KeyCode::P:
            return KeyMeaning::Pause;
        case engine::KeyCode::M:
            return KeyMeaning::Sound;
        default:
            return KeyMeaning::None;
    }
}
