#include "session/rotate.h"

#include <cmath>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace tolvan {

void Rotate::Start() { angle = transform().rotation().EulerAngles(); }

void Rotate::Update() {
  // Kept within a turn so the yaw keeps its precision however long the scene runs.
  angle.y = std::fmod(angle.y + 100 * world().time().deltaTime, 360.0f);
  transform().SetRotation(Quat::Euler(angle.x, angle.y, angle.z));
}

}  // namespace tolvan
