// Keys and game controllers over SDL's keyboard and game-controller layer.
#include "engine/host/desktop_input.h"

#include "engine/core/log.h"

namespace engine {

namespace {

// The left stick presses an arrow past this far out and lets it go once back
// inside the smaller circle, so a stick resting near the line does not chatter.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 10000;

void press(InputDispatcher& input, const DesktopInput::KeyHeard& heard, KeyCode key, bool down,
           InputDevice device = InputDevice::Keys) {
    if (key == KeyCode::Unknown) return;
    input.queue(down ? InputDispatcher::EventKind::KeyPressed : InputDispatcher::EventKind::KeyReleased, 0, Vec2(), key,
                device);
    if (heard) heard(key, down);
}

}  // namespace

DesktopInput::~DesktopInput() {
    for (auto& entry : controllers_) SDL_GameControllerClose(entry.second.controller);
}

KeyCode DesktopInput::keyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return letterKey(static_cast<char>('a' + (key - SDLK_a)));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        // A modifier alone is no key press: Alt on its way to Alt+Tab must
        // not play a paused round on.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
        case SDLK_UNKNOWN:
            return KeyCode::Unknown;
        default:
            return KeyCode::OtherKey;
    }
}

KeyCode DesktopInput::keyFor(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::Back;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::PadY;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::Down;
        case SDL_CONTROLLER_BUTTON_INVALID:
        case SDL_CONTROLLER_BUTTON_MAX:
            return KeyCode::Unknown;
        default:
            return KeyCode::PadOther;
    }
}

void DesktopInput::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || controllers_.count(id) != 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        log(LogLevel::Warning, "input", "cannot open the game controller: %s", SDL_GetError());
        return;
    }
    controllers_[id].controller = controller;
    log(LogLevel::Info, "input", "game controller \"%s\" connected", SDL_GameControllerName(controller));
}

void DesktopInput::close(SDL_JoystickID id, InputDispatcher& input, const KeyHeard& heard) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    // Arrows the stick held are let go, so the game sees no key stuck down.
    press(input, heard, it->second.stickX, false, InputDevice::Pad);
    press(input, heard, it->second.stickY, false, InputDevice::Pad);
    SDL_GameControllerClose(it->second.controller);
    controllers_.erase(it);
    log(LogLevel::Info, "input", "game controller disconnected");
}

void DesktopInput::stickMoved(KeyCode& held, bool y, int value, InputDispatcher& input, const KeyHeard& heard) {
    // SDL's y axis grows downwards.
    const KeyCode low = y ? KeyCode::Up : KeyCode::Left;
    const KeyCode high = y ? KeyCode::Down : KeyCode::Right;
    KeyCode now = held;
    if (value <= -kStickPress) {
        now = low;
    } else if (value >= kStickPress) {
        now = high;
    } else if (value > -kStickRelease && value < kStickRelease) {
        now = KeyCode::Unknown;
    }
    if (now == held) return;
    press(input, heard, held, false, InputDevice::Pad);
    press(input, heard, now, true, InputDevice::Pad);
    held = now;
}

DesktopInput::Result DesktopInput::handle(const SDL_Event& event, InputDispatcher& input, const KeyHeard& heard) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode sym = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt)) {
                return event.type == SDL_KEYDOWN && event.key.repeat == 0 ? Result::ToggleFullscreen : Result::Handled;
            }
            if (event.key.repeat != 0) return Result::Handled;
            press(input, heard, keyFor(sym), event.type == SDL_KEYDOWN);
            return Result::Handled;
        }
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            return Result::Handled;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const bool known = controllers_.count(event.cdevice.which) != 0;
            close(event.cdevice.which, input, heard);
            return known ? Result::ControllerLost : Result::Handled;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controllers_.count(event.cbutton.which) != 0) {
                press(input, heard, keyFor(static_cast<SDL_GameControllerButton>(event.cbutton.button)),
                      event.type == SDL_CONTROLLERBUTTONDOWN, InputDevice::Pad);
            }
            return Result::Handled;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = controllers_.find(event.caxis.which);
            if (it != controllers_.end() && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickMoved(it->second.stickX, false, event.caxis.value, input, heard);
            if (it != controllers_.end() && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickMoved(it->second.stickY, true, event.caxis.value, input, heard);
            return Result::Handled;
        }
        default:
            return Result::NotInput;
    }
}

}  // namespace engine
