/*
 * Plays a level's intro as a chain of objects that switch one another on. Each shot glides, then
 * destroys itself in favour of the next or ends the intro through LEVELMANAGER; the mission banner
 * gives way to the objective on its own timers.
 */
#include "session/level_intro.h"

#include "platform/runtime/animator.h"
#include "platform/runtime/world.h"
#include "session/level_manager.h"

namespace tolvan {

void IntroShot::OnEnable() {
  // The start pose is taken once, so a shot enabled again glides from its original place, not from
  // where it stopped.
  if (!hasFrom_) {
    from_ = transform().pose();
    hasFrom_ = true;
  }
  StartRoutine(Run());
}

Routine IntroShot::Run() {
  float t = 0;
  while (t < duration) {
    co_await NextFrame();
    t += world().time().deltaTime;
    // With duration 2.5 and t at 1, k is 0.4, so a move of 3 stands at 1.2 metres.
    float k = duration > 0 ? std::min(t / duration, 1.0f) : 1.0f;
    transform().SetPosition(from_.position + from_.rotation.Rotate(move) * k);
  }
  if (auto* next = GetComponent<activeNextCam>(); next && next->NextCam) {
    next->ActiveNextCam();
  } else if (LEVELMANAGER::instance) {
    LEVELMANAGER::instance->EndIntro();
  } else {
    object().SetActive(false);
  }
}

void activeNextCam::ActiveNextCam() {
  if (NextCam) NextCam->SetActive(true);
  world().Destroy(object());
}

void DestroyMissionObj::Start() { StartRoutine(Run()); }

Routine DestroyMissionObj::Run() {
  co_await Wait(4.5);
  auto* a = GetComponent<Animator>();
  if (a) a->SetBool("MoveOut", true);
  co_await Wait(2.5);
  if (a) {
    a->SetEnabled(false);
    a->SetBool("MoveIn", false);
    a->SetBool("MoveOut", false);
  }
  // The banner has slid away; the objective takes its place on the HUD.
  object().SetActive(false);
  if (LEVELMANAGER::instance) LEVELMANAGER::instance->ShowObjective();
}

void IntroOnly::Update() {
  if (!LEVELMANAGER::instance || !LEVELMANAGER::instance->introRunning()) object().SetActive(false);
}

void LevelObjectiveActivator::ActivatePlayerObjective() {
  if (LEVELMANAGER::instance) LEVELMANAGER::instance->ShowObjective();
}

}  // namespace tolvan
