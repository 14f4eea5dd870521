#pragma once
// The game window and its GL context: OpenGL ES 3.0 when the system offers it,
// desktop GL 3.3 core otherwise. The game is landscape only, as phone drift games are:
// a window asked for or dragged into portrait is turned on its side.
#include <string>

#include "platform/runtime/ui_layout.h"

struct SDL_Window;

namespace tolvan {

class GameWindow {
 public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  ~GameWindow();
  // Needs SDL's video initialised. `hidden` keeps the window off screen (tests, benches).
  // A portrait size (taller than wide) opens as the same size turned landscape.
  bool Open(const std::string& title, int width, int height, bool fullscreen, bool hidden, std::string& error);
  void Close();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Drawable size in pixels.
  ScreenInfo screen() const;
  void Swap();
  // Turns a window that became portrait (resized by the player or the desktop) back to
  // landscape; true when it did. Fullscreen follows the display and is left alone.
  bool KeepLandscape();
  // Wait for the display's refresh on each swap (on), or draw as fast as possible (off).
  void SetVsync(bool on);
  bool es() const { return es_; }
  SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = true;
  bool fullscreen_ = false;
};

}  // namespace tolvan
