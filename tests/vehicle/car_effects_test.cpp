// What a car gives off, on the real car templates: tyre smoke by how hard the rear tyres
// slide, and the nitro flame with the nitro streak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/look/effects.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "session/car_feedback.h"
#include "session/scenes_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan::testing_vehicle {
namespace {

// Holds the car sliding straight along +z at `kmh`, its nose turned `slipDeg` to the
// left of its travel, whatever the tyres do about it.
class HeldSlide : public Component {
 public:
  float kmh = 70, slipDeg = 0;
  void FixedUpdate() override {
    auto* rb = object().GetComponent<Rigidbody>();
    rb->SetVelocity({0, rb->velocity().y, kmh / 3.6f});
    rb->SetAngularVelocity({});
    transform().SetRotation(Quat::AxisAngle({0, 1, 0}, -slipDeg));
  }
};

size_t Smoke(Object& car) {
  size_t n = 0;
  for (const char* name : {"Body/TyreSmokeL", "Body/TyreSmokeR"})
    if (Transform* t = car.transform().Find(name)) n += t->object().GetComponent<ParticleSystem>()->particleCount();
  return n;
}

// Smoke grows with the slide, from none while the tyres grip to a cloud in a full drift.
TEST(CarEffects, TyreSmokeGrowsWithSlip) {
  struct Case {
    float kmh, slipDeg;
  } cases[] = {{70, 0}, {70, 3}, {70, 8}, {70, 15}, {70, 25}};  // full from about 25° at 70 km/h
  size_t last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slipDeg);
    VehicleFixture f;
    CarController& car = f.Spawn(1);
    car.usePlayerInput = false;
    car.useExternalInputs = true;
    auto& hold = car.object().AddComponent<HeldSlide>();
    hold.kmh = c.kmh;
    hold.slipDeg = c.slipDeg;
    f.Seconds(1);
    EXPECT_NEAR(std::fabs(car.SlipAngle()), c.slipDeg, 2) << "the fixture holds the slide";
    size_t n = Smoke(car.object());
    if (c.slipDeg <= 3)
      EXPECT_EQ(n, 0u) << "gripping tyres give no smoke";
    else
      EXPECT_GT(n, last) << "more slide, more smoke";
    last = n;
  }
  EXPECT_GT(last, 20u) << "a full drift gives a cloud";
}

// The rear tyres' rubber on the road darkens with the slide: none while they grip, a
// faint line early in a slide, the full mark in a drift.
TEST(CarEffects, SkidMarksDarkenWithSlip) {
  float last = 0;
  for (float slip : {0.0f, 3.0f, 8.0f, 15.0f, 25.0f}) {
    SCOPED_TRACE(slip);
    VehicleFixture f;
    CarController& car = f.Spawn(1);
    car.usePlayerInput = false;
    car.useExternalInputs = true;
    auto& hold = car.object().AddComponent<HeldSlide>();
    hold.slipDeg = slip;
    f.Seconds(0.5f);  // the wheels spin up to the road first: until then they slide
    // The run's set-up hands the car over; here it is only named as the player's.
    Object& setup = f.world.CreateObject("SetUp");
    setup.SetActive(false);
    ScenesController::Instance = &setup.AddComponent<ScenesController>();
    ScenesController::Instance.in(f.world)->tempCar = car.object();
    Object& skid = f.world.CreatePrefab("SkidMarkTrail");
    effects::SkidMarks(skid.AddComponent<TrailRenderer>());
    f.world.CreateObject("CarFeedback").AddComponent<CarFeedback>().skidTemplate = skid;
    f.Seconds(0.5f);
    float darkest = 0;
    for (Object* o : f.world.FindAllByName("SkidMark"))
      for (const TrailRenderer::Point& p : o->GetComponent<TrailRenderer>()->points())
        darkest = std::max(darkest, p.opacity);
    if (slip <= 3)
      EXPECT_EQ(darkest, 0) << "no marks while the tyres grip";
    else
      EXPECT_GT(darkest, last);
    last = darkest;
  }
  EXPECT_NEAR(last, 1, 0.01);
}

// A crawl at a wide angle slides the tyres slowly over the road: a wisp, not a cloud.
TEST(CarEffects, SlowSlidesSmokeLittle) {
  VehicleFixture f;
  CarController& car = f.Spawn(1);
  car.usePlayerInput = false;
  car.useExternalInputs = true;
  auto& hold = car.object().AddComponent<HeldSlide>();
  hold.kmh = 12;
  hold.slipDeg = 40;
  f.Seconds(1);
  EXPECT_LT(Smoke(car.object()), 10u);
}

// The flame and its glow burn while the run lays the nitro streak, and only then.
TEST(CarEffects, NitroFlameBurnsWithTheNitroStreak) {
  VehicleFixture f;
  CarController& car = f.Spawn(1);
  auto flames = [&] {
    size_t n = 0;
    for (const char* side : {"NitroTrailL", "NitroTrailR"})
      for (const char* part : {"NitroFlame", "NitroGlow"})
        if (Transform* t = car.transform().Find(std::string(side) + "/" + part))
          n += t->object().GetComponent<ParticleSystem>()->particleCount();
    return n;
  };
  auto streaks = [&](bool on) {
    for (const char* side : {"NitroTrailL", "NitroTrailR"})
      car.transform().Find(side)->object().GetComponent<TrailRenderer>()->emitting = on;
  };
  f.Seconds(0.5f);
  EXPECT_EQ(flames(), 0u);
  streaks(true);
  f.Seconds(0.3f);
  EXPECT_GT(flames(), 20u);
  streaks(false);
  f.Seconds(0.5f);
  EXPECT_EQ(flames(), 0u) << "out within its short life";
}

}  // namespace
}  // namespace tolvan::testing_vehicle
