/*
 * Turns SDL events into held controls, pointer presses and analogue axes. HandleSdlEvent sorts
 * them: keys, pad buttons and far-pressed triggers go through StartHold and EndHold, which also
 * work the matching on-screen button, while mouse and fingers go through PointerDown, PointerMove
 * and PointerUp. Stick and trigger values are kept per pad and folded into one steering, one
 * throttle and one brake value. The maps of holds and fingers remember what each press began on,
 * so a release, an unplugged pad or ReleaseAll lets go of that same thing.
 */
#include "platform/input/sdl/input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/on_screen_button.h"
#include "platform/input/sdl/bindings.h"
#include "platform/input/view_key_control.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// The source is part of the key of a hold, so a scancode and a pad button with the same number
// stay separate holds.
constexpr int kKeySource = 0, kPadButtonSource = 1, kPadTriggerSource = 2;
// The mouse is the finger of a touch device of its own.
constexpr InputDevices::PointerId kMousePointer{SDL_MOUSE_TOUCHID, 0};

// The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
float AxisValue(int16_t raw) { return std::clamp(raw / 32767.0f, -1.0f, 1.0f); }

void TapViewControl(World& world) {
  if (Object* target = FindViewControl(world)) world.pointers().Tap(*target);
}

}  // namespace

// Walks up from the topmost element, and the first enabled Selectable decides. If that one is not
// interactable the press is swallowed, not passed on to a control further up.
Object* PointerTarget(const World& world, const ScreenInfo& screen, Vec2 point) {
  Object* hit = PickElement(world, screen, point);
  for (Object* o = hit; o; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s->interactable ? o : nullptr;
  return hit;
}

InputDevices::~InputDevices() {
  // After SDL_Quit the pads are already closed and their handles dangle.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // Pads must be closed while the subsystem still runs, so this comes before quitting it.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (startedGamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool InputDevices::OpenGamepads(std::string& error) {
  // When the subsystem was already running, startedGamepads_ stays false and the destructor leaves
  // it running.
  if (startedGamepads_ || SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no gamepad support: ") + SDL_GetError();
    return false;
  }
  startedGamepads_ = true;
  return true;
}

void InputDevices::HandleSdlEvent(const SDL_Event& e, World& world, const ScreenInfo& screen) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      const HoldKey key{kKeySource, 0, static_cast<int>(sc)};
      if (e.key.repeat) return;  // still the one hold (a hidden button under it cannot end it)
      if (IsBackKey(sc)) return Back(world);
      if (IsViewKey(sc)) return TapViewControl(world);
      if (Control c = ControlForKey(sc); c != Control::Count) StartHold(world, key, c);
      return;
    }
    case SDL_KEYUP:
      return EndHold(world, {kKeySource, 0, static_cast<int>(e.key.keysym.scancode)});

    case SDL_MOUSEBUTTONDOWN:
      // Touches reach us as finger events; SDL's mouse copies of them are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      return PointerDown(world, screen, kMousePointer, {float(e.button.x), float(e.button.y)});
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      return PointerMove(world, screen, kMousePointer, {float(e.motion.xrel), float(e.motion.yrel)});
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      return PointerUp(world, screen, kMousePointer, {float(e.button.x), float(e.button.y)});

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's touch copies of the mouse
      const PointerId id{e.tfinger.touchId, e.tfinger.fingerId};
      // Finger positions come as fractions of the window.
      const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
      if (e.type == SDL_FINGERMOTION) return PointerMove(world, screen, id, {e.tfinger.dx * w, e.tfinger.dy * h});
      const Vec2 at{e.tfinger.x * w, e.tfinger.y * h};
      return e.type == SDL_FINGERDOWN ? PointerDown(world, screen, id, at) : PointerUp(world, screen, id, at);
    }

    // On arrival `which` is a device index, but removal, button and axis events carry the instance
    // ID, so pads_ is keyed by the latter.
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      world.input().gamepadConnected = !pads_.empty();
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = e.cdevice.which;
      for (auto it = holds_.begin(); it != holds_.end();) {
        // EndHold erases the entry, which invalidates `it`, so the next position is taken first.
        auto next = std::next(it);
        if (it->first.source != kKeySource && it->first.device == id) EndHold(world, it->first);
        it = next;
      }
      // An unplugged pad sends no centring motion; without this its last stick and trigger values
      // would go on steering and driving.
      sticks_.erase(id);
      UpdateSteerAxis(world);
      std::erase_if(triggers_, [id](const auto& t) { return t.first.first == id; });
      UpdatePedalAxes(world);
      if (auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      world.input().gamepadConnected = !pads_.empty();
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (IsBackPadButton(e.cbutton.button)) return Back(world);
      if (IsViewPadButton(e.cbutton.button)) return TapViewControl(world);
      if (Control c = ControlForPadButton(e.cbutton.button); c != Control::Count)
        StartHold(world, {kPadButtonSource, e.cbutton.which, e.cbutton.button}, c);
      return;
    case SDL_CONTROLLERBUTTONUP:
      return EndHold(world, {kPadButtonSource, e.cbutton.which, e.cbutton.button});
    case SDL_CONTROLLERAXISMOTION:
      return PadAxis(world, e.caxis.which, e.caxis.axis, AxisValue(e.caxis.value));

    case SDL_APP_WILLENTERBACKGROUND:
      return ReleaseAll(world);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) ReleaseAll(world);
      return;
    default:
      return;
  }
}

// The on-screen button is looked up once and stored, so the release reaches the button that was
// pressed even if another one stands for the control by then. The hold is recorded before
// RefreshControl, which reads holds_.
void InputDevices::StartHold(World& world, HoldKey key, Control c) {
  if (holds_.count(key)) return;
  Object* mirror = OnScreenButtonFor(world, c);
  holds_[key] = {c, mirror};
  if (mirror) world.pointers().Press(*mirror);
  RefreshControl(world, c);
}

// The key is taken by value because callers pass a reference into the very entry erased here.
// Erasing comes before RefreshControl, or the ended hold would still count.
void InputDevices::EndHold(World& world, HoldKey key) {
  auto it = holds_.find(key);
  if (it == holds_.end()) return;
  const Hold hold = it->second;
  holds_.erase(it);
  world.pointers().Release(hold.mirror.get(), false);
  RefreshControl(world, hold.control);
}

// All keys and pads share one holder, so the state is worked out from every remaining hold: with W
// and Up both down, letting go of W keeps the gas on.
void InputDevices::RefreshControl(World& world, Control c) {
  bool on = false;
  for (const auto& [key, hold] : holds_) on = on || hold.control == c;
  world.input().Hold(c, holder_, on);
}

void InputDevices::PointerDown(World& world, const ScreenInfo& screen, PointerId id, Vec2 window) {
  if (fingers_.count(id)) return;
  Object* target = PointerTarget(world, screen, ScreenPointFromWindow(window, screen));
  // A finger that lands on nothing is recorded too, with a null target; sliding onto a control
  // later does not press it.
  fingers_[id] = {target};
  if (target) world.pointers().Press(*target);
}

void InputDevices::PointerMove(World& world, const ScreenInfo& screen, PointerId id, Vec2 windowDelta) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  Object* target = it->second.target.get();
  if (!target) return;
  // The motion is scaled by the control's size: 30 pixels right and 30 down on a 200 by 100
  // control give 0.15 and -0.3. An empty rectangle would divide by zero.
  const UiRect r = ScreenRect(*target, screen);
  if (r.w <= 0 || r.h <= 0) return;
  // Window y runs down, the rectangles' y up.
  world.pointers().Drag(*target, {windowDelta.x / r.w, -windowDelta.y / r.h});
}

void InputDevices::PointerUp(World& world, const ScreenInfo& screen, PointerId id, Vec2 window) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  Object* target = it->second.target.get();
  fingers_.erase(it);
  if (!target) return;
  // The lift counts as over the control only if a fresh press at that point would go to the same
  // object, so something now covering it prevents the click.
  const bool over = PointerTarget(world, screen, ScreenPointFromWindow(window, screen)) == target;
  world.pointers().Release(target, over);
}

void InputDevices::PadAxis(World& world, int32_t pad, int axis, float value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    const float mag = std::fabs(value);
    // Travel past the dead zone is stretched back to the full range, so steering starts from 0
    // without a jump: 0.575 gives 0.425 / 0.85 = 0.5, and -0.575 gives -0.5.
    sticks_[pad] = mag < kStickDeadZone ? 0.0f : std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), value);
    return UpdateSteerAxis(world);
  }
  if (axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT && axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT) return;
  triggers_[{pad, axis}] = value < kTriggerDeadZone ? 0.0f : (value - kTriggerDeadZone) / (1 - kTriggerDeadZone);
  UpdatePedalAxes(world);
  const HoldKey key{kPadTriggerSource, pad, axis};
  // These thresholds compare the raw value, not the rescaled one: 0.96 starts the hold, falling to
  // 0.90 keeps it and 0.84 ends it.
  const bool held = holds_.count(key) != 0;
  if (!held && value >= kTriggerPress)
    StartHold(world, key, axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? Control::Gas : Control::Brake);
  else if (held && value < kTriggerRelease)
    EndHold(world, key);
}

// Sticks of several pads add up: opposite ones cancel, and 0.8 with 0.6 is capped at 1.
void InputDevices::UpdateSteerAxis(World& world) {
  float sum = 0;
  for (const auto& [pad, v] : sticks_) sum += v;
  world.input().steerAxis = std::clamp(sum, -1.0f, 1.0f);
}

void InputDevices::UpdatePedalAxes(World& world) {
  float gas = 0, brake = 0;
  for (const auto& [key, v] : triggers_) {
    float& pedal = key.second == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? gas : brake;
    pedal = std::max(pedal, v);  // with two pads, the further pressed
  }
  world.input().throttleAxis = std::clamp(gas, 0.0f, 1.0f);
  world.input().brakeAxis = std::clamp(brake, 0.0f, 1.0f);
}

void InputDevices::Back(World& world) {
  if (Object* target = FindBackControl(world)) world.pointers().Tap(*target);
}

void InputDevices::ReleaseAll(World& world) {
  while (!holds_.empty()) EndHold(world, holds_.begin()->first);
  std::vector<PointerId> ids;
  // The ids are copied first because the loop below erases from fingers_, and each target is read
  // before its entry goes.
  for (const auto& [id, f] : fingers_) ids.push_back(id);
  for (const auto& id : ids) {
    Object* target = fingers_[id].target.get();
    fingers_.erase(id);
    world.pointers().Release(target, false);
  }
  // A stick or trigger still deflected reads as 0 until its next motion event.
  sticks_.clear();
  UpdateSteerAxis(world);
  triggers_.clear();
  UpdatePedalAxes(world);
}

}  // namespace tolvan
