/*
 * Starts and ends SDL for the windowed game, drains its event queue and opens links. Events that
 * the pump does not use up itself go on to InputDevices, which turns them into controls and
 * presses.
 */
#include "platform/input/sdl/desktop.h"

#include <SDL2/SDL.h>

namespace tolvan {

DesktopSession::~DesktopSession() {
  // SDL_Quit ends every subsystem at once, so it runs only for a session that did start.
  if (started_) SDL_Quit();
}

bool DesktopSession::Start(std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

bool PumpDesktopEvents(World& world, InputDevices& input, const ScreenInfo& screen,
                       const std::function<void()>& toggleFullscreen, const std::function<void()>& toggleFps) {
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Draining goes on after a quit request, so events queued behind it are still handled.
    if (e.type == SDL_QUIT) {
      keepGoing = false;
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
      if (toggleFullscreen) toggleFullscreen();
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) {
      if (toggleFps) toggleFps();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN))
      input.ReleaseAll(world);
    input.HandleSdlEvent(e, world, screen);
  }
  return keepGoing;
}

bool OpenWebAddress(const std::string& url, std::string& error, const std::string& storeScheme) {
  // Something must follow the colon: with the scheme "shop", "shop:x" passes and a bare "shop:"
  // does not.
  const bool store = !storeScheme.empty() && url.size() > storeScheme.size() + 1 &&
                     url.compare(0, storeScheme.size() + 1, storeScheme + ":") == 0;
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && !store) {
    error = "not a web address, not opened: " + url;
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void SleepMilliseconds(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

}  // namespace tolvan
