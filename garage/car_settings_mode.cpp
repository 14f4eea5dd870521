// Suspension and camber: the stored values at show, and settings mode's two sliders.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "flow/shared_object.h"
#include "garage/car_attributes.h"
#include "garage/ui_manager.h"
#include "platform/vehicle/wheel.h"
#include "profile/player_inventory.h"

namespace tolvan {

namespace {

// A car's limits as a usable range: non-finite ends fall back, reversed ends swap.
void OrderedLimits(float& lo, float& hi, float fallbackLo, float fallbackHi) {
  if (!std::isfinite(lo)) lo = fallbackLo;
  if (!std::isfinite(hi)) hi = fallbackHi;
  if (lo > hi) std::swap(lo, hi);
}

// A value the wheels can take: inside the limits, and the fallback for NaN.
float Within(float v, float lo, float hi, float fallback) {
  if (!std::isfinite(v)) v = fallback;
  return std::clamp(v, lo, hi);
}

std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void UIManager::ShowSavedWheelSettings(CarAttributes& attrs) {
  CurrentCarWheels.clear();
  for (WheelCollider* wc : CurrentSelectedCar->GetComponentsInChildren<WheelCollider>(/*includeInactive=*/true))
    CurrentCarWheels.emplace_back(wc);
  SuspensionMinValue = attrs.MinSuspensionValue;
  SuspensionMaxValue = attrs.MaxSuspensionValue;
  OrderedLimits(SuspensionMinValue, SuspensionMaxValue, 0.01f, 0.5f);
  DefaultSuspensionValue = Within(attrs.DefaultSuspensionValue, SuspensionMinValue, SuspensionMaxValue,
                                  (SuspensionMinValue + SuspensionMaxValue) / 2);
  CamberMinValue = attrs.MinCamberValue;
  CamberMaxValue = attrs.MaxCamberValue;
  OrderedLimits(CamberMinValue, CamberMaxValue, 3, 6);

  PlayerInventory* inv = PlayerInventory::Instance.get();
  const std::string id = CurrentCarId();
  float suspension = DefaultSuspensionValue;
  if (inv && inv->HasCarSettings(PlayerInventory::Suspension, id))
    suspension = Within(inv->GetCarSettings(PlayerInventory::Suspension, id), SuspensionMinValue, SuspensionMaxValue,
                        DefaultSuspensionValue);
  for (auto& wc : CurrentCarWheels)
    if (wc) wc->suspensionDistance = suspension;
  ShowRideHeight(suspension);
  CurrentSuspensionValue = suspension;
  Invoke(0.2f, [this] { DelayedWheelAlign(); });
}

// On the stand the car does not drive, so its springs never move the shell: the shell
// itself goes up or down with the ride height, the wheels staying on the stand.
void UIManager::ShowRideHeight(float suspension) {
  if (!CurrentSelectedCar) return;
  for (const char* part : {"Body/NormalBody", "Body/DamagedBody"})
    if (Transform* t = CurrentSelectedCar->transform().Find(part))
      t->localPosition.y = (suspension - DefaultSuspensionValue) * 0.5f;
}

// Works on the car shown when it runs, which after a quick switch is the newer one.
void UIManager::DelayedWheelAlign() {
  if (!CurrentSelectedCar) return;
  PlayerInventory* inv = PlayerInventory::Instance.get();
  const std::string id = CurrentCarId();
  if (inv && inv->HasCarSettings(PlayerInventory::Camber, id)) {
    float camber =
        Within(inv->GetCarSettings(PlayerInventory::Camber, id), CamberMinValue, CamberMaxValue, CamberMinValue);
    for (auto& wc : CurrentCarWheels)
      if (wc)
        if (Wheel* w = wc->GetComponent<Wheel>()) {
          w->camber = camber;
          w->Realign();
        }
    CurrentCamberValue = camber;
  } else {
    // Nothing stored: the wheels keep the car's own camber, its minimum, and the run
    // gets that too rather than whatever the car shown before had.
    CurrentCamberValue = CamberMinValue;
  }
  if (SharedObject::Instance) {
    SharedObject::Instance->CarSuspension = CurrentSuspensionValue;
    SharedObject::Instance->CarCamber = CurrentCamberValue;
  }
}

void UIManager::CarSettingsMode() {
  SetCanRotate(false);
  SetMainControls(false);
  StartMove(isStartLerpingCarSettingsMode, isStartLerpingCarSettingsModeReverse, CarSettingsCameraPos);
  PlayerInventory* inv = PlayerInventory::Instance.get();
  const std::string id = CurrentCarId();
  // Range first, then the value, then the handler once: a value set into the range of
  // the car shown before would be clamped to it.
  if (Slider* s = SuspensionSlider.get()) {
    float v = inv && inv->HasCarSettings(PlayerInventory::Suspension, id)
                  ? inv->GetCarSettings(PlayerInventory::Suspension, id)
                  : DefaultSuspensionValue;
    s->minValue = SuspensionMinValue;
    s->maxValue = SuspensionMaxValue;
    s->SetValueWithoutNotify(Within(v, SuspensionMinValue, SuspensionMaxValue, DefaultSuspensionValue));
    SuspensionSliderValues(*s);
  }
  if (Slider* s = CamberSlider.get()) {
    float v = inv && inv->HasCarSettings(PlayerInventory::Camber, id) ? inv->GetCarSettings(PlayerInventory::Camber, id)
                                                                      : CamberMinValue;
    s->minValue = CamberMinValue;
    s->maxValue = CamberMaxValue;
    s->SetValueWithoutNotify(Within(v, CamberMinValue, CamberMaxValue, CamberMinValue));
    CamberSliderValues(*s);
  }
  Invoke(1.0f, [this] { DelayedCarSettingsModeDisplayOn(); });
}

void UIManager::DelayedCarSettingsModeDisplayOn() {
  if (CarSettingsMenu) CarSettingsMenu->SetActive(true);
}

void UIManager::SuspensionSliderValues(Slider& slider) {
  world().log().Write("Slider Value Change: " + Num(slider.value()));
  slider.minValue = SuspensionMinValue;
  slider.maxValue = SuspensionMaxValue;
  slider.SetValueWithoutNotify(Within(slider.value(), SuspensionMinValue, SuspensionMaxValue, DefaultSuspensionValue));
  for (auto& wc : CurrentCarWheels)
    if (wc) wc->suspensionDistance = slider.value();
  ShowRideHeight(slider.value());
  CurrentSuspensionValue = slider.value();
}

void UIManager::CamberSliderValues(Slider& slider) {
  world().log().Write("Slider Value Change: " + Num(slider.value()));
  slider.minValue = CamberMinValue;
  slider.maxValue = CamberMaxValue;
  slider.SetValueWithoutNotify(Within(slider.value(), CamberMinValue, CamberMaxValue, CamberMinValue));
  for (auto& wc : CurrentCarWheels)
    if (wc)
      if (Wheel* w = wc->GetComponent<Wheel>()) {
        w->camber = slider.value();
        w->Realign();
      }
  CurrentCamberValue = slider.value();
}

void UIManager::StepSlider(Slider& slider, float tenths) {
  slider.SetValue(slider.value() + (slider.maxValue - slider.minValue) * 0.1f * tenths);
}

void UIManager::ConfirmSettings() {
  if (CarSettingsMenu) CarSettingsMenu->SetActive(false);
  StartMove(isStartLerpingCarSettingsModeReverse, isStartLerpingCarSettingsMode, CameraOriginalObject);
  const std::string id = CurrentCarId();
  if (PlayerInventory* inv = PlayerInventory::Instance.get()) {
    inv->SetCarSettings(PlayerInventory::Suspension, id, CurrentSuspensionValue);
    inv->SetCarSettings(PlayerInventory::Camber, id, CurrentCamberValue);
  }
  if (SharedObject::Instance) {
    SharedObject::Instance->CarSuspension = CurrentSuspensionValue;
    SharedObject::Instance->CarCamber = CurrentCamberValue;
  }
  Invoke(1.0f, [this] { DelayedCarSettingsModeDisplayOff(); });
}

// The way back may still be under way; its flag is cleared when the camera is home.
void UIManager::DelayedCarSettingsModeDisplayOff() {
  SetCanRotate(true);
  SetMainControls(true);
  isStartLerpingCarSettingsMode = false;
}

}  // namespace tolvan
