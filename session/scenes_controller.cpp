/*
 * Builds the playable scene in one pass from Awake. The stored mode and the shared car index pick
 * a start pose and a template, the car is instantiated, and the camera, rims, driving assist and
 * score are then bound to it. A missing piece is logged and its step skipped or given a fallback,
 * so the rest of the set-up still runs. tempCar links this pass to a delayed one that writes the
 * shared suspension and camber to the wheels.
 */
#include "session/scenes_controller.h"

#include <string>

#include "flow/drive_assist_setting.h"
#include "flow/shared_object.h"
#include "platform/runtime/ui.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/wheel.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "session/car_bodies_holder.h"
#include "session/cars_holder.h"
#include "session/health_manager.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/rims_holder.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {

// Roots of a scene wake in the order they were authored, so a singleton placed after
// this controller has not claimed its slot yet: look for it in the loaded scenes then.
template <class T>
T* Present(World& w, const InstanceSlot<T>& slot) {
  if (T* t = slot.in(w)) return t;
  return w.FindObjectOfType<T>(/*includeInactive=*/true);
}

// An entry of an authored list; a bad index is named in the log and the first entry used.
const ObjectRef* Entry(World& w, const std::vector<ObjectRef>& list, int index, const std::string& what) {
  if (list.empty()) {
    w.log().Error("ScenesController: the " + what + " list is empty");
    return nullptr;
  }
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    w.log().Error("ScenesController: " + what + " index " + std::to_string(index) + " is outside the " + what +
                  " list (" + std::to_string(list.size()) + " entries); using entry 0");
    index = 0;
  }
  // Index 7 in a list of 5 arrives here as 0. An unset entry gives null without trying another, so
  // callers must check the result.
  const ObjectRef& e = list[static_cast<size_t>(index)];
  if (!e) {
    w.log().Error("ScenesController: " + what + " entry " + std::to_string(index) + " is missing");
    return nullptr;
  }
  // Points into the caller's list, so it is good only while that list is unchanged.
  return &e;
}

// The car and rim lists sit beside the run's controller.
template <class T>
T* OnMiniGameController(World& w, const char* kind) {
  MiniGameController* mgc = Present(w, MiniGameController::Instance);
  T* c = mgc ? mgc->GetComponent<T>() : nullptr;
  if (!c) w.log().Error(std::string("ScenesController: no MiniGameController with a ") + kind);
  return c;
}

}  // namespace

void ScenesController::Awake() {
  // An instance that fails to claim the slot stops here; otherwise it would spawn a second car.
  if (!ClaimInstance(Instance, this)) return;
  SetUp();
}

Pose ScenesController::StartPose(int mode) {
  World& w = world();
  // Only mode 1 uses a level's spawn point. A level past the end of the list starts at point 0,
  // while an empty list, an unset point or a missing manager falls through to CarPos.
  if (mode == 1) {
    int level = ReadPlain(w.prefs(), keys::kLevel);
    if (LEVELMANAGER* lm = Present(w, LEVELMANAGER::instance)) {
      if (const ObjectRef* p = Entry(w, lm->SpawnPoints, level, "spawn point")) return (*p)->transform().pose();
    } else {
      w.log().Error("ScenesController: no LEVELMANAGER with spawn points; starting at CarPos");
    }
  }
  if (CarPos) return CarPos->transform().pose();
  w.log().Error("ScenesController: CarPos is not set; starting at the origin");
  return {};
}

void ScenesController::SetUp() {
  World& w = world();
  const int mode = ReadPlain(w.prefs(), keys::kMode);
  int carIndex = 0;
  if (SharedObject::Instance)
    carIndex = SharedObject::Instance->CarIndex;
  else
    w.log().Error("ScenesController: no SharedObject; spawning car 0");

  const ObjectRef* tpl = nullptr;
  if (auto* cars = OnMiniGameController<CarsHolder>(w, "CarsHolder")) tpl = Entry(w, cars->cars, carIndex, "car");
  // With no template the car steps are skipped, but the HUD and health bar below are still set up.
  if (tpl) {
    Pose start = StartPose(mode);
    Object& car = w.Instantiate(**tpl, start.position, start.rotation);
    // PlayerCar() and the delayed wheel pass both find the car through this reference.
    tempCar = car;

    if (FollowCamera* cam = GameplayCamera ? GameplayCamera->GetComponent<FollowCamera>() : nullptr)
      cam->SetTarget(car.GetComponent<CarController>());
    else
      w.log().Error("ScenesController: GameplayCamera carries no FollowCamera");

    FitRims(car);
    if (auto* cc = car.GetComponent<CarController>()) ApplyStoredAssist(w, *cc);

    if (ScoreManager* sm = ScoreManagerObject ? ScoreManagerObject->GetComponent<ScoreManager>() : nullptr)
      sm->PlayerCar = car;
    else
      w.log().Error("ScenesController: ScoreManagerObject carries no ScoreManager");
  }

  if (GameplayCanvasObject) GameplayCanvasObject->SetActive(true);
  if (HealthManager* hm = Present(w, HealthManager::Instance); hm && hm->HealthBarFiller)
    hm->HealthBarFiller->fillAmount = 1;
  else
    w.log().Error("ScenesController: no HealthManager with a health bar");

  Invoke(0.2f, [this] { DelayedAttachments(); });
}

void ScenesController::FitRims(Object& car) {
  World& w = world();
  auto* body = car.GetComponentInChildren<CarBodiesHolder>(/*includeInactive=*/true);
  if (!body || body->Wheels.empty()) {
    w.log().Error("ScenesController: car \"" + car.name + "\" has no wheels in its CarBodiesHolder; no rims fitted");
    return;
  }
  // Looked up after the wheel check, so a car without wheels logs one error and stops.
  auto* rims = OnMiniGameController<RimsHolder>(w, "RimsHolder");
  if (!rims) return;
  // Rims are stored under the car object's name, so that name is a lookup key; with no inventory,
  // rim 0 is fitted.
  int stored = PlayerInventory::Instance ? PlayerInventory::Instance->GetCarRims(car.name) : 0;
  const ObjectRef* rim = Entry(w, rims->Rims, stored, "rim");
  if (!rim) return;
  for (const ObjectRef& wheel : body->Wheels) {
    if (!wheel) continue;
    // Each wheel gets its own copy as a child, and clearing the local position and rotation
    // centres it there whatever offset the template had. Scale is left alone.
    Object& copy = w.Instantiate(**rim, wheel.get());
    copy.transform().localPosition = {};
    copy.transform().localRotation = Quat::Identity();
  }
}

void ScenesController::DelayedAttachments() {
  // The car may never have spawned, or may have gone during the 0.2 s wait.
  if (!tempCar) return;
  if (!SharedObject::Instance) {
    world().log().Error("ScenesController: no SharedObject; the car keeps its own wheel settings");
    return;
  }
  const SharedObject& shared = *SharedObject::Instance;
  for (WheelCollider* wc : tempCar->GetComponentsInChildren<WheelCollider>()) {
    wc->suspensionDistance = shared.CarSuspension;
    // Suspension is set on every collider, camber only where a Wheel sits beside it; Realign comes
    // after the write so that it works from the new camber.
    if (Wheel* wheel = wc->GetComponent<Wheel>()) {
      wheel->camber = shared.CarCamber;
      wheel->Realign();
    }
  }
}

}  // namespace tolvan
