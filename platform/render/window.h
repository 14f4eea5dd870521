#pragma once
// The game window and its GL context: OpenGL ES 3.0 when the system offers it,
// desktop GL 3.3 core otherwise.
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
  bool Open(const std::string& title, int width, int height, bool fullscreen, bool hidden, std::string& error);
  void Close();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Drawable size in pixels.
  ScreenInfo screen() const;
  void Swap();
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
