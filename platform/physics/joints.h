#pragma once
// Joints between two bodies: the body on the joint's own object and `connectedBody`.
// A joint holds only while both bodies are simulated; when either is disabled or
// destroyed the constraint goes with it, and it is built again once both are back.
// Limits are in degrees and are read when the constraint is built.
#include "platform/physics/colliders.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;         // pivot, in this object's local space
  Vec3 axis{1, 0, 0};  // hinge axis or twist axis, in this object's local space
  // Where the pivot sits on the connected body and how the two bodies are turned to each
  // other at rest. Left unset, both are taken from the poses when the joint is first built.
  bool configured = false;
  Vec3 connectedAnchor;  // in the connected object's local space
  Quat restRotation;     // connected object's rotation inverted, times this object's

  // Takes the connected anchor and rest rotation from the objects' current poses.
  void ConfigureFromPoses();
  // Both bodies simulated and the constraint in place.
  bool holding() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- physics-world bookkeeping
  detail::Fresh<PhysicsWorld*> physics_;
  detail::Fresh<void*> record_;
};

// Turns about `axis` only; the angle is this body's turn from rest relative to the
// connected body, right-handed about the axis.
class HingeJoint : public Joint {
 public:
  float minAngle = -90.0f;
  float maxAngle = 90.0f;
};

// A ball joint whose swing away from `axis` is held within a cone and whose twist about
// it within ± twistLimit.
class ConeTwistJoint : public Joint {
 public:
  float swingLimit = 45.0f;
  float twistLimit = 20.0f;
};

}  // namespace tolvan
