#include "platform/vehicle/wheel.h"

#include "platform/runtime/object.h"

namespace tolvan {

void Wheel::Realign() {
  if (WheelCollider* wc = wheelCollider()) wc->camber = camber;
  UpdateModel();
}

void Wheel::UpdateModel() {
  WheelCollider* wc = wheelCollider();
  Object* model = wheelModel.get();
  if (!wc || !model) return;
  Vec3 p;
  Quat r;
  wc->GetWorldPose(p, r);
  // Wheels are modelled with their face towards +X: the left ones are turned round so
  // their face looks out too.
  if (wc->LocalCenter().x < 0) r = r * Quat::AxisAngle({0, 1, 0}, 180);
  model->transform().SetPosition(p);
  model->transform().SetRotation(r);
}

}  // namespace tolvan
