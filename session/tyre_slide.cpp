/*
 * Takes the road contact's velocity from the body, compares it with the speed the tread turns at,
 * and maps the resulting slide to a strength.
 */
#include "session/tyre_slide.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/wheel.h"
#include "platform/vehicle/wheel_collider.h"

namespace tolvan {

namespace {
constexpr float kSlideFrom = 1.5f;  // m/s
constexpr float kSlideFull = 8.0f;
}  // namespace

float TyreSlideSpeed(const Wheel& wheel, const Rigidbody& body) {
  const WheelCollider* wc = wheel.wheelCollider();
  WheelHit hit;
  if (!wc || !wc->GetGroundHit(hit)) return 0;
  Vec3 v = body.GetPointVelocity(hit.point);
  // Zero when rolling freely; a wheel locked at 10 m/s gives -10, and the squaring below drops the
  // sign.
  float along = wc->angularVelocity() * wc->radius - Dot(v, hit.forwardDir);
  float across = Dot(v, hit.sidewaysDir);
  return std::sqrt(along * along + across * across);
}

float TyreSlideStrength(float slideSpeed) {
  // A slide of 4.75 m/s gives 3.25 / 6.5 = 0.5.
  return std::clamp((slideSpeed - kSlideFrom) / (kSlideFull - kSlideFrom), 0.0f, 1.0f);
}

}  // namespace tolvan
