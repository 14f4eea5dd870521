/*
 * Reads the spawned car from the given world's ScenesController, if any.
 */
#include "session/player_car.h"

#include "session/scenes_controller.h"

namespace tolvan {

Object* PlayerCar(World& w) {
  ScenesController* sc = ScenesController::Instance.in(w);
  return sc ? sc->tempCar.get() : nullptr;
}

}  // namespace tolvan
