/*
 * Start mounts skid trails and sparks on the player's car; Update then refreshes the speed readout
 * and draws the rear tyres' marks. wheels_ and skids_ grow together, so one index names a wheel
 * and its trails in both. All wheels share current_, the trail whose turn it is.
 */
#include "session/car_feedback.h"

#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/wheel.h"
#include "platform/vehicle/wheel_collider.h"
#include "session/player_car.h"
#include "session/tyre_slide.h"

namespace tolvan {

void CarFeedback::Start() {
  Object* car = PlayerCar(world());
  if (!car) return;
  World& w = world();
  if (auto* cc = car->GetComponent<CarController>(); cc && skidTemplate)
    for (auto& wr : cc->wheels) {
      Wheel* wheel = wr.get();
      // Skipping before either list grows keeps the two in step.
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
  // Each rear tyre marks the road as dark as it slides over it (nothing in the air); the
  // line goes on while either tyre slides, so a slide is one stroke per tyre.
  Rigidbody* body = cc->rigidbody();
  std::vector<float> strength(wheels_.size(), 0.0f);
  bool sliding = false;
  for (size_t k = 0; k < wheels_.size(); ++k)
    if (Wheel* wh = wheels_[k].get(); wh && body) {
      strength[k] = TyreSlideStrength(TyreSlideSpeed(*wh, *body));
      sliding |= strength[k] > 0;
    }
  bool was = marking_;
  marking_ = sliding;
  // Only the first frame of a slide moves the turn on, with 3 wrapping to 0, so the lines of the
  // last slides stay as drawn until their trail is reused.
  if (marking_ && !was) current_ = (current_ + 1) % kTrailsPerWheel;
  for (size_t k = 0; k < skids_.size(); ++k) {
    auto& trails = skids_[k];
    // The line runs on the road under the drawn tyre, not at the hub.
    Wheel* wheel = wheels_[k].get();
    Object* model = wheel ? wheel->wheelModel.get() : nullptr;
    WheelCollider* wc = wheel ? wheel->wheelCollider() : nullptr;
    // The trail is moved before emitting is switched on below, so a new line starts at the tyre.
    // With a radius of 0.35 it sits 0.32 below the wheel model's centre.
    if (model && wc && size_t(current_) < trails.size() && trails[size_t(current_)])
      trails[size_t(current_)]->transform().SetPosition(model->transform().position() -
                                                        car->transform().up() * (wc->radius - 0.03f));
    for (int i = 0; i < int(trails.size()); ++i)
      if (trails[size_t(i)])
        if (auto* t = trails[size_t(i)]->GetComponent<TrailRenderer>()) {
          bool on = marking_ && i == current_;
          // Clearing only on the change from off to on keeps the line growing during a slide.
          if (on && !t->emitting) t->Clear();
          t->emitting = on;
          // While only the other tyre slides, this one goes on emitting at strength 0.
          if (on) t->opacity = strength[k];
        }
  }
}

}  // namespace tolvan
