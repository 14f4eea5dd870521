#include "app/lib/script_dump.h"

#include <cmath>

#include "platform/runtime/animator.h"
#include "platform/runtime/ui.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/wheel_collider.h"
#include "profile/player_inventory.h"

namespace tolvan {

namespace {

// Rounded to `decimals` places so a dump line stays short and runs compare by eye.
double Round(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// The car the camera follows; else the first car driven by the player's controls.
CarController* PlayerCar(World& world) {
  if (FollowCamera* cam = FollowCamera::instance(); cam && &cam->world() == &world)
    if (CarController* c = cam->playerCar.get(); c && c->isActiveAndEnabled()) return c;
  for (CarController* c : world.FindObjectsOfType<CarController>())
    if (c->usePlayerInput && c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace

Json DumpCar(World& world) {
  CarController* car = PlayerCar(world);
  if (!car) return nullptr;
  const Transform& t = car->transform();
  const Vec3 p = t.position(), f = t.forward();
  int grounded = 0;
  for (auto& w : car->wheels)
    if (Wheel* wh = w.get())
      if (WheelCollider* wc = wh->wheelCollider(); wc && wc->isGrounded()) ++grounded;
  Json j;
  j["name"] = car->object().name;
  j["speed_kmh"] = Round(car->speed(), 2);
  j["slip_angle_deg"] = Round(car->SlipAngle(), 2);
  j["position"] = {Round(p.x, 3), Round(p.y, 3), Round(p.z, 3)};
  // Compass heading of the nose: 0 along +z, 90 along +x.
  j["heading_deg"] = Round(std::atan2(f.x, f.z) * 180.0 / kPi, 2);
  j["gear"] = car->currentGear();
  j["rpm"] = std::lround(car->engineRpm());
  j["nitro"] = Round(car->nitroAmount, 2);
  j["nitro_running"] = car->nitroRunning();
  PlayerInventory* inventory = PlayerInventory::Instance.in(world);
  j["health"] = inventory ? Json(inventory->CurrentHealthPoints) : Json(nullptr);
  j["wheels_on_ground"] = grounded;
  if (car->crashCount() > 0)
    j["last_impact"] = {{"speed_ms", Round(car->lastCrashSpeed(), 2)}, {"other", car->lastCrashOther()}};
  else
    j["last_impact"] = nullptr;
  const CarInputs& in = car->inputs();
  j["inputs"] = {{"throttle", Round(in.throttle, 2)},
                 {"brake", Round(in.brake, 2)},
                 {"steer", Round(in.steer, 2)},
                 {"handbrake", in.handbrake},
                 {"nitro", in.nitro}};
  return j;
}

Json DumpFills(World& world) {
  Json j = Json::object();
  for (Object* o : world.AllObjects())
    for (Image* img : o->GetComponents<Image>())
      if (img->isActiveAndEnabled() && img->fillMethod != Image::FillMethod::None)
        j[o->path()] = Round(img->fillAmount, 4);
  return j;
}

Json DumpAnimators(World& world) {
  Json j = Json::object();
  for (Object* o : world.AllObjects())
    if (Animator* a = o->GetComponent<Animator>(); a && a->isActiveAndEnabled()) {
      Json bools = Json::object(), triggers = Json::object();
      for (auto& [k, v] : a->bools()) bools[k] = v;
      for (auto& [k, v] : a->triggers()) triggers[k] = v;
      j[o->path()] = {{"bools", bools}, {"triggers", triggers}};
    }
  return j;
}

}  // namespace tolvan
