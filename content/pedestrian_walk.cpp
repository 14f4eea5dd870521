#include "content/pedestrian_walk.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

namespace {
void Swing(const ObjectRef& joint, float degrees) {
  if (Object* o = joint.get()) o->transform().localRotation = Quat::AxisAngle({1, 0, 0}, degrees);
}
}  // namespace

void PedestrianWalk::Update() {
  float dt = world().time().deltaTime;
  Vec3 at = transform().position();
  if (!seen_ || !(dt > 0)) {
    seen_ = true;
    last_ = at;
    return;
  }
  Vec3 moved = at - last_;
  last_ = at;
  moved.y = 0;
  // Smoothed, so a teleport or a hitch shows as one quick step rather than a flail.
  float now = std::min(moved.Length() / dt, walkingPace * 3);
  speed_ += (now - speed_) * std::min(1.0f, dt * 8);
  phase_ = std::fmod(phase_ + speed_ / std::max(stride, 0.1f) * 6.2831853f * dt, 6.2831853f);
  float k = std::clamp(speed_ / std::max(walkingPace, 0.1f), 0.0f, 1.5f);
  float s = std::sin(phase_);
  // Pitch about +x turns a hanging limb's foot backwards: a leg forward is a negative angle.
  Swing(hipL, -legSwing * k * s);
  Swing(hipR, legSwing * k * s);
  Swing(kneeL, legSwing * 1.4f * k * std::max(0.0f, s));
  Swing(kneeR, legSwing * 1.4f * k * std::max(0.0f, -s));
  Swing(shoulderL, armSwing * k * s);
  Swing(shoulderR, -armSwing * k * s);
  Swing(elbowL, -armSwing * 0.8f * k * (1 + s) * 0.5f - 8 * k);
  Swing(elbowR, -armSwing * 0.8f * k * (1 - s) * 0.5f - 8 * k);
  Swing(handL, 0);
  Swing(handR, 0);
}

}  // namespace tolvan
