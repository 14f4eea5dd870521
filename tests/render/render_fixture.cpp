#include "tests/render/render_fixture.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/render/virtual_display.h"

namespace tolvan::testing {

namespace {

struct State {
  bool tried = false;
  bool ok = false;
  std::string why;
  VirtualDisplay xvfb;
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Renderer> renderer;
  int saved = 0;
};

State& S() {
  static State s;
  return s;
}

class Teardown : public ::testing::Environment {
 public:
  void TearDown() override {
    State& s = S();
    s.renderer.reset();
    s.window.reset();
    // No SDL_Quit: it unloads the GL driver, and what the driver keeps to itself would
    // then show to the leak checker as leaks of an unknown module, beyond suppressing.
    s.xvfb.Stop();
  }
};
const auto* kTeardown = ::testing::AddGlobalTestEnvironment(new Teardown);

}  // namespace

bool RenderEnv::Available(std::string* why) {
  State& s = S();
  if (!s.tried) {
    s.tried = true;
    // Always a private display: the tests must not depend on (or draw onto) a desktop.
    if (!s.xvfb.Start(1280, 720, s.why)) {
      s.why = "render tests need Xvfb: " + s.why;
    } else if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      s.why = std::string("SDL video did not start: ") + SDL_GetError();
    } else {
      s.window = std::make_unique<GameWindow>();
      s.renderer = std::make_unique<Renderer>();
      std::string err;
      if (!s.window->Open("render tests", 640, 360, false, false, err) || !s.renderer->Init(s.window->es(), err)) {
        s.why = err;
      } else {
        SDL_GL_SetSwapInterval(0);
        s.ok = true;
      }
    }
  }
  if (why) *why = s.why;
  return s.ok;
}

Renderer& RenderEnv::renderer() { return *S().renderer; }
GameWindow& RenderEnv::window() { return *S().window; }

void RenderEnv::Resize(int width, int height) {
  SDL_SetWindowSize(S().window->handle(), width, height);
  // The X server applies the size asynchronously; pump until the drawable follows.
  for (int i = 0; i < 100; ++i) {
    SDL_PumpEvents();
    ScreenInfo s = S().window->screen();
    if (s.width == width && s.height == height) break;
    SDL_Delay(10);
  }
  // The GL drawable follows the window at the next swaps.
  for (int i = 0; i < 2; ++i) S().window->Swap();
}

Shot RenderEnv::Draw(World& w, int frames) {
  for (int i = 0; i < frames; ++i) w.Frame(1.0f / 60);
  Shot shot;
  ScreenInfo s = S().window->screen();
  S().renderer->Render(w, s);
  S().renderer->ReadPixels(s, shot.rgba);
  shot.width = s.width;
  shot.height = s.height;
  S().window->Swap();
  // TOLVAN_RENDER_SHOTS=1 keeps every frame the tests look at, to look at them too.
  if (std::getenv("TOLVAN_RENDER_SHOTS")) shot.Save("frame" + std::to_string(++S().saved));
  return shot;
}

double Shot::Difference(const Shot& o) const {
  if (o.rgba.size() != rgba.size() || rgba.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < rgba.size(); ++i)
    if (i % 4 != 3) sum += std::abs(static_cast<int>(rgba[i]) - static_cast<int>(o.rgba[i]));
  return sum / (static_cast<double>(rgba.size()) * 0.75);
}

void Shot::Save(const std::string& name) const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = std::filesystem::temp_directory_path() / "tolvan_render_tests";
  std::filesystem::create_directories(dir);
  std::string file =
      dir + "/" + (info ? std::string(info->test_suite_name()) + "." + info->name() + "." : "") + name + ".png";
  std::string err;
  if (!WritePng(file, width, height, rgba, err)) ADD_FAILURE() << err;
}

}  // namespace tolvan::testing

// Allocations the system libraries keep for the whole process (D-Bus, Mesa, X11)
// are not ours; the leak checker of sanitizer builds leaves them out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libLLVM\n"
         "leak:libX11.so\nleak:libSDL2\nleak:libgallium\nleak:libglapi.so\n";
}
