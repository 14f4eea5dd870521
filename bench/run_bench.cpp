// A drift run's cost: one whole headless frame of a level with its checkpoints, finish,
// slow-motion zones and hard blocks live; and the autopilot's ten levels end to end, in
// simulated and in wall seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "bench/lib/booted_game.h"
#include "content/cars.h"
#include "flow/shared_object.h"
#include "platform/runtime/world.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"

namespace {

using namespace tolvan;
constexpr float kFrame = BootedGame::kFrame;

// The game booted to the main menu.
struct Booted : BootedGame {
  explicit Booted(const char* tag) : BootedGame(tag) {
    if (ok()) RunUntil(60, [this] { return Active("MainMenu"); });
  }
  // Into drift level `level` with the starter car, the autopilot driving.
  void Level(int level) {
    World& w = *game.world;
    w.prefs().SetInt("Mode", 1);
    w.prefs().SetInt("levelNo", level);
    const CarSpec& spec = CarSpecs().front();
    SharedObject::Instance->CarIndex = 0;
    SharedObject::Instance->CarSuspension = spec.defaultSuspension;
    SharedObject::Instance->CarCamber = spec.minCamber;
    PlayerInventory::Instance->CurrentHealthPoints = int(spec.healthPoints);
    w.scenes().LoadScene("DriftTrack");
    while (!(Active("DriftTrack") && MiniGameController::Instance)) w.Frame(kFrame);
    w.input().autopilot = true;
  }
};

void BM_DriftLevelFrame(benchmark::State& state) {
  Booted b("tolvan-bench-level");
  if (!b.game.world) return state.SkipWithError("no game");
  World& w = *b.game.world;
  b.Level(int(state.range(0)));
  for (int i = 0; i < 60 * 15; ++i) w.Frame(kFrame);  // past the intro, on the move
  for (auto _ : state) w.Frame(kFrame);
  state.counters["objects"] = double(w.AllObjects().size());
}
BENCHMARK(BM_DriftLevelFrame)->Arg(9)->Unit(benchmark::kMicrosecond);

// Each level from its spawn point to the level-complete state, as the autopilot drives it.
void BM_TenLevelsEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    // Wall seconds swell on a shared machine; the process's CPU seconds say what the run costs.
    double simTotal = 0, wallTotal = 0, cpuTotal = 0;
    int done = 0;
    for (int level = 0; level < 10; ++level) {
      Booted b("tolvan-bench-levels");
      if (!b.game.world) return state.SkipWithError("no game");
      World& w = *b.game.world;
      b.Level(level);
      double sim0 = w.time().time;
      auto t0 = std::chrono::steady_clock::now();
      std::clock_t c0 = std::clock();
      MiniGameController* run = MiniGameController::Instance.get();
      for (int f = 0; f < 60 * 1200 && run->state() == RunState::Driving; ++f) w.Frame(kFrame);
      double sim = w.time().time - sim0;
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
      done += run->state() == RunState::LevelDone ? 1 : 0;
      std::printf("level %2d: %s in %6.1f s simulated, %5.2f s wall, %5.2f s CPU\n", level + 1,
                  RunStateName(run->state()), sim, wall, cpu);
      simTotal += sim;
      wallTotal += wall;
      cpuTotal += cpu;
    }
    state.counters["levels_completed"] = done;
    state.counters["simulated_s"] = simTotal;
    state.counters["wall_s"] = wallTotal;
    state.counters["cpu_s"] = cpuTotal;
  }
}
BENCHMARK(BM_TenLevelsEndToEnd)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
