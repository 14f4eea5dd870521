#pragma once
// On each car template: the parts of the car's body that a wreck swaps and hides, and
// the drawn wheels the rims are mounted on.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class CarBodiesHolder : public Component {
 public:
  ObjectRef NormalBody;   // the intact body
  ObjectRef DamagedBody;  // the wrecked body
  ObjectRef Shadow;
  ObjectRef Exhaust;
  std::vector<ObjectRef> Wheels;  // in order; the set-up mounts a rim under each
  ObjectRef Explode;              // explosion effect
  ObjectRef otherparticle;        // smoke rising from the wreck
  ObjectRef wheelcollider;        // the object holding the wheel colliders

  // To the wrecked car: wheels off, fire and smoke, the camera lets go, and the car
  // slides to a halt.
  void DeformMesh();
  // Back to the intact car, followed by the camera again.
  void SwitchFromDamagedToNormal();

  void Awake() override;

 private:
  Object* Car() const;
  float intactDrag_ = -1;
  bool crumpled_ =
      false;  // the wrecked body is crushed once, on the first wreck  // the car's own drag, put back on repair
};

}  // namespace tolvan
