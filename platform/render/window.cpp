/*
 * Owns one SDL window and its OpenGL context, kept in landscape shape. Open tries the context
 * kinds in turn and leaves window_ and context_ both set or both null. The other calls test
 * window_ first, so they do nothing before Open or after Close. Swap presents what was drawn, once
 * per frame.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>

#include <utility>

namespace tolvan {

GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const std::string& title, int width, int height, bool fullscreen, bool hidden,
                      std::string& error) {
  Close();
  // A request for 720x1280 opens as 1280x720.
  if (height > width) std::swap(width, height);
  // Phones keep the game sideways whichever way they are held.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // Drawable and window sizes stay equal, so pointer positions and UI rectangles agree.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // ES 3.0 first: what phones and browsers run; then desktop GL 3.3 core.
  struct Attempt {
    int profile, major, minor;
    bool es;
  } attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}, {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}};
  std::string why;
  for (const Attempt& a : attempts) {
    // SDL reads these attributes when it creates the window, so they are set before it, and each
    // attempt starts from the defaults with a new window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
      why = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      es_ = a.es;
      fullscreen_ = fullscreen;
      SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
      return true;
    }
    // The text is saved before the window is destroyed, as later SDL calls may replace it; the
    // final error carries the last attempt's reason.
    why = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  error = "window: no OpenGL ES 3.0 or GL 3.3 context: " + why;
  return false;
}

void GameWindow::Close() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

void GameWindow::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

ScreenInfo GameWindow::screen() const {
  ScreenInfo s;
  // Measured in pixels, as the GL viewport needs; without a window the defaults of ScreenInfo are
  // returned.
  if (window_) SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

bool GameWindow::KeepLandscape() {
  if (!window_ || fullscreen_) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Square counts as landscape. A window dragged to 600x900 becomes 900x600, and true tells the
  // caller that a resize was requested.
  if (h <= w) return false;
  SDL_SetWindowSize(window_, h, w);
  return true;
}

void GameWindow::SetVsync(bool on) {
  // The swap interval belongs to the current context, so this has to follow a successful Open.
  if (window_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GameWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace tolvan
