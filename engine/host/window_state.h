// Where and how big the game's window was, kept between runs in the user's
// configuration folder (not in the game's settings store: it belongs to this
// machine's screens, not to the player's progress), and the first size of a
// window that must fit the display.
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace engine {

/// A window's place in screen coordinates. Plain values, any thread.
struct WindowState {
    int x = 0, y = 0;
    int width = 0, height = 0;  // the window's size when neither maximised nor fullscreen
    bool hasPosition = false;
    bool maximised = false;
    bool fullscreen = false;
};

/// $XDG_CONFIG_HOME/NAME/window.json, or ~/.config/NAME/window.json; empty
/// when neither folder can be named. Any thread.
std::string windowStatePath(const std::string& name);

/// Reads the state at `path`. False, with `state` untouched, when the file
/// is missing, unreadable or not a usable state (a size below 1 pixel).
bool loadWindowState(const std::string& path, WindowState& state);
/// Writes the state as one atomic replacement of `path`, making its folder.
/// False when it cannot be written; the old file is then unchanged.
bool saveWindowState(const std::string& path, const WindowState& state);

/// The largest size of `wanted`'s shape that fits `usable` (both in screen
/// pixels), never larger than `wanted`; whole pixels, at least 1 x 1.
Size fitInside(Size wanted, Size usable);

/// A comfortable first window on a display whose usable area is `usable`:
/// `share` of its height, in the shape of `design`, narrowed to fit.
Size comfortableSize(Size design, Size usable, float share = 0.85f);

}  // namespace engine
