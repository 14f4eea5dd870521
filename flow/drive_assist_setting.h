#pragma once
// The player's driving-assist setting: stored as a plain key, absent until chosen, and
// then medium for touch buttons and gamepads alike.
#include "platform/vehicle/assists.h"

namespace tolvan {

class CarController;
class World;

AssistPreset StoredAssistPreset(World& world);
void StoreAssistPreset(World& world, AssistPreset preset);
// Puts the stored preset, with the car's own tuning, on the player's car.
void ApplyStoredAssist(World& world, CarController& car);

}  // namespace tolvan
