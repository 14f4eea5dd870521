#include "app/lib/windowed_runner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/lib/game_setup.h"
#include "app/lib/script.h"
#include "platform/audio/audio_out.h"
#include "platform/input/input_devices.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace tolvan {

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxStepsPerFrame = 5;  // after a stall the game slows down rather than racing to catch up

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int NoDisplay(const std::string& why) {
  std::cerr << "tolvan: cannot open a window: " << why << "\n"
            << "tolvan: to run without a screen use --headless (for example: tolvan --headless --script FILE)\n";
  return 2;
}

// Only web addresses leave the game: a remote document must not open files or other handlers.
bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

// Members end in reverse order: the world first, the window and its GL context last.
struct Session {
  GameWindow window;
  Renderer renderer;
  InputDevices input;
  AudioOut audio;
  Game game;
  bool quit = false;

  World& world() { return *game.world; }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        quit = true;
        continue;
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat &&
          (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
        window.ToggleFullscreen();
        continue;
      }
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN))
        input.ReleaseAll(world());
      input.HandleSdlEvent(e, world(), window.screen());
    }
  }

  void Draw() {
    renderer.Render(world(), window.screen());
    window.Swap();
  }

  bool Screenshot(const std::string& file, std::string& error) {
    ScreenInfo s = window.screen();
    renderer.Render(world(), s);  // the back buffer is undefined after a swap: draw the frame again
    std::vector<uint8_t> px;
    if (!renderer.ReadPixels(s, px)) {
      error = "screenshot: cannot read the frame";
      return false;
    }
    return WritePng(file, s.width, s.height, px, error);
  }
};

}  // namespace

int RunWindowed(const AppOptions& options) {
  if (!HasDisplay()) return NoDisplay("no display (DISPLAY and WAYLAND_DISPLAY are not set)");

  // Read and check the script before anything starts, so a bad script changes nothing.
  std::vector<ScriptCommand> script;
  if (std::string error; !options.scriptFile.empty() && !LoadScriptFile(options.scriptFile, script, error)) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(SDL_GetError());
  // The session (world, renderer, window) ends before SDL does.
  int status = [&]() -> int {
    int status = 0;
    Session s;
    std::string error;
    if (!s.window.Open("Tolvan Racer", options.width, options.height, options.fullscreen, false, error))
      return NoDisplay(error);
    if (!s.renderer.Init(s.window.es(), error)) {
      std::cerr << "tolvan: " << error << "\n";
      return 2;
    }
    if (!s.renderer.textError().empty()) std::cerr << "tolvan: " << s.renderer.textError() << "\n";
    s.game = MakeGame(options, error);
    if (!s.game.world) {
      std::cerr << "tolvan: " << error << "\n";
      return 2;
    }
    World& w = s.world();
    w.log().SetSink([](const std::string& line) { std::cerr << line << "\n"; });
    if (!w.device().openURLHandler)
      w.device().openURLHandler = [&w](const std::string& url) {
        if (!IsWebAddress(url)) {
          w.log().Write("OpenURL: not a web address, not opened: " + url);
          return;
        }
        if (SDL_OpenURL(url.c_str()) != 0) w.log().Write(std::string("OpenURL: ") + SDL_GetError());
      };
    if (!s.input.OpenGamepads(error)) std::cerr << "tolvan: no gamepads: " << error << "\n";
    if (!s.audio.Open(error)) std::cerr << "tolvan: no sound: " << error << "\n";

    if (!script.empty()) {
      // Scripts run as fast as frames can be drawn, every frame drawn.
      SDL_GL_SetSwapInterval(0);
      ScriptRunner::Hooks hooks;
      hooks.frame = [&s, &w] {
        s.Pump();
        if (s.quit) {
          std::cerr << "tolvan: window closed; script stopped\n";
          std::exit(1);
        }
        w.Frame(kStep);
        s.audio.Update(w);
        s.Draw();
      };
      hooks.screenshot = [&s](const std::string& file, std::string& err) { return s.Screenshot(file, err); };
      ScriptRunner runner(w, hooks, std::cout);
      if (!runner.RunAll(script, error)) {
        std::cerr << "tolvan: " << options.scriptFile << ": " << error << "\n";
        status = 1;
      }
    } else {
      SDL_GL_SetSwapInterval(1);
      using Clock = std::chrono::steady_clock;
      auto last = Clock::now();
      double pending = 0;
      while (!s.quit && !w.device().quitRequested()) {
        s.Pump();
        auto now = Clock::now();
        pending += std::chrono::duration<double>(now - last).count();
        last = now;
        // Fixed 60 Hz logic, as many steps as real time asks for, then one picture.
        int steps = 0;
        while (pending >= kStep && steps < kMaxStepsPerFrame) {
          w.Frame(kStep);
          pending -= kStep;
          ++steps;
        }
        if (steps == kMaxStepsPerFrame) pending = 0;
        s.audio.Update(w);
        s.Draw();
        if (steps == 0) SDL_Delay(1);
      }
    }
    s.input.ReleaseAll(w);
    s.audio.Close();
    return status;
  }();
  SDL_Quit();
  return status;
}

}  // namespace tolvan
