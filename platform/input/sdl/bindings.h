#pragma once
// Which key or gamepad button holds which control. Keys go by position (scancode),
// so WASD sits under the left hand on every keyboard layout.
#include <SDL.h>

#include "platform/runtime/input.h"

namespace tolvan {

struct KeyBinding {
  SDL_Scancode key;
  Control control;
};

inline constexpr KeyBinding kKeyBindings[] = {
    {SDL_SCANCODE_LEFT, Control::Left},       {SDL_SCANCODE_A, Control::Left},
    {SDL_SCANCODE_RIGHT, Control::Right},     {SDL_SCANCODE_D, Control::Right},
    {SDL_SCANCODE_UP, Control::Gas},          {SDL_SCANCODE_W, Control::Gas},
    {SDL_SCANCODE_DOWN, Control::Brake},      {SDL_SCANCODE_S, Control::Brake},
    {SDL_SCANCODE_SPACE, Control::Handbrake}, {SDL_SCANCODE_LSHIFT, Control::Nitro},
    {SDL_SCANCODE_RSHIFT, Control::Nitro},
};

struct PadBinding {
  SDL_GameControllerButton button;
  Control control;
};

// A/south is the handbrake under the right thumb; B or X fire nitro.
inline constexpr PadBinding kPadBindings[] = {
    {SDL_CONTROLLER_BUTTON_A, Control::Handbrake},      {SDL_CONTROLLER_BUTTON_B, Control::Nitro},
    {SDL_CONTROLLER_BUTTON_X, Control::Nitro},          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::Right}, {SDL_CONTROLLER_BUTTON_DPAD_UP, Control::Gas},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::Brake},
};

// Control::Count when the key or button holds no control.
inline Control ControlForKey(SDL_Scancode key) {
  for (const auto& b : kKeyBindings)
    if (b.key == key) return b.control;
  return Control::Count;
}
inline Control ControlForPadButton(int button) {
  for (const auto& b : kPadBindings)
    if (b.button == button) return b.control;
  return Control::Count;
}

// Esc on a keyboard, the back key of a phone, Start on a gamepad: pause, or go back.
inline bool IsBackKey(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }
inline bool IsBackPadButton(int button) { return button == SDL_CONTROLLER_BUTTON_START; }
// C on a keyboard, Y (north) on a gamepad: the next camera view.
inline bool IsViewKey(SDL_Scancode key) { return key == SDL_SCANCODE_C; }
inline bool IsViewPadButton(int button) { return button == SDL_CONTROLLER_BUTTON_Y; }

// Triggers (axis 0..32767) are analogue gas and brake past a small dead zone; near full
// travel they also hold their pedal (it shows pressed), letting go a little lower so a
// trigger resting at the point does not flicker.
inline constexpr float kTriggerDeadZone = 0.05f;
inline constexpr float kTriggerPress = 0.95f;
inline constexpr float kTriggerRelease = 0.85f;
// Stick travel ignored around the centre, where worn sticks drift.
inline constexpr float kStickDeadZone = 0.15f;

}  // namespace tolvan
