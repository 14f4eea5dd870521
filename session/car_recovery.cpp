/*
 * Checks the player's car each frame and calls PutBack when its position is not finite or out of
 * bounds, or when it has been overturned and slow for roofSeconds without a break. PutBack takes
 * its place and direction from the road line, which Line looks up on first need and then keeps.
 */
#include "session/car_recovery.h"

#include <cmath>

#include "platform/runtime/world.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"

namespace tolvan {

const std::vector<Vec3>& CarRecovery::Line() {
  if (roadLine.empty())
    if (auto* p = world().FindObjectOfType<AutopilotPath>()) roadLine = p->points;
  return roadLine;
}

void CarRecovery::Update() {
  Object* car = PlayerCar(world());
  if (!car) return;
  // A wreck stays where it came to rest.
  if (MiniGameController* mgc = MiniGameController::Instance.get(); mgc && mgc->state() != RunState::Driving) return;
  auto* cc = car->GetComponent<CarController>();
  Vec3 p = car->transform().position();
  bool lost = !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || p.y < lowestY || p.x < mapMin.x ||
              p.x > mapMax.x || p.z < mapMin.y || p.z > mapMax.y;
  // An up.y below 0.2 means a tilt of more than about 78 degrees, so a car on its side counts too.
  bool onRoof = car->transform().up().y < 0.2f && cc && cc->speed() < 10.0f;
  upsideDown_ = onRoof ? upsideDown_ + world().time().deltaTime : 0.0f;
  if (lost || upsideDown_ >= roofSeconds) {
    upsideDown_ = 0;
    // A NaN in x or z would make every distance comparison in PutBack fail, so the origin stands
    // in for it.
    PutBack(*car, std::isfinite(p.x) && std::isfinite(p.z) ? p : Vec3{});
  }
}

void CarRecovery::PutBack(Object& car, Vec3 near) {
  const std::vector<Vec3>& line = Line();
  // One point gives no direction to face.
  if (line.size() < 2) return;
  size_t best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < line.size(); ++i) {
    Vec3 d = line[i] - near;
    float dd = d.x * d.x + d.z * d.z;
    if (dd < bestD) bestD = dd, best = i;
  }
  // The line is treated as a loop: the last point faces the first.
  Vec3 a = line[best], b = line[(best + 1) % line.size()];
  float yaw = std::atan2(b.x - a.x, b.z - a.z) * kRad2Deg;
  Quat facing = Quat::AxisAngle({0, 1, 0}, yaw);
  Vec3 at = a + Vec3{0, 0.6f, 0};
  if (auto* cc = car.GetComponent<CarController>())
    cc->Teleport(at, facing);
  else
    car.transform().SetPositionAndRotation(at, facing);
  ++recoveries_;
  world().log().Write("CarRecovery: car put back on the road");
}

}  // namespace tolvan
