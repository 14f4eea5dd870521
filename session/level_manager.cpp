/*
 * Sets up a gameplay scene by its stored mode: drift mode keeps one level and plays its intro,
 * other modes switch traffic on. Awake picks the level before Start takes the follow camera,
 * driving controls and car control away; EndIntro gives them back. While introRunning_ is true,
 * level1 holds its clock and IntroOnly objects stay up.
 */
#include "session/level_manager.h"

#include "platform/runtime/animator.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "profile/profile_keys.h"
#include "session/level1.h"
#include "session/level_intro.h"
#include "session/object_switch.h"
#include "session/player_car.h"

namespace tolvan {

namespace {
void SetBools(const ObjectRef& o, const char* on, const char* off) {
  if (!o) return;
  if (auto* a = o->GetComponent<Animator>()) {
    a->SetBool(on, true);
    a->SetBool(off, false);
  }
}
bool DriftMode(World& w) { return ReadPlain(w.prefs(), keys::kMode) == 1; }
}  // namespace

int PlayedLevelIndex(World& w) {
  int n = ReadPlain(w.prefs(), keys::kLevel);
  if (n < 0 || n >= LEVELMANAGER::kLevelCount) {
    w.log().Error("levelNo " + std::to_string(n) + " names no level; playing level 0");
    return 0;
  }
  return n;
}

int LEVELMANAGER::LevelIndex() const { return PlayedLevelIndex(world()); }

void LEVELMANAGER::Awake() {
  instance = this;
  ActivateLevel();
}

void LEVELMANAGER::ActivateLevel() {
  World& w = world();
  if (DriftMode(w)) {
    int chosen = LevelIndex();
    // The other set-ups are destroyed rather than hidden because MiniGameController::LevelTarget
    // also searches inactive finish lines and would count theirs.
    for (size_t i = 0; i < levels.size(); ++i) {
      if (!levels[i]) continue;
      if (int(i) == chosen)
        levels[i]->SetActive(true);
      else
        w.Destroy(*levels[i]);
    }
  } else {
    SetActive(Trafficspawner, true);
    SetActive(TrafficSystem, true);
  }
}

void LEVELMANAGER::Start() {
  World& w = world();
  if (!DriftMode(w)) return;
  SetActive(uPBar, true);
  SetActive(DownBar, true);
  SetActive(DrivingCanvas, false);
  SetBools(uPBar, "down", "up");
  SetBools(DownBar, "up", "down");
  SetActive(FollowCameraObject, false);
  SetActive(SkipIntroButton, true);
  // The car waits for the intro to end.
  if (Object* car = PlayerCar(world()))
    if (auto* cc = car->GetComponent<CarController>()) cc->canControl = false;
  // Set before the first shot and the calls below, since EndIntro does nothing while this is
  // false.
  introRunning_ = true;
  int n = LevelIndex();
  level1* lv = (size_t(n) < levels.size() && levels[size_t(n)]) ? levels[size_t(n)]->GetComponent<level1>() : nullptr;
  if (lv)
    lv->startANimationCam();
  else
    w.log().Error("LEVELMANAGER: level " + std::to_string(n) + " has no set-up");
  Invoke(introLimit, [this] { EndIntro(); });
  // With no first shot nothing would hand over, so the intro ends now instead of holding the car
  // until introLimit.
  if (!lv || !lv->AnimCam1) EndIntro();
}

void LEVELMANAGER::EndIntro() {
  // The timer from Start still fires after a skip or the last shot. Without this guard it would
  // replay the banner and give control back even to a car wrecked meanwhile.
  if (!introRunning_) return;
  introRunning_ = false;
  // Whatever shot is still up gives the screen back to the follow camera.
  for (IntroShot* shot : world().FindObjectsOfType<IntroShot>()) shot->object().SetActive(false);
  SetActive(FollowCameraObject, true);
  SetActive(DrivingCanvas, true);
  if (Object* car = PlayerCar(world()))
    if (auto* cc = car->GetComponent<CarController>()) cc->canControl = true;
  finishobjectiveanim();
  MissionObjANimate();
  SetActive(SkipIntroButton, false);
  // With a banner, the objective strip waits for it to slide away, not to say the same twice.
  if (!MissionObjIMg) ShowObjective();
}

void LEVELMANAGER::ShowObjective() {
  int n = LevelIndex();
  if (size_t(n) < levelsObjective.size()) SetActive(levelsObjective[size_t(n)], true);
}

void LEVELMANAGER::finishobjectiveanim() {
  SetBools(uPBar, "up", "down");
  SetBools(DownBar, "down", "up");
  // The bars stay active for two seconds so their slide out can be seen before they are hidden.
  Invoke(2.0f, [this] {
    SetActive(uPBar, false);
    SetActive(DownBar, false);
  });
}

void LEVELMANAGER::MissionObjANimate() {
  if (MissionObjIMg) {
    MissionObjIMg->SetActive(true);
    if (auto* a = MissionObjIMg->GetComponent<Animator>()) {
      // DestroyMissionObj switches this animator off once the banner has gone, so it is enabled
      // before the flag is set.
      a->SetEnabled(true);
      a->SetBool("MoveIn", true);
    }
  }
  int n = LevelIndex();
  if (size_t(n) < MissionObj.size()) SetActive(MissionObj[size_t(n)], true);
}

}  // namespace tolvan
