#include "session/collision_detection_toughness.h"

#include "platform/runtime/object.h"
#include "session/health_manager.h"
#include "session/player_car.h"

namespace tolvan {

void CollisionDetectionToughness::OnCollisionEnter(const Collision& c) {
  Object* car = PlayerCar(world());
  Object* other = c.other.get();
  if (!car || !other) return;
  // The contact may name a part of the car (a collider below its root).
  bool player = false;
  for (Object* o = other; o; o = o->parent()) player |= o == car;
  if (player && HealthManager::Instance) HealthManager::Instance->GotHit();
}

}  // namespace tolvan
