#include "app/lib/demo.h"

#include <cstdio>
#include <ostream>

#include "platform/physics/physics_world.h"
#include "platform/runtime/pointer.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool RunUntil(World& w, double seconds, const std::function<bool()>& done) {
  double until = w.time().unscaledTime + seconds;
  while (w.time().unscaledTime < until) {
    w.Frame(kFrame);
    if (done()) return true;
  }
  return false;
}

bool ActiveSceneIs(World& w, const char* name) {
  Scene* s = w.scenes().GetActiveScene();
  return s && s->name == name;
}

// Presses a control the way a finger would, once it is there to press.
bool Tap(World& w, const std::string& name) {
  Object* target = nullptr;
  bool found = RunUntil(w, 10, [&] { return (target = FindActiveControl(w, name)) != nullptr; });
  if (!found) return false;
  w.pointers().Tap(*target);
  w.Frame(kFrame);
  return true;
}

// The physics state as 16 hex digits: two runs of the same build print the same.
std::string StateHash(World& w) {
  PhysicsWorld* physics = PhysicsOf(w);
  if (!physics) return "none";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(physics->StateHash()));
  return hex;
}

}  // namespace

int RunDemo(World& w, std::ostream& out) {
  auto fail = [&out](const std::string& why) {
    out << "demo: " << why << "\n";
    return 1;
  };
  // A first start asks for the privacy policy before anything else: the demo accepts it.
  RunUntil(w, 0.1, [] { return false; });
  if (FindActiveControl(w, "OnClickContinueButton")) Tap(w, "OnClickContinueButton");
  if (!RunUntil(w, 15, [&] { return ActiveSceneIs(w, "MainMenu"); })) return fail("the main menu never came");
  // A new profile is asked for its language first.
  RunUntil(w, 0.1, [] { return false; });
  if (FindActiveControl(w, "PickLanguageButtonEnglish")) Tap(w, "PickLanguageButtonEnglish");
  if (!Tap(w, "PlayButton") || !RunUntil(w, 10, [&] { return ActiveSceneIs(w, "Garage"); }))
    return fail("could not reach the garage");
  // The garage's television: the drift levels channel, level 1, play.
  for (const char* control : {"PlayButton", "NextChannel", "Level1", "TVPlay"})
    if (!Tap(w, control)) return fail(std::string("could not press ") + control + " in the garage");
  if (!RunUntil(w, 20, [&] { return ActiveSceneIs(w, "DriftTrack"); })) return fail("could not reach the drift level");

  w.input().autopilot = true;
  ScoreManager* score = nullptr;
  MiniGameController* run = nullptr;
  RunUntil(w, 2, [&] {
    score = ScoreManager::instance.in(w);
    run = MiniGameController::Instance.in(w);
    return score && run;
  });
  if (!score || !run) return fail("the drift level has no drift score or no run controller");
  PlayerInventory* profile = PlayerInventory::Instance.in(w);
  int cashBefore = profile ? profile->GetCash() : 0;

  double start = w.time().time;
  bool done = RunUntil(w, 240, [&] { return run->state() != RunState::Driving; });
  double time = w.time().time - start;
  bool completed = done && run->state() == RunState::LevelDone;
  // The reward is paid as the level-complete dialog comes up, which waits for a drift
  // still running at the line to bank: a fixed wait could read the cash before it.
  RunUntil(w, 3, [] { return false; });
  if (completed && profile) RunUntil(w, 12, [&] { return profile->GetCash() != cashBefore; });
  int reward = profile ? profile->GetCash() - cashBefore : 0;
  int32_t total = score->TotalScoreCounter;
  out << "demo: level 1 " << (completed ? "completed" : "not completed") << " in " << static_cast<int>(time + 0.5)
      << " s; drift total " << total << " points; reward " << reward << " cash; state hash " << StateHash(w) << "\n";
  return completed ? 0 : 1;
}

}  // namespace tolvan
