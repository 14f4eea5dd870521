#pragma once
// A world with a screen-space canvas the size of the screen (one pixel per reference
// pixel) and helpers to place controls on it and make SDL events in memory.
#include <SDL.h>

#include <string>

#include "platform/input/sdl/input_devices.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class InputFixture {
 protected:
  InputFixture() {
    canvas = &w.CreateObject("Canvas");
    auto& c = canvas->AddComponent<Canvas>();
    c.referenceResolution = {float(screen.width), float(screen.height)};
  }

  // A control whose rectangle spans x..x+width, y..y+height in screen pixels, y up.
  template <class T>
  T& Place(const std::string& name, float x, float y, float width = 200, float height = 200, Object* parent = nullptr) {
    Object& o = w.CreateObject(name, parent ? parent : canvas);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {width, height};
    o.AddComponent<Image>();
    return o.AddComponent<T>();
  }

  void Send(const SDL_Event& e) { devices.HandleSdlEvent(e, w, screen); }

  static SDL_Event Key(bool down, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    return e;
  }
  // Touch at a point in screen pixels, y up (as the rectangles are placed).
  SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, float dx = 0, float dy = 0) const {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / screen.width;
    e.tfinger.y = (screen.height - y) / screen.height;
    e.tfinger.dx = dx / screen.width;
    e.tfinger.dy = -dy / screen.height;
    return e;
  }
  SDL_Event Mouse(Uint32 type, float x, float y, Uint32 which = 0) const {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x);
    e.button.y = int(screen.height - y);
    return e;
  }
  static SDL_Event PadButton(bool down, SDL_JoystickID pad, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
  }
  static SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
  }

  bool Held(Control c) { return w.input().Held(c); }

  World w;
  ScreenInfo screen{1920, 1080};
  InputDevices devices;
  Object* canvas = nullptr;
};

}  // namespace tolvan
