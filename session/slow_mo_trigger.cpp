#include "session/slow_mo_trigger.h"

#include <algorithm>

#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {
// Normalised linear blend of two rotations, the short way round.
Quat Nlerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float s = d < 0 ? -1.0f : 1.0f;
  return Quat{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
              a.w + (s * b.w - a.w) * t}
      .Normalized();
}
}  // namespace

bool SlowMoTrigger::MomentRunning(const World& w) {
  for (SlowMoTrigger* z : w.FindObjectsOfType<SlowMoTrigger>())
    if (z->isStartLerping) return true;
  return false;
}

void SlowMoTrigger::OnTriggerEnter(Object& other) {
  if (other.tag != "Player") return;
  World& w = world();
  // One moment at a time: a second entry would stack a second multiplier.
  if (MomentRunning(w)) return;
  // Only the player's own run: not while wrecked, after the results or paused.
  if (MiniGameController* mgc = MiniGameController::Instance.get();
      mgc && (mgc->state() != RunState::Driving || mgc->paused()))
    return;
  auto* car = other.GetComponent<CarController>();
  ScoreManager* score = ScoreManager::instance.get();
  if (!car || !score) return;
  if (!(car->speed() > 30.0f) || !score->isDrifting) return;
  if (!PlayerInventory::Instance || PlayerInventory::Instance->GetSlowMo() != 1) return;
  // Find the viewpoints before slowing time: with none there is no shot to show.
  // The viewpoints placed for this stretch of road (near the car) when there are any,
  // so the shot shows the car; otherwise any of the scene's.
  std::vector<ObjectRef> cams, near;
  for (Object* o : w.FindObjectsWithTag("SlowMoCam")) {
    cams.emplace_back(o);
    if (Distance(o->transform().position(), other.transform().position()) <= nearViewpoint) near.emplace_back(o);
  }
  if (!near.empty()) cams = std::move(near);
  Object* cam = w.FindWithTag(FollowCamera::kTag);
  if (cams.empty() || !cam) {
    w.log().Error("SlowMoTrigger: no SlowMoCam viewpoint or follow camera in the scene");
    return;
  }
  PlayerCar = other;
  if (w.time().timeScale != 0.1f) w.time().timeScale = 0.1f;
  followCam = cam;
  if (auto* fc = cam->GetComponent<FollowCamera>()) fc->SetEnabled(false);
  if (MiniGameController* mgc = MiniGameController::Instance.get()) {
    mgc->PlaySlowMoSoundEffect();
    mgc->ShowSlowMotion(true);
  }
  SlowMoCams = std::move(cams);
  seed_ = seed_ * 1664525u + 1013904223u + uint32_t(w.time().frameCount);
  RandomPick = int((seed_ >> 8) % uint32_t(SlowMoCams.size()));
  startTime = float(w.time().unscaledTime);
  w.log().Write("here1");
  journeyLength = Distance(cam->transform().position(), SlowMoCams[size_t(RandomPick)]->transform().position());
  isStartLerping = true;
  Invoke(0.2f, [this] { ReturnFromSlowMo(); });
}

void SlowMoTrigger::Update() {
  if (!isStartLerping || !followCam) return;
  Object* view = size_t(RandomPick) < SlowMoCams.size() ? SlowMoCams[size_t(RandomPick)].get() : nullptr;
  if (!view) return;
  // A viewpoint already reached (zero distance) is simply held.
  float t =
      journeyLength > 1e-4f ? (float(world().time().unscaledTime) - startTime) * speed * 6.0f / journeyLength : 1.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  Transform& c = followCam->transform();
  c.SetPosition(Lerp(c.position(), view->transform().position(), t));
  // The shot is of the car: the camera turns to it wherever the viewpoint stands,
  // rather than to the viewpoint's own authored direction.
  Quat aim = view->transform().rotation();
  if (PlayerCar) {
    Vec3 to = PlayerCar->transform().position() + Vec3{0, aimHeight, 0} - c.position();
    if (to.Length() > 1e-3f) aim = Quat::LookRotation(to);
  }
  c.SetRotation(Nlerp(c.rotation(), aim, std::max(t, 0.25f)));
}

void SlowMoTrigger::ReturnFromSlowMo() {
  isStartLerping = false;
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->ShowSlowMotion(false);
  if (followCam)
    if (auto* fc = followCam->GetComponent<FollowCamera>()) fc->SetEnabled(true);
  World& w = world();
  // A pause that began during the moment keeps the game stopped.
  if (!(MiniGameController::Instance && MiniGameController::Instance->paused())) w.time().timeScale = 1;
  if (PlayerCar)
    if (auto* car = PlayerCar->GetComponent<CarController>(); car && ScoreManager::instance)
      if (car->speed() >= ScoreManager::instance->DriftSpeed) ScoreManager::instance->IncreaseMultiplier();
  StartRoutine(ReseatCamera());
}

Routine SlowMoTrigger::ReseatCamera() {
  co_await Wait(1.3);
  if (!followCam) co_return;
  auto* fc = followCam->GetComponent<FollowCamera>();
  if (!fc) co_return;
  if (fc->hoodView) followCam->transform().localPosition = {};
  if (fc->wheelView) {
    followCam->transform().localPosition = {};
    followCam->transform().localRotation = Quat::Identity();
  }
}

}  // namespace tolvan
