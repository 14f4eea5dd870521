#include "session/iso_camera.h"

#include <algorithm>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/follow_camera.h"

namespace tolvan {

void IsoCamera::FollowHandedCar() {
  if (FollowCamera* cam = handedBy.get()) {
    CarController* car = cam->playerCar.get();
    player = car ? &car->object() : nullptr;
  }
}

void IsoCamera::OnEnable() {
  if (handedBy) Settle();
}

void IsoCamera::Settle() {
  FollowHandedCar();
  Object* target = player.get();
  if (!target) return;
  // Straight onto the view's point, so switching views never sweeps across the map.
  Vec3 car = target->transform().position();
  transform().SetPositionAndRotation({car.x + offsetX, car.y + viewHeight, car.z + offsetZ},
                                     Quat::LookRotation({-offsetX, -viewHeight, -offsetZ}));
}

void IsoCamera::LateUpdate() {
  if (handedBy) {
    // A shot that switches the follow camera off (a slow-motion moment) has the camera
    // meanwhile; once it hands back, the view settles over the car again, height and all.
    FollowCamera* cam = handedBy.get();
    if (!cam || !cam->isActiveAndEnabled()) {
      resettle_ = true;
      return;
    }
    if (resettle_) {
      resettle_ = false;
      Settle();
      return;
    }
  }
  FollowHandedCar();
  Object* target = player.get();
  if (!target) return;
  Vec3 at = transform().position();
  Vec3 goal = target->transform().position();
  float gapX = goal.x + offsetX - at.x, gapZ = goal.z + offsetZ - at.z;
  float step = playerVelocity * world().time().deltaTime;
  // The share of the gap closed this frame. It never passes the point: a long frame (or
  // a rate above the frame rate) would otherwise swing the camera past it, ever wider.
  // A maximumDistance of 0 (or below, which would push the camera away ever faster)
  // asks for no lag at all, so the camera sits on the point.
  float share;
  if (maximumDistance > 0) {
    movementX = gapX / maximumDistance;
    movementZ = gapZ / maximumDistance;
    share = std::min(step / maximumDistance, 1.0f);
  } else {
    movementX = movementZ = 0;
    share = step > 0 ? 1.0f : 0.0f;
  }
  transform().SetPosition({at.x + gapX * share, at.y, at.z + gapZ * share});
}

IsoCamera& OfferIsoView(FollowCamera& camera) {
  auto& iso = camera.object().AddComponent<IsoCamera>();
  iso.handedBy = &camera;
  // Behind and to the left of the car at a diagonal, high enough to see a junction's
  // cross traffic: about 40° down from 18 m away.
  iso.offsetX = -13;
  iso.offsetZ = -13;
  iso.viewHeight = 15;
  iso.maximumDistance = 2;
  iso.playerVelocity = 14;
  camera.OfferView(&iso, kIsoViewName);
  return iso;
}

}  // namespace tolvan
