/*
 * Two button callbacks record the hold and set the gas pedal's pressed flag. Separately, Update
 * polls the run's car and eases the camera's view from whether nitro is really running, so holding
 * the button alone widens nothing.
 */
#include "session/nos_controller.h"

#include <algorithm>

#include "platform/input/pedal_button.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "session/camera_shake.h"
#include "session/mini_game_controller.h"

namespace tolvan {

void nosController::Start() { _instance = this; }

void nosController::nosPressed() {
  held_ = true;
  if (gasBtn) gasBtn->pressing = true;
}

void nosController::nosReleased() {
  held_ = false;
  // Gas stays on if the pedal's own gasHeld flag is still set.
  if (gasBtn && !gasBtn->gasHeld) gasBtn->pressing = false;
}

void nosController::OnDisable() {
  if (held_) nosReleased();
}

void nosController::Update() {
  Object* camObj = cameraObject.get();
  Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
  if (!cam) return;
  // Negative means not read yet; the base is captured once, before any widening, so boosts cannot
  // pile up.
  if (baseFov_ < 0) baseFov_ = cam->fieldOfView;
  CarController* car = MiniGameController::Instance ? MiniGameController::Instance->carController.get() : nullptr;
  bool burning = car && car->nitroRunning();
  if (burning && !wasBurning_)
    if (auto* shake = camObj->GetComponent<CameraShake>()) shake->Kick(0.12f, 0.3f);
  wasBurning_ = burning;
  // Real time, so the widening does not freeze with the game.
  float dt = world().time().unscaledDeltaTime;
  // Rises from 0 to 1 in 1/3 s and falls back in 1/2 s.
  boost_ = std::clamp(boost_ + (burning ? 3.0f : -2.0f) * dt, 0.0f, 1.0f);
  cam->fieldOfView = baseFov_ + boostFieldOfView * boost_;
}

}  // namespace tolvan
