// Rims: fitting the stored rim at show, and rims mode with its close wheel view.
#include "flow/shared_object.h"
#include "garage/ui_manager.h"
#include "profile/player_inventory.h"
#include "session/car_bodies_holder.h"
#include "session/rims_holder.h"

namespace tolvan {

void UIManager::FitCurrentRim() {
  // Objects already gone (with a car shown before) are skipped.
  for (auto& r : PreviousRims)
    if (r) world().Destroy(*r);
  PreviousRims.clear();
  if (!CurrentSelectedCar || !rimsHolder) return;
  auto* body = CurrentSelectedCar->GetComponentInChildren<CarBodiesHolder>(/*includeInactive=*/true);
  const ObjectRef& tpl = rimsHolder->Rims[static_cast<size_t>(CurrentRimIndex)];
  if (!body || !tpl) return;
  for (const ObjectRef& wheel : body->Wheels) {
    if (!wheel) continue;
    Object& rim = world().Instantiate(*tpl, wheel.get());
    rim.transform().localPosition = {};
    rim.transform().localRotation = Quat::Identity();
    PreviousRims.emplace_back(rim);
  }
}

void UIManager::FitRims() {
  if (!rimsHolder) rimsHolder = GetComponent<RimsHolder>();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!CurrentSelectedCar || !rimsHolder || rimsHolder->Rims.empty() || !inv) return;
  int stored = inv->GetCarRims(CurrentCarId());
  if (stored < 0 || static_cast<size_t>(stored) >= rimsHolder->Rims.size()) {
    world().log().Error("UIManager: stored rim " + std::to_string(stored) + " of " + CurrentCarId() +
                        " is outside the rim list; showing rim 0");
    stored = 0;
  }
  CurrentRimIndex = stored;
  // A refresh of the same car (after a purchase) removes the set it fitted before.
  FitCurrentRim();
}

void UIManager::RimsSettings() {
  SetCanRotate(false);
  SetMainControls(false);
  rimsHolder = GetComponent<RimsHolder>();
  StartMove(isStartLerpingRimsSettingsMode, isStartLerpingRimsSettingsModeReverse, RimsSettingsCameraPos);
  Invoke(1.0f, [this] { DelayedRimsSettingsModeDisplayOn(); });
}

void UIManager::DelayedRimsSettingsModeDisplayOn() {
  if (RimsSettingsMenu) RimsSettingsMenu->SetActive(true);
}

void UIManager::NextRim() {
  if (!rimsHolder || rimsHolder->Rims.empty()) return;
  int n = static_cast<int>(rimsHolder->Rims.size());
  CurrentRimIndex = CurrentRimIndex + 1 > n - 1 || CurrentRimIndex < 0 ? 0 : CurrentRimIndex + 1;
  FitCurrentRim();
}

void UIManager::PreviousRim() {
  if (!rimsHolder || rimsHolder->Rims.empty()) return;
  int n = static_cast<int>(rimsHolder->Rims.size());
  CurrentRimIndex = CurrentRimIndex - 1 < 0 || CurrentRimIndex > n - 1 ? n - 1 : CurrentRimIndex - 1;
  FitCurrentRim();
}

void UIManager::ConfirmRims() {
  if (RimsSettingsMenu) RimsSettingsMenu->SetActive(false);
  StartMove(isStartLerpingRimsSettingsModeReverse, isStartLerpingRimsSettingsMode, CameraOriginalObject);
  if (PlayerInventory::Instance) PlayerInventory::Instance->SetCarRims(CurrentCarId(), CurrentRimIndex);
  if (SharedObject::Instance) SharedObject::Instance->CarRimsIndex = CurrentRimIndex;
  Invoke(1.0f, [this] { DelayedRimsSettingsModeDisplayOff(); });
}

// The way back may still be under way; its flag is cleared when the camera is home.
void UIManager::DelayedRimsSettingsModeDisplayOff() {
  SetCanRotate(true);
  SetMainControls(true);
  isStartLerpingRimsSettingsMode = false;
}

}  // namespace tolvan
