#include "flow/drive_assist_setting.h"

#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "profile/profile_keys.h"

namespace tolvan {

AssistPreset StoredAssistPreset(World& world) {
  AssistPreset p;
  if (AssistPresetFromInt(ReadPlain(world.prefs(), keys::kDriveAssist), p)) return p;
  // Until the player picks one: the middle preset, which a touch button and a d-pad can
  // both drive, and which leaves the slide to the player.
  return AssistPreset::Medium;
}

void StoreAssistPreset(World& world, AssistPreset preset) {
  WritePlain(world.prefs(), keys::kDriveAssist, static_cast<int32_t>(preset));
}

void ApplyStoredAssist(World& world, CarController& car) {
  car.assists = AssistsFor(StoredAssistPreset(world), car.assistTuning);
}

}  // namespace tolvan
