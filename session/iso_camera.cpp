#include "session/iso_camera.h"

#include <algorithm>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

void IsoCamera::LateUpdate() {
  Object* target = player.get();
  if (!target) return;
  Vec3 at = transform().position();
  Vec3 goal = target->transform().position();
  float gapX = goal.x + offsetX - at.x, gapZ = goal.z + offsetZ - at.z;
  float step = playerVelocity * world().time().deltaTime;
  // The share of the gap closed this frame. It never passes the point: a long frame (or
  // a rate above the frame rate) would otherwise swing the camera past it, ever wider.
  // A maximumDistance of 0 asks for no lag at all, so the camera sits on the point.
  float share;
  if (maximumDistance != 0) {
    movementX = gapX / maximumDistance;
    movementZ = gapZ / maximumDistance;
    share = std::min(step / maximumDistance, 1.0f);
  } else {
    movementX = movementZ = 0;
    share = step > 0 ? 1.0f : 0.0f;
  }
  transform().SetPosition({at.x + gapX * share, at.y, at.z + gapZ * share});
}

}  // namespace tolvan
