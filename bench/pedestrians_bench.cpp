// Pedestrian cost: one headless frame with 30 walkers on a navigation surface (agents,
// legs, gait, the IK pass, their triggers in the physics world), and the frames of a hit
// ragdoll falling until it comes to rest.
#include <benchmark/benchmark.h>

#include <string>

#include "content/pedestrians.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ragdoll.h"
#include "platform/runtime/object.h"
#include "traffic/pedestrian_census.h"
#include "traffic/ragdoll_switcher.h"

namespace tolvan {
namespace {

// A 40 m by 120 m square of pavement in 2 m cells, on a ground box.
struct Square {
  World world;
  PhysicsWorld& physics = InstallPhysics(world);
  Object& group = world.CreateObject("Peds");
  Square() {
    world.log().SetSink([](const std::string&) {});
    Object& ground = world.CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>().size = {60, 1, 160};
    NavGeometry g;
    for (int z = 0; z <= 60; ++z)
      for (int x = 0; x <= 20; ++x) g.vertices.push_back({-20.0f + 2 * x, 0, -60.0f + 2 * z});
    for (int z = 0; z < 60; ++z)
      for (int x = 0; x < 20; ++x) {
        int a = z * 21 + x;
        g.triangles.insert(g.triangles.end(), {a, a + 21, a + 1, a + 1, a + 21, a + 22});
      }
    AddNavSurface(world, world.CreateObject("Map"), g);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
};

void BM_Frame30WalkingPedestrians(benchmark::State& state) {
  Square s;
  for (int i = 0; i < 30; ++i)
    BuildPedestrian(s.world, s.group, {-15.0f + float(i % 6) * 6, 0, -50.0f + float(i / 6) * 3}, i);
  s.Frames(60);
  for (auto _ : state) s.world.Frame(1.0f / 60.0f);
  state.counters["walking"] = CountPedestrians(s.world).walking;
}
BENCHMARK(BM_Frame30WalkingPedestrians)->Unit(benchmark::kMicrosecond);

// Same square, no pedestrians: what the frame costs without them.
void BM_FrameEmptySquare(benchmark::State& state) {
  Square s;
  s.Frames(60);
  for (auto _ : state) s.world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameEmptySquare)->Unit(benchmark::kMicrosecond);

// One knocked-down pedestrian from the hit to rest; time is per whole fall.
void BM_RagdollFallToRest(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Square s;
    Object& ped = BuildPedestrian(s.world, s.group, {0, 0, 0}, 0);
    Object& car = s.world.CreateObject("Car");
    car.tag = "Player";
    car.AddComponent<Rigidbody>().isKinematic = true;
    s.Frames(2);
    state.ResumeTiming();
    ped.GetComponent<RagdollSwitcher>()->OnTriggerEnter(car);
    frames = 0;
    while (CountPedestrians(s.world).ragdollsLying == 0 && frames < 60 * 20) {
      s.world.Frame(1.0f / 60.0f);
      ++frames;
    }
  }
  state.counters["frames_to_rest"] = frames;
}
BENCHMARK(BM_RagdollFallToRest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvan

BENCHMARK_MAIN();
