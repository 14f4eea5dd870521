// Rendered frames per second at 1280×720 on Mesa's software rasteriser, for the
// reference scene (about 2,000 lit, shadow-casting objects) at each quality level,
// next to a bare loop of unshadowed cubes for scale.
//
//   bench_render [--seconds S] [--objects N] [--screenshots DIR]
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/lib/reference_scene.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/render/internal/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"

using namespace tolvan;

namespace {

struct Result {
  double fps;
  RenderStats stats;
};

Result Measure(World& w, Renderer& r, GameWindow& win, double seconds) {
  ScreenInfo s = win.screen();
  // Warm-up: uploads, shader variants, target creation, the rasteriser's threads.
  auto w0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10 || std::chrono::steady_clock::now() - w0 < std::chrono::milliseconds(800); ++i) {
    w.Frame(1.0f / 60);
    r.Render(w, s);
    win.Swap();
  }
  glFinish();
  auto t0 = std::chrono::steady_clock::now();
  int frames = 0;
  double elapsed = 0;
  while (elapsed < seconds || frames < 10) {
    w.Frame(1.0f / 60);
    r.Render(w, s);
    win.Swap();
    ++frames;
    glFinish();
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return {frames / elapsed, r.stats()};
}

// The scale reference: a grid of plain cubes, one material, no shadows, no post.
void BuildBareCubes(World& w, int n) {
  Object& cam = w.CreateObject("Camera");
  cam.transform().localPosition = {0, 40, -110};
  cam.transform().localRotation = Quat::Euler(24, 0, 0);
  cam.AddComponent<Camera>().isMain = true;
  Object& sun = w.CreateObject("Sun");
  sun.transform().localRotation = Quat::Euler(50, -30, 0);
  sun.AddComponent<Light>().shadows = false;
  MeshBuilder b("cube");
  b.AddBox({0, 0.5f, 0}, {1, 1, 1});
  MeshRef cube = b.Build();
  auto mat = w.assets().GetMaterial("Cube");
  int side = 45;
  for (int i = 0; i < n; ++i) {
    Object& o = w.CreateObject("Cube");
    o.transform().localPosition = {static_cast<float>(i % side - side / 2) * 4.0f, 0,
                                   static_cast<float>(i / side - side / 2) * 4.0f};
    o.AddComponent<MeshRenderer>(cube, mat).castShadows = false;
  }
}

bool Shot(World& w, Renderer& r, GameWindow& win, const std::string& file) {
  std::vector<uint8_t> px;
  std::string err;
  ScreenInfo s = win.screen();
  r.Render(w, s);  // after a swap the back buffer's content is undefined: draw it again
  if (!r.ReadPixels(s, px) || !WritePng(file, s.width, s.height, px, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  int objects = 2000;
  std::string shots;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--objects") && i + 1 < argc)
      objects = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc)
      shots = argv[++i];
  }
  VirtualDisplay xvfb;
  std::string err;
  if (!xvfb.Start(1280, 720, err)) {
    std::fprintf(stderr, "bench_render: %s\n", err.c_str());
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_render: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 0;
  {
    GameWindow win;
    Renderer renderer;
    if (!win.Open("bench_render", 1280, 720, false, false, err) || !renderer.Init(win.es(), err)) {
      std::fprintf(stderr, "bench_render: %s\n", err.c_str());
      SDL_Quit();
      return 1;
    }
    SDL_GL_SetSwapInterval(0);
    std::printf("GL: %s on %s, %dx%d\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), win.screen().width, win.screen().height);
    {
      World w;
      BuildBareCubes(w, objects);
      w.device().SetQualityLevel(0);
      Result r = Measure(w, renderer, win, seconds);
      std::printf("\n%-34s %8.1f fps  (%d draw calls)\n", "bare loop: cubes, no shadows, Low", r.fps,
                  r.stats.drawCalls);
    }
    World w;
    ReferenceScene scene = BuildReferenceScene(w, objects);
    Object& fx = w.CreateObject("PostProcessing");
    fx.AddComponent<PostProcessEffects>();
    std::printf("\nreference scene: %d mesh objects, sun shadows, sky, fog\n", scene.meshObjects);
    std::printf("%-8s %6s %9s %6s %5s %8s %7s %8s %8s %10s %10s\n", "quality", "scale", "pixels", "shadow", "msaa",
                "drawdist", "post", "fps", "drawn", "casters", "triangles");
    for (bool post : {false, true}) {
      fx.SetActive(post);
      for (int q = 0; q < static_cast<int>(w.device().qualityLevels().size()); ++q) {
        w.device().SetQualityLevel(q);
        Result r = Measure(w, renderer, win, seconds);
        const QualityLevel& ql = w.device().currentQuality();
        std::printf("%-8s %6.2f %4dx%-4d %6d %5d %8.0f %7s %8.1f %8d %10d %10d\n", ql.name.c_str(), ql.renderScale,
                    r.stats.renderWidth, r.stats.renderHeight, r.stats.shadowMapSize, r.stats.msaaSamples,
                    ql.drawDistance, post ? "on" : "off", r.fps, r.stats.objectsDrawn, r.stats.shadowCasters,
                    r.stats.triangles);
        if (!shots.empty()) Shot(w, renderer, win, shots + "/reference_" + ql.name + (post ? "_post" : "") + ".png");
      }
    }
    // What each setting costs on its own, starting from the Low level.
    fx.SetActive(false);
    QualityLevel low = w.device().qualityLevels().front();
    struct Knob {
      const char* what;
      QualityLevel q;
    };
    std::vector<Knob> knobs{{"Low as is", low}};
    knobs.push_back({"render scale 1.0", low});
    knobs.back().q.renderScale = 1.0f;
    knobs.push_back({"shadow map 4096", low});
    knobs.back().q.shadowMapSize = 4096;
    knobs.push_back({"no shadows", low});
    knobs.back().q.shadowMapSize = 0;
    knobs.push_back({"msaa 4", low});
    knobs.back().q.msaaSamples = 4;
    knobs.push_back({"draw distance 800", low});
    knobs.back().q.drawDistance = 800;
    std::printf("\none setting changed from Low (post off):\n");
    for (const Knob& k : knobs) {
      renderer.OverrideQuality(&k.q);
      Result r = Measure(w, renderer, win, seconds);
      std::printf("  %-22s %8.1f fps\n", k.what, r.fps);
    }
    renderer.OverrideQuality(nullptr);
  }
  SDL_Quit();
  return rc;
}
