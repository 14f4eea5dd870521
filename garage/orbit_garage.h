#pragma once
// Drag to orbit: turns `Target` (the pivot the garage camera hangs on) by the drags
// over this component's area. The pitch is held between `minOrbitY` and `maxOrbitY`;
// the yaw turns without limit.
#include "platform/runtime/world.h"

namespace tolvan {

class OrbitGarage : public Component {
 public:
  float orbitX = 0, orbitY = 0;  // degrees
  float orbitXSpeed = 7.5f, orbitYSpeed = 5;
  float minOrbitY = -20, maxOrbitY = 80;
  Quat orbitRotation = Quat::Identity();
  ObjectRef Target;  // none: this object
  // Drags arrive as fractions of the area; this is the area in reference pixels.
  Vec2 areaPixels{1920, 1080};

  void OnDrag(Vec2 delta) override;
  // After every update of the frame, so the pose is final for drawing.
  void LateUpdate() override;
};

}  // namespace tolvan
