#pragma once
// The desktop around the windowed game: starting and ending the window system, the
// event queue (quit, fullscreen keys, focus loss, and everything else to the input
// devices), opening web addresses, and short sleeps.
#include <functional>
#include <string>

#include "platform/input/sdl/input_devices.h"
#include "platform/runtime/ui_layout.h"

namespace tolvan {

// Video and events for the windowed game; both end with this object.
class DesktopSession {
 public:
  DesktopSession() = default;
  DesktopSession(const DesktopSession&) = delete;
  ~DesktopSession();
  bool Start(std::string& error);

 private:
  bool started_ = false;
};

// Drains the event queue. False when the player asked to quit (closed the window).
// F11 or Alt+Enter call `toggleFullscreen`, F3 `toggleFps`; losing focus lets go of
// every control.
bool PumpDesktopEvents(World& world, InputDevices& input, const ScreenInfo& screen,
                       const std::function<void()>& toggleFullscreen, const std::function<void()>& toggleFps = {});

// Opens an http or https address, or one of the store app's `storeScheme` (none when
// empty), with the desktop's handler, as one argument and without a shell; anything else
// is refused, since addresses can come from remote documents.
bool OpenWebAddress(const std::string& url, std::string& error, const std::string& storeScheme = "");

void SleepMilliseconds(int ms);

}  // namespace tolvan
