// The keyboard and the game controllers of a desktop window: SDL's key and
// controller events become the engine's key events, and the window's own
// keys (fullscreen) are told apart from the game's. Controllers may come and
// go while the game runs.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>

#include "engine/core/input.h"

namespace engine {

/// Owns the controllers it opened. Main thread only, between SDL_Init (with
/// SDL_INIT_GAMECONTROLLER) and SDL_Quit.
class DesktopInput {
public:
    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    /// What one SDL event asked for.
    enum class Result {
        NotInput,          // not a key or controller event: the caller handles it
        Handled,           // queued for the game, or nothing to do
        ToggleFullscreen,  // F11 or Alt+Enter: the window's business
        ControllerLost,    // a controller in use was unplugged: the round should stop
    };
    /// Told of every key event queued, as it is queued.
    using KeyHeard = std::function<void(KeyCode key, bool down)>;
    /// Queues the engine key events `event` stands for into `input`, and
    /// tells `heard` (when given) of each.
    Result handle(const SDL_Event& event, InputDispatcher& input, const KeyHeard& heard = nullptr);

    /// The key an SDL key stands for: Escape and Backspace are the back key,
    /// both Enters are Enter, letters are letters, modifiers alone are
    /// Unknown and any other key is OtherKey.
    static KeyCode keyFor(SDL_Keycode key);
    /// The key a controller button stands for: the d-pad is the arrow keys,
    /// B (and Back) the back key, A, X, Y and Start their own keys, every
    /// other button PadOther.
    static KeyCode keyFor(SDL_GameControllerButton button);

    /// Controllers open now.
    size_t controllerCount() const { return controllers_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        KeyCode stickX = KeyCode::Unknown;  // the arrows the left stick holds down
        KeyCode stickY = KeyCode::Unknown;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, InputDispatcher& input, const KeyHeard& heard);
    /// Presses and lets go the arrow of one stick axis; `y` is the up-down one.
    void stickMoved(KeyCode& held, bool y, int value, InputDispatcher& input, const KeyHeard& heard);

    std::map<SDL_JoystickID, Pad> controllers_;
};

}  // namespace engine
