#include "garage/orbit_garage.h"

#include <algorithm>
#include <cmath>

namespace tolvan {

void OrbitGarage::OnDrag(Vec2 delta) {
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  orbitX += orbitXSpeed * delta.x * areaPixels.x * 0.02f;
  orbitY += orbitYSpeed * delta.y * areaPixels.y * -0.02f;
}

void OrbitGarage::LateUpdate() {
  orbitY = std::clamp(orbitY, minOrbitY, maxOrbitY);
  // Yaw about the world's up, then pitch about the turned X axis: no roll.
  orbitRotation = Quat::AxisAngle({0, 1, 0}, orbitX) * Quat::AxisAngle({1, 0, 0}, orbitY);
  Object* target = Target ? Target.get() : &object();
  target->transform().SetRotation(orbitRotation);
}

}  // namespace tolvan
