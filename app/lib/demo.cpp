#include "app/lib/demo.h"

#include <cstdio>
#include <ostream>

#include "platform/physics/physics_world.h"
#include "platform/runtime/pointer.h"
#include "platform/vehicle/autopilot.h"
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
  if (!RunUntil(w, 15, [&] { return ActiveSceneIs(w, "MainMenu"); })) return fail("the main menu never came");
  if (!Tap(w, "PlayButton") || !RunUntil(w, 10, [&] { return ActiveSceneIs(w, "Garage"); }))
    return fail("could not reach the garage");
  // The garage's television: the drift levels channel, level 1, play.
  for (const char* control : {"PlayButton", "NextChannel", "Level1", "TVPlay"})
    if (!Tap(w, control)) return fail(std::string("could not press ") + control + " in the garage");
  if (!RunUntil(w, 20, [&] { return ActiveSceneIs(w, "DriftTrack"); })) return fail("could not reach the drift level");

  w.input().autopilot = true;
  Autopilot* pilot = nullptr;
  ScoreManager* score = nullptr;
  RunUntil(w, 2, [&] {
    pilot = w.FindObjectOfType<Autopilot>();
    score = ScoreManager::instance.get();
    return pilot && score;
  });
  if (!pilot || !score) return fail("the drift level has no car or no drift score");
  pilot->ResetProgress();

  double start = w.time().time;
  bool lap = RunUntil(w, 240, [&] { return pilot->laps() >= 1; });
  double lapTime = w.time().time - start;
  // The run is over: bank the drift in progress, as the end of a run does.
  score->EndCounting();
  int32_t total = score->TotalScoreCounter;
  out << "demo: " << (lap ? "lap completed" : "lap not completed") << " in " << static_cast<int>(lapTime + 0.5)
      << " s; drift total " << total << " points (" << total / 100 << " cash); state hash " << StateHash(w) << "\n";
  return lap ? 0 : 1;
}

}  // namespace tolvan
