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
  model->transform().SetPosition(p);
  model->transform().SetRotation(r);
}

}  // namespace tolvan
