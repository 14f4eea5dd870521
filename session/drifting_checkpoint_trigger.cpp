#include "session/drifting_checkpoint_trigger.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "session/level1.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {
bool Driving() {
  MiniGameController* mgc = MiniGameController::Instance.get();
  return !mgc || mgc->state() == RunState::Driving;
}
bool Sliding() { return ScoreManager::instance && ScoreManager::instance->isDrifting; }
}  // namespace

float DriftingCheckpointTrigger::StylePerSecond(float angleDeg, float offMetres, float halfWidth) {
  if (!(angleDeg > 0) || !(halfWidth > 0)) return 0;
  // Past 70° a slide is a spin on its way, not style.
  float angle = std::min(angleDeg, 70.0f);
  float line = 1.0f - std::min(std::fabs(offMetres) / halfWidth, 1.0f);
  return angle * line;
}

void DriftingCheckpointTrigger::OnTriggerEnter(Object& other) {
  if (other.tag != "Player" || taken_ || !Driving()) return;
  World& w = world();
  // Each kind may take the checkpoint; it is taken, and the sequence moves, once.
  bool take = false, advance = false;
  if (lvl1 || judged) {
    inside_ = true;
    sideways_ = sideways_ || Sliding();
  }
  if (lvl2) {
    take = true;
    w.log().Write("Player");
    if (level1* lv = level1::instance.get()) ++lv->progress.coinsTaken;
  }
  if (lvl4 || lvl5) take = advance = true;
  if (advance) Advance();
  if (take) Take();
  if (LASTcollectable && removeableProps) removeableProps->SetActive(false);
}

void DriftingCheckpointTrigger::Update() {
  if (!inside_ || taken_ || !Driving()) return;
  bool sliding = Sliding();
  if (lvl1) sideways_ = sideways_ || sliding;
  if (judged && sliding)
    if (Object* car = PlayerCar(world()))
      if (auto* cc = car->GetComponent<CarController>())
        if (level1* lv = level1::instance.get()) {
          float off = transform().InverseTransformPoint(car->transform().position()).x;
          lv->progress.style += StylePerSecond(cc->DriftAngle(), off, lineHalfWidth) * world().time().deltaTime;
        }
}

void DriftingCheckpointTrigger::OnTriggerExit(Object& other) {
  if (other.tag != "Player" || !inside_) return;
  inside_ = false;
  if (!lvl1 || taken_ || !Driving()) return;
  if (level1* lv = level1::instance.get()) lv->GateLeft(sideways_);
  // The sequence moves on the first time through; a gate left without a slide stays up,
  // so it can be taken sideways next lap rather than costing the level.
  if (!advanced_) Advance();
  advanced_ = true;
  if (sideways_) Take();
}

void DriftingCheckpointTrigger::Advance() {
  if (level1* lv = level1::instance.get()) {
    lv->x += 1;
    lv->ActiveNextPoint();
  }
}

void DriftingCheckpointTrigger::Take() {
  taken_ = true;
  if (Parent) world().Destroy(*Parent);
}

}  // namespace tolvan
