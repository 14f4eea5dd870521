// The ground under the wheels: what it is read as, and how it drives.
#include "platform/vehicle/surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/colliders.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

TEST(Surface, ReadFromTheGroundsTagThenItsName) {
  World world;
  struct Case {
    const char* name;
    const char* tag;
    SurfaceKind kind;
  } cases[] = {{"Sand", "Untagged", SurfaceKind::Sand},   {"Grass", "Untagged", SurfaceKind::Grass},
               {"Tile", "Sand", SurfaceKind::Sand},       {"Sand", "Asphalt", SurfaceKind::Asphalt},
               {"Road", "Barrier", SurfaceKind::Asphalt}, {"sand", "Untagged", SurfaceKind::Asphalt}};
  for (const Case& c : cases) {
    Object& o = world.CreateObject(c.name);
    o.tag = c.tag;
    EXPECT_EQ(int(SurfaceOf(&o.AddComponent<BoxCollider>())), int(c.kind)) << c.name << " " << c.tag;
  }
  EXPECT_EQ(int(SurfaceOf(nullptr)), int(SurfaceKind::Asphalt));
}

// The fixture's ground, all of it made of one surface.
void Pave(VehicleFixture& f, const char* tag) {
  for (BoxCollider* b : f.world.FindObjectsOfType<BoxCollider>())
    if (b->object().name == "Sand") b->object().tag = tag;
}

struct OnGround {
  float coast = 0;           // metres rolled from 80 km/h off the gas
  float lateral = 0;         // peak sideways acceleration at full lock from 60 km/h, m/s²
  float fromStandstill = 0;  // km/h after 6 s of full gas
  SurfaceKind seen = SurfaceKind::Asphalt;
};

OnGround Drive(const char* tag) {
  OnGround r;
  {
    VehicleFixture f;
    Pave(f, tag);
    CarController& car = f.Spawn(3);
    f.SpeedUpTo(car, 80);
    WheelHit hit;
    if (car.wheels[0]->wheelCollider()->GetGroundHit(hit)) r.seen = hit.surface;
    Vec3 from = car.transform().position();
    for (int i = 0; i < 60 * 30 && car.speed() > 5; ++i) f.Frames(1);
    r.coast = Distance(car.transform().position(), from);
  }
  {
    VehicleFixture f;
    Pave(f, tag);
    CarController& car = f.Spawn(3);
    car.assists = AssistsFor(AssistPreset::Off);
    f.SpeedUpTo(car, 60);
    f.world.input().SetHeld(Control::Right, true);
    Vec3 v0 = car.rigidbody()->velocity();
    for (int i = 0; i < 120; ++i) {
      f.Frames(1);
      Vec3 v1 = car.rigidbody()->velocity();
      Vec3 acc = (v1 - v0) * 60.0f;
      v0 = v1;
      r.lateral = std::max(r.lateral, std::fabs(Dot(acc, car.transform().right())));
    }
  }
  {
    VehicleFixture f;
    Pave(f, tag);
    CarController& car = f.Spawn(3);
    f.world.input().SetHeld(Control::Gas, true);
    f.Seconds(6);
    r.fromStandstill = car.speed();
  }
  return r;
}

TEST(Surface, SandAndGrassGripLessThanAsphaltAndSlowTheCar) {
  OnGround asphalt = Drive("Asphalt"), grass = Drive("Grass"), sand = Drive("Sand");
  EXPECT_EQ(int(asphalt.seen), int(SurfaceKind::Asphalt));
  EXPECT_EQ(int(sand.seen), int(SurfaceKind::Sand));
  // Loose ground rolls shorter, corners less and pulls away slower; sand more than grass.
  EXPECT_LT(grass.coast, 0.7f * asphalt.coast);
  EXPECT_LT(sand.coast, grass.coast);
  EXPECT_LT(grass.lateral, 0.85f * asphalt.lateral);
  EXPECT_LT(sand.lateral, grass.lateral);
  EXPECT_LT(grass.fromStandstill, asphalt.fromStandstill);
  EXPECT_LT(sand.fromStandstill, grass.fromStandstill);
}

}  // namespace
}  // namespace tolvan
