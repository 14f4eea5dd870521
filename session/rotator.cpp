/*
 * Accumulates yaw, reading it back from the transform each frame: curve value 2 at speed 3 adds 6
 * degrees.
 */
#include "session/rotator.h"

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

void Rotator::Update() {
  time += world().time().deltaTime;
  float yaw = transform().rotation().EulerAngles().y + curve.Evaluate(time) * speed;
  transform().SetRotation(Quat::Euler(0, yaw, 0));
}

}  // namespace tolvan
