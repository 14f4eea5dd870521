#include "app/lib/windowed_runner.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "ads/promo_address.h"
#include "app/lib/busy_notice.h"
#include "app/lib/frame_rate.h"
#include "app/lib/game_setup.h"
#include "app/lib/log_file.h"
#include "app/lib/script.h"
#include "app/lib/script_control.h"
#include "app/lib/session.h"
#include "platform/audio/audio_out.h"
#include "platform/input/sdl/desktop.h"
#include "platform/input/sdl/input_devices.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace tolvan {

namespace {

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

// What the desktop puts round the game. Members end in reverse order: the world first,
// the window and its GL context last.
struct WindowedGame {
  GameWindow window;
  Renderer renderer;
  InputDevices input;
  AudioOut audio;
  Game game;
  FrameRateMeter meter;
  bool showFps = false;
  bool shaderReported = false;
  bool quit = false;
  bool audioTried = false;

  World& world() { return *game.world; }

  // Finding a sound device can take a tenth of a second (a sound server that is not
  // there is waited for): done once the first picture is up, not before it.
  void OpenAudioOnce() {
    if (audioTried) return;
    audioTried = true;
    if (std::string error; !audio.Open(error)) std::cerr << "tolvan: no sound: " << error << "\n";
  }

  void Pump() {
    if (!PumpDesktopEvents(
            world(), input, window.screen(), [this] { window.ToggleFullscreen(); }, [this] { showFps = !showFps; }))
      quit = true;
    window.KeepLandscape();
  }

  void Draw() {
    renderer.SetOverlay(showFps ? meter.Readout() : std::string());
    renderer.Render(world(), window.screen());
    window.Swap();
    Scene* active = world().scenes().GetActiveScene();
    meter.Frame(FrameRateMeter::Clock::now(), active ? active->name : std::string(),
                world().device().currentQuality().name);
    renderer.MeasuredFrame(meter.lastFrameMs());
    if (std::string v = meter.TakeVerdict(); !v.empty()) world().log().Write(v);
    if (!shaderReported)
      if (std::string e = renderer.shaderError(); !e.empty()) {
        world().log().Error("render: " + e + " (what it draws is left out)");
        shaderReported = true;
      }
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

void ShareHeapsWithRasteriser() { mallopt(M_ARENA_MAX, 2); }

int RunWindowed(const AppOptions& options) {
  if (!HasDisplay()) return NoDisplay("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
  ShareHeapsWithRasteriser();

  // Read and check the script, and make the control socket, before anything starts, so
  // a bad script or a path in use changes nothing.
  std::unique_ptr<CommandSource> commands;
  if (std::string error; !OpenCommands(options, commands, error)) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }

  DesktopSession desktop;
  if (std::string error; !desktop.Start(error)) return NoDisplay(error);
  // The session (world, renderer, window) ends before the desktop does.
  int status = [&]() -> int {
    int status = 0;
    WindowedGame s;
    std::string error;
    if (!s.window.Open("Tolvan Racer", options.width, options.height, options.fullscreen, false, error))
      return NoDisplay(error);
    if (!s.renderer.Init(s.window.es(), error)) {
      std::cerr << "tolvan: " << error << "\n";
      return 2;
    }
    s.renderer.SetBudgetScale(!options.fixedScale);
    if (!s.renderer.textError().empty()) std::cerr << "tolvan: " << s.renderer.textError() << "\n";
    s.game = MakeGame(options, error, [&s] { ShowBusyNotice(s.renderer, s.window); });
    if (!s.game.world) {
      std::cerr << "tolvan: " << error << "\n";
      return 2;
    }
    World& w = s.world();
    s.showFps = options.showFps;
    RouteLog(w, options.dataDir, options.verbose);
    if (!w.device().openURLHandler)
      w.device().openURLHandler = [&w](const std::string& url) {
        if (std::string why; !OpenWebAddress(url, why, StoreScheme(w.device().settings)))
          w.log().Write("OpenURL: " + why);
      };
    if (!s.input.OpenGamepads(error)) std::cerr << "tolvan: no gamepads: " << error << "\n";

    Session::Platform platform;
    platform.poll = [&s] {
      s.Pump();
      return !s.quit;
    };
    platform.afterFrame = [&s, &w] { s.audio.Update(w); };
    platform.present = [&s] {
      s.Draw();
      s.OpenAudioOnce();
    };
    platform.screenshot = [&s](const std::string& file, std::string& err) { return s.Screenshot(file, err); };
    platform.fps = [&s] { return s.meter.fps(); };
    Session session(w, std::move(platform));
    // The window keeps drawing while a control channel is quiet; the game runs on meanwhile.
    session.SetCommands(commands.get(), /*waitForCommands=*/false);
    // A script runs as fast as frames can be drawn, every frame drawn; the game itself
    // and a control channel go at the display's pace.
    s.window.SetVsync(options.scriptFile.empty());
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    Session::Status st = Session::Status::Running;
    while (st == Session::Status::Running) {
      const auto now = Clock::now();
      st = session.Tick(std::chrono::duration<double>(now - last).count());
      last = now;
      if (session.stepsLastTick() == 0) SleepMilliseconds(1);
    }
    if (st == Session::Status::Closed && commands) {
      std::cerr << "tolvan: window closed; " << (options.scriptFile.empty() ? "control" : "script") << " stopped\n";
      status = 1;
    } else {
      status = session.ReportEnd(st, options.scriptFile, std::cerr);
    }
    if (commands && ReportFailedWrites(w, std::cerr)) status = 1;
    s.input.ReleaseAll(w);
    s.audio.Close();
    return status;
  }();
  return status;
}

}  // namespace tolvan
