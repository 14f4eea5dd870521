// Frame-loop cost with many idle objects, and the work from start to the main menu.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/lib/game_setup.h"
#include "platform/runtime/world.h"

namespace {

using namespace tolvan;

struct Idle : Component {};  // no per-frame hooks, as most scene objects

void BM_FrameWithIdleObjects(benchmark::State& state) {
  World w;
  for (int i = 0; i < state.range(0); ++i) w.CreateObject("Prop" + std::to_string(i)).AddComponent<Idle>();
  w.Frame(1 / 60.f);
  for (auto _ : state) w.Frame(1 / 60.f);
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Ticker : Component {
  int n = 0;
  void Update() override { ++n; }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  World w;
  for (int i = 0; i < state.range(0); ++i) w.CreateObject("T").AddComponent<Ticker>();
  w.Frame(1 / 60.f);
  for (auto _ : state) w.Frame(1 / 60.f);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// From nothing to "MainMenu" active: store opened, scenes built, every frame of the
// boot chain run. The chain's own waits (3 s splash, 1 s hand-over) are game time and
// cost only the frames that simulate them.
void BM_StartToMainMenu(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tolvan-bench-boot";
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    AppOptions o;
    o.dataDir = dir.string();
    std::string error;
    state.ResumeTiming();
    Game g = MakeGame(o, error);
    if (!g.world) {
      state.SkipWithError(error.c_str());
      return;
    }
    g.world->prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
    frames = 0;
    while (!(g.world->scenes().GetActiveScene() && g.world->scenes().GetActiveScene()->name == "MainMenu")) {
      g.world->Frame(1 / 60.f);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
  fs::remove_all(dir);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

// One whole frame of a run on the drift track, with the autopilot driving: physics
// steps, car, wheels, follow camera, drift score, HUD.
void BM_DriftTrackFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tolvan-bench-track";
  fs::remove_all(dir);
  fs::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string error;
  Game g = MakeGame(o, error);
  if (!g.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  World& w = *g.world;
  w.prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
  while (!(w.scenes().GetActiveScene() && w.scenes().GetActiveScene()->name == "MainMenu")) w.Frame(1 / 60.f);
  w.prefs().SetInt("Mode", 0);
  w.scenes().LoadScene("DriftTrack");
  w.input().autopilot = true;
  for (int i = 0; i < 240; ++i) w.Frame(1 / 60.f);  // on the move
  for (auto _ : state) w.Frame(1 / 60.f);
  state.counters["objects"] = static_cast<double>(w.AllObjects().size());
  fs::remove_all(dir);
}
BENCHMARK(BM_DriftTrackFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
