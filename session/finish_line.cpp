/*
 * Decides a drift level's outcome when the player's car crosses the line, then runs the ending.
 * OnTriggerEnter gathers the total, health and timer flag, tests them against the set flags and
 * then the goal held by level1, and either calls Complete or reports one failure. Complete first
 * claims the finish from the controller, then starts Celebrate, which lets the score bank before
 * the dialog and the reward.
 */
#include "session/finish_line.h"

#include <algorithm>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/follow_camera.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "session/health_manager.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/score_manager.h"

namespace tolvan {

bool fINISH::IsSet(FinishFlag flag) const {
  switch (flag) {
    case FinishFlag::lvl2:
      return lvl2;
    case FinishFlag::lvl3:
      return lvl3;
    case FinishFlag::Lvl6:
      return Lvl6;
    case FinishFlag::Lvl7:
      return Lvl7;
    case FinishFlag::Lvl9:
      return Lvl9;
    case FinishFlag::Lvl10:
      return Lvl10;
    case FinishFlag::None:
      break;
  }
  return false;
}

// With no flag set nothing can refuse, so the level's goal alone decides.
bool fINISH::RequirementsMet(int32_t total, double h, int32_t timerFlag) const {
  for (const FinishRequirement& r : kFinishRequirements)
    if (IsSet(r.flag) && !RequirementMet(r, total, h, timerFlag)) return false;
  return true;
}

int32_t fINISH::PointsRequired() const {
  int32_t p = 0;
  for (const FinishRequirement& r : kFinishRequirements)
    if (IsSet(r.flag)) p = std::max(p, r.points);
  return p;
}

void fINISH::OnTriggerEnter(Object& other) {
  if (other.tag != "Player") return;
  World& w = world();
  // Only a drift level has a finish; a line left on in free mode pays nothing.
  if (ReadPlain(w.prefs(), keys::kMode) != 1) return;
  MiniGameController* mgc = MiniGameController::Instance.get();
  // Once the run has ended, crossing the line again changes nothing.
  if (mgc && mgc->state() != RunState::Driving) return;
  ScoreManager* sm = ScoreManager::instance.get();
  // The slide still under way counts: 24,000 banked and 500 pending at a multiplier of 2 make
  // 25,000, enough for lvl2.
  int32_t total = sm ? PointsSoFar(sm->TotalScoreCounter, sm->ScoreCounter, sm->ScoreMultiplier) : 0;
  // Without a health manager the rating is 0, below the floor, so the kinds that test health
  // refuse.
  double h = HealthManager::Instance ? double(HealthManager::Instance->CurrentCarHealthPoints) : 0.0;
  int32_t timer = mgc ? mgc->TimerText : 0;
  // One outcome per crossing, even with several flags set.
  std::vector<Shortfall> missing;
  bool met = RequirementsMet(total, h, timer);
  // Shortfall has no entry for health or the timer flag, so a finish refused by those alone hands
  // Fail an empty list.
  if (!met && total < PointsRequired()) missing.push_back({Shortfall::kPoints, int64_t{PointsRequired()} - total});
  level1* lv = level1::instance.get();
  if (lv) {
    std::vector<Shortfall> goal = WhatIsMissing(lv->goal, lv->progress, total);
    missing.insert(missing.end(), goal.begin(), goal.end());
    met = met && goal.empty();
  }
  if (met)
    Complete();
  else if (lv)
    lv->Fail(std::move(missing));
  else if (mgc)
    mgc->LevelFAiled();
}

void fINISH::Complete() {
  // This comes first because a refusal from FinishLevel must leave the camera, canvas and drag
  // untouched.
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
  // The dialog shows what the level earned, so a drift still sliding or counting down banks first.
  if (ScoreManager* sm = ScoreManager::instance.get()) co_await WaitUntil(sm->CloseWhenBanked(8));
  if (levelCOmpleteDialogue) levelCOmpleteDialogue->SetActive(true);
  // OneTime guards the reward, not the dialog: a repeat still shows the dialog but pays nothing.
  if (OneTime) co_return;
  OneTime = true;
  // The controller unlocks the next level together with the reward; without one the
  // level still opens the next.
  if (MiniGameController::Instance)
    MiniGameController::Instance->LevelRewardManager();
  else if (PlayerInventory* inv = PlayerInventory::Instance.get())
    inv->FinishLevel(PlayedLevelIndex(world()), 0);
}

}  // namespace tolvan
