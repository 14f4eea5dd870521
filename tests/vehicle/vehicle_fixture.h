#pragma once
// A headless world with physics, a long flat test ground and the car templates.
#include <string>

#include "content/cars.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan::testing_vehicle {

struct VehicleFixture {
  World world;
  PhysicsWorld& physics = InstallPhysics(world);

  VehicleFixture() {
    world.log().SetSink([](const std::string&) {});
    // 100 m tiles: a strip 200 m wide and 3 km long.
    for (int x = -1; x <= 1; ++x)
      for (int z = -1; z < 30; ++z) {
        Object& t = world.CreateObject("Sand");  // harmless to hit, but paved
        t.tag = "Asphalt";
        t.transform().localPosition = {float(x) * 100.0f, -0.5f, float(z) * 100.0f};
        t.AddComponent<BoxCollider>().size = {100, 1, 100};
      }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
  CarController& Spawn(int index = 1, Vec3 at = {0, 0.3f, 0}, Quat rot = Quat::Identity()) {
    Object* tpl = BuildCarTemplates(world)[size_t(index)];
    Object& car = world.Instantiate(*tpl, at, rot);
    return *car.GetComponent<CarController>();
  }
  // Holds the gas until the car is at `kmh` (or 20 s pass).
  void SpeedUpTo(CarController& car, float kmh) {
    world.input().SetHeld(Control::Gas, true);
    for (int i = 0; i < 1200 && car.speed() < kmh; ++i) Frames(1);
    world.input().SetHeld(Control::Gas, false);
  }
};

}  // namespace tolvan::testing_vehicle
