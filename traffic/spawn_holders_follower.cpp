/*
 * Looks the car up through the ScoreManager on every update, so a replaced or lost car is noticed
 * next frame.
 */
#include "traffic/spawn_holders_follower.h"

#include "session/score_manager.h"

namespace tolvan {

void SpawnHoldersFollower::Update() {
  ScoreManager* score = ScoreManager::instance.in(world());
  Object* car = score ? score->PlayerCar.get() : nullptr;
  if (!car) return;
  assignedPos = {0, 0, car->transform().position().z};
  transform().SetPosition(assignedPos);
}

}  // namespace tolvan
