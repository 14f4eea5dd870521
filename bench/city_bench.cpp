// The city's free ride: one whole headless frame with its traffic driving and its
// pedestrians walking while the autopilot cruises, and the time from the television's
// play to the first driven frame (the map, its lane graph and navigation mesh built).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/lib/booted_game.h"
#include "bench/lib/screen_walk.h"
#include "content/maps/city_traffic.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/world.h"
#include "session/mini_game_controller.h"
#include "traffic/pedestrian_census.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_census.h"

namespace {

using namespace tolvan;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = BootedGame::kFrame;

struct Booted : BootedGame {
  using BootedGame::BootedGame;
  bool Tap(const char* control) { return TapWhenShown(w(), control); }
  // The menus as a player goes through them, up to the television with the city chosen.
  bool ToCityChannel() {
    return WalkToMainMenu(w()) && WalkToGarage(w()) && Tap("PlayButton") && Tap("FreeRide_City") &&
           FindActiveControl(w(), "TVPlay");
  }
  // The first frame the player's car is driven in the city.
  bool Driving() {
    MiniGameController* run = MiniGameController::Instance.get();
    return Active("City") && run && run->state() == RunState::Driving;
  }
};

void BM_CityFrame(benchmark::State& state) {
  Booted b("tolvan-bench-city");
  if (!b.game.world || !b.ToCityChannel() || !b.Tap("TVPlay") || !b.RunUntil(30, [&] { return b.Driving(); }))
    return state.SkipWithError("the city did not come");
  World& w = b.w();
  w.input().autopilot = true;
  b.RunUntil(20, [] { return false; });  // traffic spawned, pedestrians walking, on the move
  TrafficCensus t = CountTraffic(w);
  PedestrianCensus p = CountPedestrians(w);
  state.counters["traffic_active"] = t.active;
  state.counters["peds_walking"] = p.walking;
  state.counters["objects"] = double(w.AllObjects().size());
  for (auto _ : state) w.Frame(kFrame);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);

// The same with the whole pool out on the boulevard's zone points and every pedestrian
// group walking at once: more than a player ever meets together.
void BM_CityFrameFull(benchmark::State& state) {
  Booted b("tolvan-bench-city-full");
  if (!b.game.world || !b.ToCityChannel() || !b.Tap("TVPlay") || !b.RunUntil(30, [&] { return b.Driving(); }))
    return state.SkipWithError("the city did not come");
  World& w = b.w();
  // The player's car stands at the start, so no zone switches the groups back while measured.
  b.RunUntil(3, [] { return false; });
  std::vector<Object*> points;
  for (Object* o : w.AllObjects(true))
    if (o->name.rfind("ZoneSpawn", 0) == 0) points.push_back(o);
  // Kept out where they are: the recycler would park the cars behind the player at once.
  if (auto* recycler = w.FindObjectOfType<TrafficRecycler>()) recycler->SetEnabled(false);
  SpawningManager* pool = SpawningManager::instance.get();
  for (size_t i = 0; pool && !pool->Cars.empty() && i < points.size(); ++i) pool->SpawnFromPool(points[i]);
  for (Object* o : w.AllObjects(true))
    if (o->tag == "PedsHolder") o->SetActive(true);
  b.RunUntil(5, [] { return false; });
  TrafficCensus t = CountTraffic(w);
  PedestrianCensus p = CountPedestrians(w);
  state.counters["traffic_active"] = t.active;
  state.counters["peds_walking"] = p.walking;
  for (auto _ : state) w.Frame(kFrame);
}
BENCHMARK(BM_CityFrameFull)->Unit(benchmark::kMicrosecond);

// Wall time from the television's play to the first driven frame. Headless, so the
// loading screen's frames cost only their work, as they do on a fast display.
void BM_CityLoad(benchmark::State& state) {
  for (auto _ : state) {
    Booted b("tolvan-bench-city-load");
    if (!b.game.world || !b.ToCityChannel()) return state.SkipWithError("the television did not come");
    auto t0 = Clock::now();
    if (!b.Tap("TVPlay") || !b.RunUntil(30, [&] { return b.Driving(); }))
      return state.SkipWithError("the city did not come");
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    state.counters["play_to_drive_s"] = s;
  }
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak memory (resident): %.1f MB\n", static_cast<double>(u.ru_maxrss) * 1024 / 1e6);
  return 0;
}
