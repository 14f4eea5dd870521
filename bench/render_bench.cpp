// The game's own frame rate at 1280×720 on Mesa's software rasteriser: the main menu,
// the garage, the drift track and the city's free ride with the autopilot driving, at
// each quality level and on 2 and 4 rasteriser threads, with the time of each pass and
// the peak memory; the bare reference renderer (bench_peer_cubes) is run before and
// after each thread count, so the ratio holds while the shared machine's speed drifts.
//
//   bench_render [--seconds S] [--threads 2,4] [--quality N] [--map drift|city|both] [--screenshots DIR]
//                [--no-peer] [--knobs] [--reference] [--effects] [--fixed-scale]
//
// Each quality level runs in a process of its own on a fresh profile, so every level
// drives the same stretch of the lap (the same game frames from the start of the run)
// and the peak memory printed is that level's alone.
//
// The scale column is the render scale the frame budget chose while measuring (a range
// when it changed); --fixed-scale keeps every level at its own size, as before.
//
// --effects drives with the post-processing switched on, as the garage's toggle does (a
// new profile has it off).
//
// --knobs (drift track, default level) adds what each setting costs on its own;
// --reference adds the built-in reference scene (about 2,000 lit, shadow-casting
// objects): a fixed load that does not change when the game's content does.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/frame_rate.h"
#include "app/lib/game_setup.h"
#include "app/lib/script.h"
#include "app/lib/windowed_runner.h"
#include "bench/lib/reference_scene.h"
#include "bench/lib/screen_walk.h"
#include "platform/render/internal/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/virtual_display.h"
#include "platform/render/window.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "profile/post_processor_shared.h"
#include "profile/quality_setting.h"

using namespace tolvan;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60;
constexpr int kPasses = static_cast<int>(RenderPass::Count);

struct Result {
  double fps = 0;
  float scaleMin = 1, scaleMax = 1;  // the render scale the frame budget chose while measuring
  double cpuMs = 0;    // processor time of all the process's threads per frame: steadier than fps on a busy machine
  double worldMs = 0;  // of the frame's time, the game's own frame before drawing
  RenderStats stats;
  float passMs[kPasses] = {};
};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The process's resident peak so far, in MB.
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

double worldMs = 0;    // spent in the game's own frame (logic, physics), not drawing
FrameRateMeter meter;  // the pictures' times, handed to the renderer as the windowed game does

void Frame(World& w, Renderer& r, GameWindow& win) {
  auto t = Clock::now();
  w.Frame(kStep);
  worldMs += Ms(t, Clock::now());
  r.Render(w, win.screen());
  win.Swap();
  meter.Frame(Clock::now(), {}, {});
  r.MeasuredFrame(meter.lastFrameMs());
}

// A fixed number of frames, not "until it settles": every level then measures the same
// game frames. By now the map's programs are built (its loading frames were drawn); this
// lets the rasteriser's threads and the shadow map's still layer come up to speed, and
// the render scale find its step (a change at most every half second).
void WarmUp(World& w, Renderer& r, GameWindow& win) {
  for (int i = 0; i < 150; ++i) Frame(w, r, win);
  glFinish();
}

Result Measure(World& w, Renderer& r, GameWindow& win, double seconds) {
  WarmUp(w, r, win);
  Result res;
  const int frames = std::max(10, static_cast<int>(seconds * 60));
  double cpu0 = CpuMs();
  worldMs = 0;
  auto t0 = Clock::now();
  res.scaleMin = res.scaleMax = r.stats().renderScale;
  for (int i = 1; i <= frames; ++i) {
    Frame(w, r, win);
    if (i % 8 == 0) glFinish();
    res.scaleMin = std::min(res.scaleMin, r.stats().renderScale);
    res.scaleMax = std::max(res.scaleMax, r.stats().renderScale);
  }
  glFinish();
  res.fps = frames / (Ms(t0, Clock::now()) / 1000);
  res.cpuMs = (CpuMs() - cpu0) / frames;
  res.worldMs = worldMs / frames;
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

std::string SiblingPath(const std::string& self, const char* name) {
  return (std::filesystem::path(self).parent_path() / name).string();
}

// Runs the peer next to this binary (on DISPLAY, with this process's rasteriser
// threads); its figures, or zeros.
Peer RunPeer(const std::string& self, double seconds) {
  std::string cmd = SiblingPath(self, "bench_peer_cubes") + " --seconds " + std::to_string(seconds) + " 2>&1";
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

// The main menu, as a player first sees it (a new profile is asked for its language).
bool EnterMenu(World& w) {
  if (!WalkToMainMenu(w)) return false;
  RunFramesUntil(w, 1, [] { return false; });  // the car on show comes up
  return SceneActive(w, "MainMenu");
}

bool EnterGarage(World& w) {
  if (!WalkToGarage(w)) return false;
  RunFramesUntil(w, 1, [] { return false; });
  return true;
}

// From the garage's television to the map the way a player goes, then the autopilot
// drives: the drift track's first level, or the city's free ride. `present` draws and
// shows a frame: from the television's play until the first driven frame every frame is
// drawn, as in the windowed game, and that wait is printed.
bool EnterMap(World& w, bool city, const std::function<void()>& present) {
  const std::vector<const char*> taps = city
                                            ? std::vector<const char*>{"PlayButton", "FreeRide_City", "TVPlay"}
                                            : std::vector<const char*>{"PlayButton", "NextChannel", "Level1", "TVPlay"};
  for (const char* c : taps)
    if (c != taps.back() && !TapWhenShown(w, c)) return false;
  Object* play = nullptr;
  if (!RunFramesUntil(w, 10, [&] { return (play = FindActiveControl(w, taps.back())) != nullptr; })) return false;
  // The run's canvas comes on with the car: the first frame a player drives.
  auto driving = [&] {
    Object* hud = w.Find("GameplayCanvas");
    return SceneActive(w, city ? "City" : "DriftTrack") && hud && hud->activeInHierarchy();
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
  RunFramesUntil(w, 2, [&] { return FindActiveControl(w, "SkipIntroButton") != nullptr; });
  if (Object* skip = FindActiveControl(w, "SkipIntroButton")) {
    w.pointers().Tap(*skip);
    w.Frame(kStep);
  }
  w.input().autopilot = true;
  RunFramesUntil(w, 3, [] { return false; });
  return true;
}

// "0.80", or "0.60-0.80" when the scale changed while measuring.
std::string ScaleText(double lo, double hi) {
  char text[32];
  if (lo == hi)
    std::snprintf(text, sizeof text, "%.2f", hi);
  else
    std::snprintf(text, sizeof text, "%.2f-%.2f", lo, hi);
  return text;
}

void PrintHeader() {
  std::printf("%-18s %9s %9s %5s %6s %7s %7s %7s %7s", "", "pixels", "scale", "msaa", "shadow", "fps", "ms", "cpu ms",
              "game ms");
  for (int p = 0; p < kPasses; ++p) std::printf(" %6.6s", RenderPassName(static_cast<RenderPass>(p)));
  std::printf(" %6s %7s\n", "draws", "tris");
}

void PrintRow(const char* what, const Result& r) {
  std::printf("%-18s %4dx%-4d %9s %5d %6d %7.1f %7.2f %7.1f %7.2f", what, r.stats.renderWidth, r.stats.renderHeight,
              ScaleText(r.scaleMin, r.scaleMax).c_str(), r.stats.msaaSamples, r.stats.shadowMapSize, r.fps,
              1000.0 / r.fps, r.cpuMs, r.worldMs);
  for (float ms : r.passMs) std::printf(" %6.2f", ms);
  std::printf(" %6d %7d\n", r.stats.drawCalls, r.stats.triangles);
}

struct Options {
  double seconds = 3;
  std::string shots;
  bool knobs = false, reference = false, effects = false;
  bool fixedScale = false;  // the scene at the level's own size, never smaller for the frame budget
  int quality = 1;
  bool city = false;
};

// What a level's process hands its parent, one line a screen:
// "row <screen> <fps> <cpu ms> <peak MB> <lowest scale> <highest scale>".
void PrintMachineRow(const char* screen, const Result& r) {
  std::printf("row %s %.3f %.3f %.1f %.2f %.2f\n", screen, r.fps, r.cpuMs, PeakMb(), r.scaleMin, r.scaleMax);
}

// One quality level in this process: the menu, the garage and the drift track, or the
// city, each measured and its rows printed.
int RunLevel(const Options& o) {
  // The level's process holds its heaps as the windowed game does, so its peak is the game's.
  ShareHeapsWithRasteriser();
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
    renderer.SetBudgetScale(!o.fixedScale);
    const char* threads = std::getenv("LP_NUM_THREADS");
    AppOptions options;
    options.dataDir = dir;
    Game game = MakeGame(options, err);
    if (game.world) {
      game.world->prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
      game.world->log().SetSink([](const std::string&) {});
    }
    World* wp = game.world.get();
    auto present = [&] { Frame(*wp, renderer, win); };
    const char* mapName = o.city ? "city" : "drift track";
    if (!wp) {
      std::fprintf(stderr, "bench_render: the game did not start: %s\n", err.c_str());
      rc = 1;
    } else {
      World& w = *wp;
      bool ok = EnterMenu(w);
      // As the settings menu sets it: applied and stored, so every scene after keeps it.
      QualitySettingsManager(w, o.quality);
      const std::string level = w.device().currentQuality().name;
      std::printf("%s on %d rasteriser threads (%s on %s, %dx%d)\n", level.c_str(), threads ? std::atoi(threads) : 0,
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)), win.screen().width, win.screen().height);
      auto shot = [&](const char* screen) {
        if (!o.shots.empty()) Shot(w, renderer, win, o.shots + "/" + screen + "_" + level + ".png");
      };
      PrintHeader();
      if (ok && !o.city) {
        Result r = Measure(w, renderer, win, o.seconds);
        PrintRow("main menu", r);
        PrintMachineRow("menu", r);
        shot("menu");
      }
      ok = ok && EnterGarage(w);
      if (ok && !o.city) {
        Result r = Measure(w, renderer, win, o.seconds);
        PrintRow("garage", r);
        PrintMachineRow("garage", r);
        shot("garage");
      }
      ok = ok && EnterMap(w, o.city, present);
      if (!ok) {
        std::fprintf(stderr, "bench_render: the %s did not come\n", mapName);
        rc = 1;
      } else {
        std::printf("%s loaded: resident %.1f MB, peak %.1f MB\n", mapName, ResidentMb(), PeakMb());
        if (o.effects && PostProcessorShared::Instance) PostProcessorShared::Instance->object().SetActive(true);
        Result r = Measure(w, renderer, win, o.seconds);
        PrintRow(o.city ? "city, driving" : "drift, driving", r);
        PrintMachineRow(o.city ? "city" : "drift", r);
        shot(o.city ? "city" : "drift_track");
        if (o.knobs && !o.city) {
          // What each setting costs on its own, starting from this level.
          QualityLevel base = w.device().currentQuality();
          struct Knob {
            const char* what;
            QualityLevel q;
          };
          std::vector<Knob> list{{"as is", base}};
          list.push_back({"render scale 1.0", base});
          list.back().q.renderScale = 1.0f;
          list.back().q.fullSizeWhenPlain = true;
          list.back().q.budgetScale = false;
          // The stretch to the window on its own, and with the edges softened on the way.
          list.push_back({"0.7, stretched", base});
          list.back().q.renderScale = 0.7f;
          list.back().q.fullSizeWhenPlain = list.back().q.budgetScale = false;
          list.push_back({"0.7, edges soft", list.back().q});
          list.back().q.edgeSmoothing = true;
          list.push_back({"no shadows", base});
          list.back().q.shadowMapSize = 0;
          list.push_back({"msaa 4", base});
          list.back().q.msaaSamples = 4;
          list.push_back({"no msaa", base});
          list.back().q.msaaSamples = 0;
          list.push_back({"no edge smoothing", base});
          list.back().q.edgeSmoothing = false;
          list.push_back({"edge smoothing", base});
          list.back().q.edgeSmoothing = true;
          std::printf("one setting changed from %s:\n", level.c_str());
          for (const Knob& k : list) {
            renderer.OverrideQuality(&k.q);
            PrintRow(k.what, Measure(w, renderer, win, o.seconds));
          }
          renderer.OverrideQuality(nullptr);
        }
      }
      if (o.reference) {
        World rw;
        ReferenceScene scene = BuildReferenceScene(rw, 2000);
        rw.CreateObject("PostProcessing").AddComponent<PostProcessEffects>();
        rw.device().SetQualityLevel(o.quality);
        std::printf("reference scene: %d mesh objects, sun shadows, sky, fog, post-processing\n", scene.meshObjects);
        PrintRow("reference", Measure(rw, renderer, win, o.seconds));
        if (!o.shots.empty()) Shot(rw, renderer, win, o.shots + "/reference_" + level + ".png");
      }
    }
  }
  SDL_Quit();
  std::filesystem::remove_all(dir);
  std::printf("peak memory (resident): %.1f MB\n", PeakMb());
  return rc;
}

struct Row {
  double fps = 0, cpuMs = 0, peakMb = 0, scaleMin = 1, scaleMax = 1;
};

// Runs one level in a process of its own with `threads` rasteriser threads, passing its
// report through; the rows it measured, by screen.
std::map<std::string, Row> RunLevelProcess(const std::string& self, const Options& o, int threads) {
  std::ostringstream cmd;
  cmd << "LP_NUM_THREADS=" << threads << " '" << self << "' --level " << o.quality << " --seconds " << o.seconds
      << (o.city ? " --city-only" : "") << (o.knobs ? " --knobs" : "") << (o.reference ? " --reference" : "")
      << (o.effects ? " --effects" : "") << (o.fixedScale ? " --fixed-scale" : "");
  if (!o.shots.empty()) cmd << " --screenshots '" << o.shots << "'";
  std::map<std::string, Row> rows;
  FILE* p = popen(cmd.str().c_str(), "r");
  if (!p) return rows;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    char screen[64];
    Row r;
    if (std::sscanf(line, "row %63s %lf %lf %lf %lf %lf", screen, &r.fps, &r.cpuMs, &r.peakMb, &r.scaleMin,
                    &r.scaleMax) == 6)
      rows[screen] = r;
    else
      std::fputs(line, stdout);
  }
  pclose(p);
  std::fflush(stdout);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int level = -1, only = -1;
  bool peer = true, cityOnly = false;
  std::string map = "both";
  std::vector<int> threadCounts{2, 4};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      o.seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc)
      o.shots = argv[++i];
    else if (!std::strcmp(argv[i], "--no-peer"))
      peer = false;
    else if (!std::strcmp(argv[i], "--knobs"))
      o.knobs = true;
    else if (!std::strcmp(argv[i], "--reference"))
      o.reference = true;
    else if (!std::strcmp(argv[i], "--effects"))
      o.effects = true;
    else if (!std::strcmp(argv[i], "--fixed-scale"))
      o.fixedScale = true;
    else if (!std::strcmp(argv[i], "--map") && i + 1 < argc)
      map = argv[++i];
    else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
      only = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc)  // a level's own process
      level = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--city-only"))
      cityOnly = true;
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
      threadCounts.clear();
      std::stringstream list(argv[++i]);
      for (std::string t; std::getline(list, t, ',');)
        if (std::atoi(t.c_str()) > 0) threadCounts.push_back(std::atoi(t.c_str()));
    }
  }
  if (level >= 0) {
    o.quality = level;
    o.city = cityOnly;
    return RunLevel(o);
  }
  if (threadCounts.empty() || (map != "drift" && map != "city" && map != "both")) {
    std::fprintf(stderr, "bench_render: --threads takes a list such as 2,4 and --map drift, city or both\n");
    return 2;
  }
  const std::string self = std::filesystem::absolute(argv[0]).string();
  VirtualDisplay xvfb;  // the peer's display; each level's process starts its own
  std::string err;
  if (peer && !xvfb.Start(1280, 720, err)) {
    std::fprintf(stderr, "bench_render: %s\n", err.c_str());
    return 1;
  }
  const char* names[] = {"Low", "Medium", "High"};
  const char* screens[] = {"menu", "garage", "drift", "city"};
  // rows[threads][quality][screen]
  std::map<int, std::map<int, std::map<std::string, Row>>> rows;
  std::map<int, Peer> peers;
  for (int t : threadCounts) {
    setenv("LP_NUM_THREADS", std::to_string(t).c_str(), 1);
    std::printf("==== %d rasteriser threads ====\n", t);
    Peer before = peer ? RunPeer(self, o.seconds) : Peer{};
    for (int q = 0; q < 3; ++q) {
      if (only >= 0 && q != only) continue;
      Options lo = o;
      lo.quality = q;
      lo.knobs = o.knobs && q == 1;
      for (bool city : {false, true}) {
        if ((city && map == "drift") || (!city && map == "city")) continue;
        lo.city = city;
        std::printf("\n");
        for (auto& [screen, r] : RunLevelProcess(self, lo, t)) rows[t][q][screen] = r;
      }
    }
    Peer after = peer ? RunPeer(self, o.seconds) : Peer{};
    peers[t] = {(before.fps + after.fps) / 2, (before.cpuMs + after.cpuMs) / 2};
    if (peer)
      std::printf("\npeer (2,000 instanced lit cubes) on %d threads: %.1f fps before, %.1f after\n\n", t, before.fps,
                  after.fps);
  }
  // Side by side: each screen and level on each thread count, its frame against the peer's.
  std::printf("\n%-8s %-7s", "screen", "level");
  for (int t : threadCounts)
    std::printf(" | %2d thr: %6s %6s %6s %6s %9s", t, "fps", "cpu ms", "x peer", "peak", "scale");
  std::printf("\n");
  for (const char* s : screens)
    for (int q = 0; q < 3; ++q) {
      bool any = false;
      for (int t : threadCounts) any = any || rows[t][q].count(s);
      if (!any) continue;
      std::printf("%-8s %-7s", s, names[q]);
      for (int t : threadCounts) {
        auto it = rows[t][q].find(s);
        if (it == rows[t][q].end()) {
          std::printf(" | %43s", "");
          continue;
        }
        const Row& r = it->second;
        // The game's frame time over the peer's: below 1, the game draws its frame faster.
        double ratio = peers[t].fps > 0 && r.fps > 0 ? peers[t].fps / r.fps : 0;
        std::printf(" | %8s %6.1f %6.2f %6.2f %4.0fMB %9s", "", r.fps, r.cpuMs, ratio, r.peakMb,
                    ScaleText(r.scaleMin, r.scaleMax).c_str());
      }
      std::printf("\n");
    }
  if (peer) {
    std::printf("%-16s", "peer");
    for (int t : threadCounts) std::printf(" | %8s %6.1f %6.2f %6s %6s", "", peers[t].fps, peers[t].cpuMs, "", "");
    std::printf("\n");
  }
  std::printf("(x peer: the game's frame time over the peer's in the same run)\n");
  return 0;
}
