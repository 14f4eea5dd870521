#pragma once
// The windowed game's input: SDL events from keyboard, mouse, touch screen and
// gamepads turned into the game's controls and pointer presses.
//
// - Keys and gamepad buttons hold controls (bindings.h). For gas, brake, nitro and
//   steering they also press the matching on-screen button (pedal or steering
//   button), so the game's handlers on those buttons run whichever way the player
//   drives, and the buttons show as pressed.
// - Esc (a phone's back key, a gamepad's Start) presses the control the game marked
//   with a BackKeyControl (platform/runtime/pointer.h).
// - The left stick steers (Input::steerAxis); the right trigger is analogue gas, the left
//   analogue brake (Input::throttleAxis, brakeAxis).
// - Every finger is tracked on its own, so one thumb steers while the other holds
//   the gas; the mouse's left button is one more finger. A finger down on a control
//   sends OnPointerDown to its object's components, lifting it OnPointerUp and, if it
//   is still over the control, OnPointerClick; moving it sends OnDrag with the motion
//   as a fraction of the control's width and height (x right, y up). Presses go
//   through the world's one pointer route (World::pointers), as the script's do.
//
// Events are handled as they are polled, on the main thread between frames, and go
// to the components at once, in the order they happened.
//
// SDL stays inside this backend: the header names its event and pad types by their
// forward declarations only, so including it brings no SDL header along.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/runtime/input.h"
#include "platform/runtime/math.h"
#include "platform/runtime/ui_layout.h"

union SDL_Event;
struct _SDL_GameController;  // SDL_GameController

namespace tolvan {

class World;
class Object;

class InputDevices {
 public:
  InputDevices() = default;
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;
  ~InputDevices();

  // Starts SDL's gamepad support; pads plugged in now or later then report. Without
  // it keyboard, mouse and touch still work. False (with `error`) when SDL refuses.
  bool OpenGamepads(std::string& error);

  void HandleSdlEvent(const SDL_Event& e, World& world, const ScreenInfo& screen);

  // Lets go of everything held (focus lost, the window hidden): nothing stays stuck.
  void ReleaseAll(World& world);

  size_t fingersDown() const { return fingers_.size(); }
  using PointerId = std::pair<int64_t, int64_t>;  // touch device, finger

 private:
  // Who holds a control: a key, a pad button or a pad trigger.
  struct HoldKey {
    int source;  // 0 key, 1 pad button, 2 pad trigger
    int64_t device;
    int code;
    bool operator<(const HoldKey& o) const {
      return std::tie(source, device, code) < std::tie(o.source, o.device, o.code);
    }
  };
  struct Hold {
    Control control;
    ObjectRef mirror;  // the on-screen button it presses, if any
  };
  struct Finger {
    ObjectRef target;
  };
  void StartHold(World& world, HoldKey key, Control c);
  void EndHold(World& world, HoldKey key);
  void RefreshControl(World& world, Control c);
  void PointerDown(World& world, const ScreenInfo& screen, PointerId id, Vec2 window);
  void PointerMove(World& world, const ScreenInfo& screen, PointerId id, Vec2 windowDelta);
  void PointerUp(World& world, const ScreenInfo& screen, PointerId id, Vec2 window);
  void PadAxis(World& world, int32_t pad, int axis, float value);  // pad: an SDL_JoystickID
  void UpdateSteerAxis(World& world);
  void UpdatePedalAxes(World& world);
  void Back(World& world);

  std::map<HoldKey, Hold> holds_;
  std::map<PointerId, Finger> fingers_;
  std::map<int32_t, float> sticks_;                    // by SDL_JoystickID
  std::map<std::pair<int32_t, int>, float> triggers_;  // by pad and axis, 0..1
  std::map<int32_t, _SDL_GameController*> pads_;
  bool startedGamepads_ = false;
  InputHolder holder_;  // keys and pads hold controls in this name
};

// The object a press at a point (screen pixels, origin bottom-left) goes to: the
// nearest control at or above the topmost element there; the element itself when no
// control holds it. Null when nothing is there or the control is not interactable.
Object* PointerTarget(const World& world, const ScreenInfo& screen, Vec2 point);

}  // namespace tolvan
