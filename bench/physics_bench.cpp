// Physics cost: one fixed step with a driven car and 50 awake props, and one whole
// headless gameplay frame on the drift track (two physics steps, the car, the camera).
#include <benchmark/benchmark.h>

#include <cmath>

#include "content/cars.h"
#include "content/demo_run.h"
#include "content/maps/drift_track.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"

namespace tolvan {
namespace {

void BM_PhysicsStepCarAnd50Props(benchmark::State& state) {
  World world;
  world.log().SetSink([](const std::string&) {});
  PhysicsWorld& physics = InstallPhysics(world);
  BuildDriftTrack(world, *world.scenes().GetActiveScene());
  // The map's own props are left out so the count is exactly 50.
  world.Find("DriftTrack/Props")->SetActive(false);
  for (int i = 0; i < 50; ++i) {
    Object& o = world.CreateObject("Prop" + std::to_string(i));
    o.transform().localPosition = {-20.0f + float(i % 10) * 1.1f, 0.5f + float(i / 10) * 1.05f, 40.0f};
    if (i % 2)
      o.AddComponent<BoxCollider>().size = {1, 1, 1};
    else
      o.AddComponent<SphereCollider>().radius = 0.5f;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.mass = 20;
    rb.canSleep = false;
  }
  // The car circles on the open sand inside the course, clear of everything.
  Object& car = world.Instantiate(*BuildCarTemplates(world)[1], {60, 0.3f, 60}, Quat::Identity());
  auto* cc = car.GetComponent<CarController>();
  cc->useExternalInputs = true;
  cc->externalInputs.throttle = 0.5f;
  cc->externalInputs.steer = 0.4f;
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // settled, car rolling
  const float dt = 1.0f / 120.0f;
  for (auto _ : state) {
    cc->FixedUpdate();
    physics.Step(dt);
    // A fresh step's contacts are handed out as the frame would.
    physics.DeliverEvents();
  }
  state.counters["awake_bodies"] = double(physics.awakeBodyCount());
  state.counters["car_kmh"] = double(cc->speed());
}
BENCHMARK(BM_PhysicsStepCarAnd50Props)->Unit(benchmark::kMicrosecond);

void BM_HeadlessGameplayFrame(benchmark::State& state) {
  World world;
  world.log().SetSink([](const std::string&) {});
  DemoOptions o;
  o.timeLimit = 1;  // set the lap up and drive its first second
  RunDemoLap(world, o);
  auto* cc = world.FindObjectOfType<CarController>();
  PhysicsWorld& physics = *PhysicsOf(world);
  uint64_t steps0 = physics.stepCount();
  int64_t frames = 0;
  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
    ++frames;
    // Back to the start after a lap, so every frame is a driving one.
    if (cc->GetComponent<Autopilot>()->laps() > 0) {
      state.PauseTiming();
      Object* start = world.Find("CarPos");
      cc->Teleport(start->transform().position(), start->transform().rotation());
      cc->GetComponent<Autopilot>()->ResetProgress();
      state.ResumeTiming();
    }
  }
  state.counters["steps_per_frame"] = double(physics.stepCount() - steps0) / double(std::max<int64_t>(frames, 1));
  state.counters["bodies"] = double(physics.dynamicBodyCount());
}
BENCHMARK(BM_HeadlessGameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan

BENCHMARK_MAIN();
