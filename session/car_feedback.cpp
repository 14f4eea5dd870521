#include "session/car_feedback.h"

#include <cmath>

#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/wheel.h"
#include "platform/vehicle/wheel_collider.h"
#include "session/player_car.h"

namespace tolvan {

void CarFeedback::Start() {
  Object* car = PlayerCar(world());
  if (!car) return;
  World& w = world();
  if (auto* cc = car->GetComponent<CarController>(); cc && skidTemplate)
    for (auto& wr : cc->wheels) {
      Wheel* wheel = wr.get();
      if (!wheel || wheel->isFront) continue;
      wheels_.emplace_back(wheel);
      auto& trails = skids_.emplace_back();
      for (int i = 0; i < kTrailsPerWheel; ++i) {
        Object& mark = w.Instantiate(*skidTemplate, car);
        mark.name = "SkidMark";
        trails.emplace_back(mark);
      }
    }
  if (sparksTemplate) {
    Object& sparks = w.Instantiate(*sparksTemplate, car);
    sparks.name = "Sparks";
    sparks.transform().localPosition = {0, 0.6f, 1.6f};
  }
}

void CarFeedback::Update() {
  Object* car = PlayerCar(world());
  auto* cc = car ? car->GetComponent<CarController>() : nullptr;
  if (!cc) return;
  if (SpeedText) SpeedText->text = std::to_string(int(std::lround(cc->speed())));
  // Marks only while the tyres slide on the ground (not in the air, not crawling).
  bool grounded = false;
  for (auto& wr : cc->wheels)
    if (Wheel* wh = wr.get(); wh && !wh->isFront)
      if (WheelCollider* wc = wh->wheelCollider()) grounded |= wc->isGrounded();
  bool was = marking_;
  marking_ = grounded && cc->speed() > 15 &&
             (std::fabs(cc->SlipAngle()) > skidSlip || (cc->inputs().handbrake && cc->speed() > 20));
  if (marking_ && !was) current_ = (current_ + 1) % kTrailsPerWheel;
  for (size_t k = 0; k < skids_.size(); ++k) {
    auto& trails = skids_[k];
    // The line runs on the road under the drawn tyre, not at the hub.
    Wheel* wheel = wheels_[k].get();
    Object* model = wheel ? wheel->wheelModel.get() : nullptr;
    WheelCollider* wc = wheel ? wheel->wheelCollider() : nullptr;
    if (model && wc && size_t(current_) < trails.size() && trails[size_t(current_)])
      trails[size_t(current_)]->transform().SetPosition(model->transform().position() -
                                                        car->transform().up() * (wc->radius - 0.03f));
    for (int i = 0; i < int(trails.size()); ++i)
      if (trails[size_t(i)])
        if (auto* t = trails[size_t(i)]->GetComponent<TrailRenderer>()) {
          bool on = marking_ && i == current_;
          if (on && !t->emitting) t->Clear();
          t->emitting = on;
        }
  }
}

}  // namespace tolvan
