// A virtual game controller that stands for a real one: SDL's
// game-controller layer maps it like any pad, and a test presses its
// buttons and moves its stick as a player would. Needs SDL's joystick
// subsystem (the engine's window host starts it).
#pragma once

#include <SDL.h>

namespace test_support {

class VirtualPad {
public:
    /// Plugs the pad in; ok() says whether SDL took it. The dummy video
    /// driver's window never has focus, and SDL keeps a pad's input from a
    /// window without it unless told otherwise: the pad tells it while it is
    /// plugged in.
    VirtualPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        // Our own handle on the device, to set its state.
        if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
    }
    ~VirtualPad() {
        unplug();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    /// The device index SDL gave the pad, or -1.
    int device() const { return device_; }

    void set(SDL_GameControllerButton button, bool down) {
        if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
        if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    /// Takes the pad out, as a player pulling its cable. True when SDL let it go.
    bool unplug() {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        const bool detached = device_ >= 0 && SDL_JoystickDetachVirtual(device_) == 0;
        device_ = -1;
        return detached;
    }

private:
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace test_support
