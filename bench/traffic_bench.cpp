// The cost of traffic that drives itself: a headless frame (two physics steps) with 20
// driven cars on a crossing of two roads, physics included, and the same frame with
// the traffic system switched off for the bare physics of 20 resting bodies.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/physics/physics_world.h"
#include "platform/traffic/cross_roads.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_driver.h"
#include "traffic/traffic_lanes.h"

namespace tolvan {
namespace {

struct TrafficScene {
  World world;
  PhysicsWorld& physics = InstallPhysics(world);
  TrafficLanes* lanes = nullptr;
  TrafficWatch* watch = nullptr;
  std::vector<TrafficDriver*> cars;

  explicit TrafficScene(int count) {
    world.log().SetSink([](const std::string&) {});
    Object& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    auto cross = std::make_shared<const CrossRoads>(BuildCrossRoads(150));
    watch = &world.CreateObject("Watch").AddComponent<TrafficWatch>();
    lanes = &world.CreateObject("TrafficSystem").AddComponent<TrafficLanes>();
    lanes->graph = std::shared_ptr<const LaneGraph>(cross, &cross->graph);
    // Spread over the eight lanes of the four arms, 25 m apart, each facing its way.
    for (int i = 0; i < count; ++i) {
      LaneId lane = i % 2 ? cross->in[(i / 2) % 4] : cross->out[(i / 2) % 4];
      float s = 20.0f + 25.0f * float(i / 8);
      Vec3 at = cross->graph.PointAt(lane, s), way = cross->graph.DirectionAt(lane, s);
      Object& car = world.CreateObject("Car" + std::to_string(i));
      car.tag = "Traffic";
      car.transform().SetPositionAndRotation({at.x, 0.7f, at.z}, Quat::LookRotation(way));
      car.AddComponent<BoxCollider>().size = {1.8f, 1.4f, 4.6f};
      car.AddComponent<Rigidbody>().mass = 1200;
      cars.push_back(&car.AddComponent<TrafficDriver>());
    }
  }
};

void BM_TrafficFrame20Cars(benchmark::State& state) {
  TrafficScene scene(20);
  bool driving = state.range(0) != 0;
  scene.lanes->object().SetActive(driving);
  for (int i = 0; i < 600; ++i) scene.world.Frame(1.0f / 60.0f);  // into the flow first
  for (auto _ : state) scene.world.Frame(1.0f / 60.0f);
  int still = 0, off = 0;
  for (TrafficDriver* c : scene.cars) {
    still += scene.watch->SecondsStill(c->object()) > 30;
    off += c->state() != TrafficDriver::State::Driving;
  }
  state.counters["cars"] = double(scene.cars.size());
  state.counters["not_driving"] = double(off);
  state.counters["still_30s"] = double(still);
}
BENCHMARK(BM_TrafficFrame20Cars)->Arg(1)->Arg(0)->ArgName("driving")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan

BENCHMARK_MAIN();
