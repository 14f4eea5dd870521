#include "session/health_manager.h"

#include <cmath>

#include "platform/runtime/animator.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "session/camera_shake.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {
// Objects a car meets all the time without it being a crash.
constexpr const char* kHarmless[] = {"Road", "Sand", "StreetLight", "Ped", "QuickRig"};
// Drift levels (by index) whose ordinary walls damage the car.
bool HardLevel(int level) { return level == 5 || level == 6 || level == 8 || level == 9; }
}  // namespace

void HealthManager::Start() {
  if (PlayerInventory::Instance) CurrentCarHealthPoints = float(PlayerInventory::Instance->CurrentHealthPoints);
  // The player's car reports its contacts here; other cars' contacts never reach the bar.
  if (Object* car = PlayerCar(world()))
    if (auto* cc = car->GetComponent<CarController>()) {
      Ref<HealthManager> self(this);
      cc->onCollision = [self](const std::string& name, float speed) {
        if (self) self->OnPlayerCollision(name, speed);
      };
    }
}

void HealthManager::Update() {
  if (timer < timeout)
    timer += world().time().deltaTime;
  else
    canRecieveDamage = true;
}

bool HealthManager::Damages(const std::string& otherName, float relativeSpeed) const {
  for (const char* n : kHarmless)
    if (otherName.find(n) != std::string::npos) return false;
  if (!(relativeSpeed > MinmumDamageTolerance)) return false;
  Prefs& p = world().prefs();
  return ReadPlain(p, keys::kMode) == 0 || HardLevel(ReadPlain(p, keys::kLevel));
}

void HealthManager::OnPlayerCollision(const std::string& otherName, float relativeSpeed) {
  if (Damages(otherName, relativeSpeed)) GotHit();
}

void HealthManager::GotHit() {
  // A rating of 0 (or one that is not a number) takes no damage; a car that is not
  // being driven (wrecked, results, level done) takes no more.
  if (!(CurrentCarHealthPoints > 0) || !canRecieveDamage) return;
  if (MiniGameController* mgc = MiniGameController::Instance.get(); mgc && mgc->state() != RunState::Driving) return;
  if (HealthBarFiller)
    if (auto* a = HealthBarFiller->GetComponent<Animator>()) a->SetTrigger("Red");
  ++hits_;
  ShowBar();
  canRecieveDamage = false;
  timer = 0;
  if (ScoreManager::instance) ScoreManager::instance->DropScore();
  HitEffects();
  if (float(hits_) >= CurrentCarHealthPoints) FullyDamaged();
}

void HealthManager::FullyDamaged() {
  if (GameOverFlash) GameOverFlash->SetActive(true);
  if (MiniGameController::Instance) MiniGameController::Instance->GameOver();
}

void HealthManager::Respawn() {
  if (hits_ > 0) --hits_;
  ShowBar();
}

void HealthManager::Refill() {
  hits_ = 0;
  ShowBar();
}

void HealthManager::ShowBar() {
  if (!HealthBarFiller) return;
  float fill = CurrentCarHealthPoints > 0 ? 1.0f - float(hits_) / CurrentCarHealthPoints : 1.0f;
  HealthBarFiller->fillAmount = std::fmax(0.0f, std::fmin(1.0f, fill));
}

void HealthManager::HitEffects() {
  // Sparks off the car and a short shake of the camera, so a hit is felt.
  if (Object* car = PlayerCar(world()))
    if (Transform* s = car->transform().Find("Sparks"))
      if (auto* ps = s->object().GetComponent<ParticleSystem>()) ps->Emit(40);
  if (CameraShake* shake = world().FindObjectOfType<CameraShake>()) shake->Kick(0.35f, 0.25f);
}

}  // namespace tolvan
