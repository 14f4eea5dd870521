#pragma once
// Presses of on-screen controls, whatever makes them: a finger, the mouse, a key that
// presses the matching on-screen button, or the automation script. They all go
// through here, so a control behaves the same however it is pressed.
//
// A control may be held by several at once (a thumb and a key on the same pedal): the
// first press sends OnPointerDown, the last release OnPointerUp and then, when the
// pointer was lifted over the control, OnPointerClick.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

class World;
class Object;

enum class PointerHook { Down, Up, Click, Drag };
// Sends one pointer hook to every active, enabled component of an object.
void SendPointer(Object& target, PointerHook hook, Vec2 delta = {});

class Pointers {
 public:
  void Press(Object& target);
  void Release(Object* target, bool click);
  // A press and a release over the control: down, up, click.
  void Tap(Object& target);
  // Motion of a held pointer as a fraction of the control's width and height (x right, y up).
  void Drag(Object& target, Vec2 delta);
  // How many pointers hold the control now.
  int holders(const Object& target) const;

 private:
  struct Held {
    ObjectRef target;
    int holders;
  };
  std::vector<Held> held_;
};

// Whether a finger could press the object now: active, not being destroyed, with an
// active, enabled and interactable control (Selectable) on it.
bool IsPressable(const Object& o);
// The pressable control whose object bears `name`; null when there is none.
Object* FindActiveControl(const World& world, const std::string& name);

// Marks the control that Esc, a phone's back key and a gamepad's Start press (the
// pause button in a run, a screen's back button). Of several that could be pressed,
// the highest `priority` wins, then the one made last.
class BackKeyControl : public Component {
 public:
  int priority = 0;
};
// The control the back key presses now; null when none is active and interactable.
Object* FindBackControl(const World& world);

}  // namespace tolvan
