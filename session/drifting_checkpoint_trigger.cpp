#include "session/drifting_checkpoint_trigger.h"

#include "platform/runtime/world.h"
#include "session/level1.h"
#include "session/mini_game_controller.h"
#include "session/score_manager.h"

namespace tolvan {

void DriftingCheckpointTrigger::OnTriggerEnter(Object& other) {
  if (other.tag != "Player" || taken_) return;
  if (MiniGameController* mgc = MiniGameController::Instance.get(); mgc && mgc->state() != RunState::Driving) return;
  World& w = world();
  // Each kind may take the checkpoint; it is taken, and the sequence moves, once.
  bool take = false, advance = false;
  if (lvl1 && !chk) {
    w.log().Write("Player");
    if (ScoreManager::instance && ScoreManager::instance->isDrifting) {
      w.log().Write("drifting");
      take = advance = true;
      chk = true;
      StartRoutine(ClearChk());
    }
  }
  if (lvl2) {
    take = true;
    w.log().Write("Player");
  }
  if (lvl4 || lvl5) take = advance = true;
  if (advance) Advance();
  if (take) Take();
  if (LASTcollectable && removeableProps) removeableProps->SetActive(false);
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

Routine DriftingCheckpointTrigger::ClearChk() {
  co_await Wait(2.5);
  chk = false;
}

}  // namespace tolvan
