// The game's own frame rate: the drift track with the autopilot driving, at 1280×720
// on Mesa's software rasteriser, at each quality level, with the time of each pass;
// the bare reference renderer (bench_peer_cubes) is run before and after in the same
// run, so the ratio holds while the shared machine's speed drifts.
//
//   bench_render [--seconds S] [--screenshots DIR] [--no-peer] [--knobs] [--quality N] [--reference] [--effects]
//                [--city]
//
// --city drives the city's free ride instead, among its traffic and pedestrians.
//
// --effects drives with the post-processing switched on, as the garage's toggle does (a
// new profile has it off).
//
// --reference adds the built-in reference scene (about 2,000 lit, shadow-casting
// objects) at each level: a fixed load that does not change when the game's content does.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/game_setup.h"
#include "app/lib/script.h"
#include "bench/lib/reference_scene.h"
#include "platform/render/internal/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "profile/post_processor_shared.h"

using namespace tolvan;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60;
constexpr int kPasses = static_cast<int>(RenderPass::Count);

struct Result {
  double fps = 0;
  double cpuMs = 0;  // processor time of all the process's threads per frame: steadier than fps on a busy machine
  RenderStats stats;
  float passMs[kPasses] = {};
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The process's resident peak so far, in MB: read after the load and after each level,
// it tells what the map costs from what a quality level adds.
double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024 / 1e6;
}

// Resident now, in MB: beside the peak it tells the load's passing buffers from what stays.
double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
  };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void Frame(World& w, Renderer& r, GameWindow& win) {
  w.Frame(kStep);
  r.Render(w, win.screen());
  win.Swap();
}

// Warm-up lasts until the frame time settles (uploads, shader compiles and the
// rasteriser's threads make the first frames of a level slow): the median of the
// last 15 frames within 4% of the 15 before, after at least a second.
void WarmUp(World& w, Renderer& r, GameWindow& win) {
  std::vector<double> times;
  auto start = Clock::now();
  auto median = [&](size_t from) {
    std::vector<double> v(times.begin() + static_cast<long>(from), times.begin() + static_cast<long>(from + 15));
    std::nth_element(v.begin(), v.begin() + 7, v.end());
    return v[7];
  };
  while (Ms(start, Clock::now()) < 8000) {
    auto t = Clock::now();
    Frame(w, r, win);
    glFinish();
    times.push_back(Ms(t, Clock::now()));
    if (Ms(start, Clock::now()) < 1000 || times.size() < 30) continue;
    double a = median(times.size() - 30), b = median(times.size() - 15);
    if (std::abs(a - b) <= 0.04 * a) return;
  }
}

Result Measure(World& w, Renderer& r, GameWindow& win, double seconds) {
  WarmUp(w, r, win);
  Result res;
  double cpu0 = CpuMs();
  auto t0 = Clock::now();
  int frames = 0;
  double elapsed = 0;
  while (elapsed < seconds || frames < 10) {
    Frame(w, r, win);
    ++frames;
    if (frames % 8 == 0) glFinish();
    elapsed = Ms(t0, Clock::now()) / 1000;
  }
  glFinish();
  res.fps = frames / (Ms(t0, Clock::now()) / 1000);
  res.cpuMs = (CpuMs() - cpu0) / frames;
  res.stats = r.stats();
  // The breakdown comes from separate frames: timing each pass waits for the GPU.
  r.SetPassTiming(true);
  const int timed = 20;
  for (int i = 0; i < timed; ++i) {
    Frame(w, r, win);
    for (int p = 0; p < kPasses; ++p) res.passMs[p] += r.stats().passMs[p] / timed;
  }
  r.SetPassTiming(false);
  return res;
}

bool Shot(World& w, Renderer& r, GameWindow& win, const std::string& file) {
  std::vector<uint8_t> px;
  std::string err;
  ScreenInfo s = win.screen();
  r.Render(w, s);  // after a swap the back buffer's content is undefined: draw it again
  if (!r.ReadPixels(s, px) || !WritePng(file, s.width, s.height, px, err)) {
    std::fprintf(stderr, "bench_render: %s\n", err.c_str());
    return false;
  }
  return true;
}

struct Peer {
  double fps = 0, cpuMs = 0;
};

// Runs the peer next to this binary on the same display; its figures, or zeros.
Peer RunPeer(const std::string& self, double seconds) {
  std::string cmd = (std::filesystem::path(self).parent_path() / "bench_peer_cubes").string() + " --seconds " +
                    std::to_string(seconds) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  Peer out;
  if (!p) return out;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    if (const char* f = std::strstr(line, "x720 ")) out.fps = std::atof(f + 5);
    if (const char* c = std::strstr(line, "cpu ")) out.cpuMs = std::atof(c + 4);
  }
  pclose(p);
  return out;
}

bool RunUntil(World& w, double seconds, const std::function<bool()>& done) {
  double until = w.time().unscaledTime + seconds;
  while (w.time().unscaledTime < until) {
    w.Frame(kStep);
    if (done()) return true;
  }
  return false;
}

// Through the menus to the map the way a player goes, then the autopilot drives: the
// drift track's first level, or the city's free ride.
// `present` draws and shows a frame: from the television's play until the first driven
// frame every frame is drawn, as in the windowed game, and that wait is printed.
bool EnterMap(World& w, bool city, const std::function<void()>& present) {
  auto active = [&w](const char* name) {
    Scene* s = w.scenes().GetActiveScene();
    return s && s->name == name;
  };
  auto tap = [&w](const char* name) {
    Object* o = nullptr;
    if (!RunUntil(w, 10, [&] { return (o = FindActiveControl(w, name)) != nullptr; })) return false;
    w.pointers().Tap(*o);
    w.Frame(kStep);
    return true;
  };
  if (!RunUntil(w, 15, [&] { return active("MainMenu"); })) return false;
  // A new profile is asked for its language first.
  RunUntil(w, 0.1, [] { return false; });
  if (FindActiveControl(w, "PickLanguageButtonEnglish")) tap("PickLanguageButtonEnglish");
  if (!tap("PlayButton") || !RunUntil(w, 10, [&] { return active("Garage"); })) return false;
  // The garage's television: the drift levels channel, level 1, play; or the free channel's city.
  const std::vector<const char*> taps = city
                                            ? std::vector<const char*>{"PlayButton", "FreeRide_City", "TVPlay"}
                                            : std::vector<const char*>{"PlayButton", "NextChannel", "Level1", "TVPlay"};
  for (const char* c : taps)
    if (c != taps.back() && !tap(c)) return false;
  Object* play = nullptr;
  if (!RunUntil(w, 10, [&] { return (play = FindActiveControl(w, taps.back())) != nullptr; })) return false;
  // The run's canvas comes on with the car: the first frame a player drives.
  auto driving = [&] {
    Object* hud = w.Find("GameplayCanvas");
    return active(city ? "City" : "DriftTrack") && hud && hud->activeInHierarchy();
  };
  const auto t0 = Clock::now();
  w.pointers().Tap(*play);
  int frames = 0;
  for (; frames < 60 * 20 && !driving(); ++frames) present();
  if (!driving()) return false;
  present();
  glFinish();
  std::printf("television's play to the first driven frame, drawn: %.2f s (%d frames)\n", Ms(t0, Clock::now()) / 1000,
              frames + 1);
  // The level's fly-over, when it has one, is skipped as a player would: the drive is measured.
  RunUntil(w, 2, [&] { return FindActiveControl(w, "SkipIntroButton") != nullptr; });
  if (Object* skip = FindActiveControl(w, "SkipIntroButton")) {
    w.pointers().Tap(*skip);
    w.Frame(kStep);
  }
  w.input().autopilot = true;
  RunUntil(w, 3, [] { return false; });
  return true;
}

void PrintRow(const char* what, const Result& r) {
  std::printf("%-18s %4dx%-4d %5d %6d %7.1f %7.2f %7.1f", what, r.stats.renderWidth, r.stats.renderHeight,
              r.stats.msaaSamples, r.stats.shadowMapSize, r.fps, 1000.0 / r.fps, r.cpuMs);
  for (float ms : r.passMs) std::printf(" %6.2f", ms);
  std::printf(" %6d %7d\n", r.stats.drawCalls, r.stats.triangles);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  std::string shots;
  bool peer = true, knobs = false, reference = false, effects = false, city = false;
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc)
      shots = argv[++i];
    else if (!std::strcmp(argv[i], "--no-peer"))
      peer = false;
    else if (!std::strcmp(argv[i], "--knobs"))
      knobs = true;
    else if (!std::strcmp(argv[i], "--reference"))
      reference = true;
    else if (!std::strcmp(argv[i], "--effects"))
      effects = true;
    else if (!std::strcmp(argv[i], "--city"))
      city = true;
    else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
      only = std::atoi(argv[++i]);
  }
  VirtualDisplay xvfb;
  std::string err;
  if (!xvfb.Start(1280, 720, err)) {
    std::fprintf(stderr, "bench_render: %s\n", err.c_str());
    return 1;
  }
  Peer peerBefore = peer ? RunPeer(argv[0], seconds) : Peer{};
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_render: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  char dir[] = "/tmp/bench_render.XXXXXX";
  if (!mkdtemp(dir)) {
    std::fprintf(stderr, "bench_render: no temporary folder\n");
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
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("GL: %s on %s, %dx%d, rasteriser threads %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), win.screen().width, win.screen().height,
                threads ? threads : "all");
    AppOptions options;
    options.dataDir = dir;
    Game game = MakeGame(options, err);
    if (game.world) game.world->prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
    const char* mapName = city ? "city" : "drift track";
    if (!game.world || !EnterMap(*game.world, city, [&] { Frame(*game.world, renderer, win); })) {
      std::fprintf(stderr, "bench_render: the %s did not come: %s\n", mapName, err.c_str());
      rc = 1;
    } else {
      World& w = *game.world;
      std::printf("%s loaded: resident %.1f MB, peak %.1f MB\n", mapName, ResidentMb(), PeakMb());
      if (effects && PostProcessorShared::Instance) PostProcessorShared::Instance->object().SetActive(true);
      std::printf("\n%s, autopilot driving%s (pass times in ms, from frames timed pass by pass)\n", mapName,
                  effects ? ", post-processing on" : "");
      std::printf("%-18s %9s %5s %6s %7s %7s %7s", "quality", "pixels", "msaa", "shadow", "fps", "ms", "cpu ms");
      for (int p = 0; p < kPasses; ++p) std::printf(" %6.6s", RenderPassName(static_cast<RenderPass>(p)));
      std::printf(" %6s %7s\n", "draws", "tris");
      std::vector<Result> rows;
      std::vector<double> peaks;  // after each level: levels run low to high, so each is that level's
      for (int q = 0; q < static_cast<int>(w.device().qualityLevels().size()); ++q) {
        if (only >= 0 && q != only) continue;
        w.device().SetQualityLevel(q);
        Result r = Measure(w, renderer, win, seconds);
        rows.push_back(r);
        PrintRow(w.device().currentQuality().name.c_str(), r);
        peaks.push_back(PeakMb());
        if (!shots.empty())
          Shot(w, renderer, win,
               shots + (city ? "/city_" : "/drift_track_") + w.device().currentQuality().name + ".png");
      }
      std::printf("\npeak memory (resident) after each level:");
      for (size_t i = 0; i < peaks.size(); ++i)
        std::printf(" %s %.1f MB%s", w.device().qualityLevels()[only >= 0 ? size_t(only) : i].name.c_str(), peaks[i],
                    i + 1 < peaks.size() ? "," : "\n");
      if (knobs) {
        // What each setting costs on its own, starting from the default level.
        QualityLevel base = w.device().qualityLevels()[1];
        struct Knob {
          const char* what;
          QualityLevel q;
        };
        std::vector<Knob> list{{"default as is", base}};
        list.push_back({"render scale 1.0", base});
        list.back().q.renderScale = 1.0f;
        list.push_back({"no shadows", base});
        list.back().q.shadowMapSize = 0;
        list.push_back({"msaa 4", base});
        list.back().q.msaaSamples = 4;
        list.push_back({"no msaa", base});
        list.back().q.msaaSamples = 0;
        std::printf("\none setting changed from the default level:\n");
        for (const Knob& k : list) {
          renderer.OverrideQuality(&k.q);
          PrintRow(k.what, Measure(w, renderer, win, seconds));
        }
        renderer.OverrideQuality(nullptr);
      }
      if (reference) {
        World rw;
        ReferenceScene scene = BuildReferenceScene(rw, 2000);
        rw.CreateObject("PostProcessing").AddComponent<PostProcessEffects>();
        std::printf("\nreference scene: %d mesh objects, sun shadows, sky, fog, post-processing\n", scene.meshObjects);
        for (int q = 0; q < static_cast<int>(rw.device().qualityLevels().size()); ++q) {
          rw.device().SetQualityLevel(q);
          PrintRow(rw.device().currentQuality().name.c_str(), Measure(rw, renderer, win, seconds));
          if (!shots.empty())
            Shot(rw, renderer, win, shots + "/reference_" + rw.device().currentQuality().name + ".png");
        }
      }
      if (peer) {
        Peer after = RunPeer(argv[0], seconds);
        double p = (peerBefore.fps + after.fps) / 2, pc = (peerBefore.cpuMs + after.cpuMs) / 2;
        std::printf("\npeer (2,000 instanced lit cubes): %.1f fps before, %.1f after; cpu ms per frame %.1f, %.1f\n",
                    peerBefore.fps, after.fps, peerBefore.cpuMs, after.cpuMs);
        if (p > 0)
          for (size_t i = 0; i < rows.size(); ++i) {
            size_t q = only >= 0 ? static_cast<size_t>(only) : i;
            std::printf("  %-8s game/peer frame rate %.2f, peer/game cpu per frame %.2f\n",
                        w.device().qualityLevels()[q].name.c_str(), rows[i].fps / p,
                        rows[i].cpuMs > 0 ? pc / rows[i].cpuMs : 0);
          }
      }
    }
  }
  SDL_Quit();
  std::filesystem::remove_all(dir);
  std::printf("\npeak memory (resident): %.1f MB\n", PeakMb());
  return rc;
}
