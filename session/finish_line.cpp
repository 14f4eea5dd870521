#include "session/finish_line.h"

#include <algorithm>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/follow_camera.h"
#include "profile/profile_keys.h"
#include "session/health_manager.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/score_manager.h"

namespace tolvan {

bool fINISH::RequirementsMet(int32_t total, double h, int32_t timerFlag) const {
  if (lvl2 && !(total >= 25000)) return false;
  if (lvl3 && !(total >= 50000)) return false;
  if (Lvl6 && !(total >= 85000 && h >= 0.01)) return false;
  if (Lvl7 && !(total >= 100000 && h >= 0.01)) return false;
  if (Lvl9 && !(total >= 115000 && h > 0.01)) return false;
  if (Lvl10 && !(total >= 175000 && h >= 0.01 && timerFlag != 0)) return false;
  return true;
}

int32_t fINISH::PointsRequired() const {
  int32_t p = 0;
  if (lvl2) p = std::max(p, 25000);
  if (lvl3) p = std::max(p, 50000);
  if (Lvl6) p = std::max(p, 85000);
  if (Lvl7) p = std::max(p, 100000);
  if (Lvl9) p = std::max(p, 115000);
  if (Lvl10) p = std::max(p, 175000);
  return p;
}

void fINISH::OnTriggerEnter(Object& other) {
  if (other.tag != "Player") return;
  World& w = world();
  // Only a drift level has a finish; a line left on in free mode pays nothing.
  if (ReadPlain(w.prefs(), keys::kMode) != 1) return;
  MiniGameController* mgc = MiniGameController::Instance.get();
  if (mgc && mgc->state() != RunState::Driving) return;
  int32_t total = ScoreManager::instance ? ScoreManager::instance->TotalScoreCounter : 0;
  double h = HealthManager::Instance ? double(HealthManager::Instance->CurrentCarHealthPoints) : 0.0;
  int32_t timer = mgc ? mgc->TimerText : 0;
  // One outcome per crossing, even with several flags set.
  if (RequirementsMet(total, h, timer))
    Complete();
  else if (mgc)
    mgc->LevelFAiled();
}

void fINISH::Complete() {
  if (MiniGameController* mgc = MiniGameController::Instance.get(); mgc && !mgc->FinishLevel()) return;
  if (FollowCamera* cam = FollowCamera::instance()) cam->ClearTarget();
  if (Paricles) Paricles->SetActive(true);
  if (DrivingCanvas) DrivingCanvas->SetActive(false);
  if (Object* car = PlayerCar(world()))
    if (auto* rb = car->GetComponent<Rigidbody>()) rb->drag = 2;
  StartRoutine(Celebrate());
}

Routine fINISH::Celebrate() {
  co_await Wait(1.5);
  if (levelCOmpleteDialogue) levelCOmpleteDialogue->SetActive(true);
  if (OneTime) co_return;
  Prefs& p = world().prefs();
  // Replaying an earlier level never locks later ones again.
  int next = ReadPlain(p, keys::kLevel) + 1;
  WritePlain(p, keys::kUnlockedLevel, std::max(ReadPlain(p, keys::kUnlockedLevel), next));
  if (MiniGameController::Instance) MiniGameController::Instance->LevelRewardManager();
  OneTime = true;
}

}  // namespace tolvan
