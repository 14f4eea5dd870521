/*
 * Tracks one drift level in play: it shows the first checkpoint, hands the route to the player
 * car's autopilot and counts driving time against the goal's limit. Running out of time goes
 * through Fail, which stores the reasons before telling the run's controller.
 */
#include "session/level1.h"

#include "platform/runtime/world.h"
#include "platform/vehicle/autopilot.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"

namespace tolvan {

void level1::Start() {
  instance = this;
  if (!chkPoints.empty() && chkPoints[0]) chkPoints[0]->SetActive(true);
  // An autopilot (the demo, tests, an assist) follows this level's route, not the map's line.
  if (!route.empty())
    if (Object* car = PlayerCar(world())) {
      auto* ap = car->GetComponent<Autopilot>();
      if (!ap) ap = &car->AddComponent<Autopilot>();
      ap->path = route;
      ap->ResetProgress();
    }
}

void level1::Update() {
  MiniGameController* run = MiniGameController::Instance.get();
  if (!run || run->state() != RunState::Driving) return;
  if (LEVELMANAGER* lm = LEVELMANAGER::instance.get(); lm && lm->introRunning()) return;
  progress.seconds += float(world().time().deltaTime);
  // LevelFAiled leaves the run in Driving, so without timedOut_ each later frame would fail the
  // level again. A limit of 0 means no clock.
  if (goal.seconds > 0 && progress.seconds > goal.seconds && !timedOut_) {
    timedOut_ = true;
    Fail({{Shortfall::kTime, 0}});
  }
}

void level1::startANimationCam() {
  if (AnimCam1) AnimCam1->SetActive(true);
}

void level1::ActiveNextPoint() {
  // x is read, not advanced, so it must already name the checkpoint to show; past the end nothing
  // happens.
  if (x >= 0 && size_t(x) < chkPoints.size() && chkPoints[size_t(x)]) chkPoints[size_t(x)]->SetActive(true);
}

void level1::GateLeft(bool sideways) {
  ++progress.gatesPassed;
  if (sideways) ++progress.gatesSideways;
  lastGate = sideways ? 1 : -1;
  lastGateAt = world().time().unscaledTime;
}

void level1::Fail(std::vector<Shortfall> why) {
  missing = std::move(why);
  if (MiniGameController* run = MiniGameController::Instance.get()) run->LevelFAiled();
}

}  // namespace tolvan
