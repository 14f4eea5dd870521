#include "session/score_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

int32_t Saturate(int64_t v) { return v > kMax ? kMax : v < kMin ? kMin : static_cast<int32_t>(v); }

// Truncation toward zero; a float past the int range would be undefined, so it stops at the ends.
int32_t TruncateSaturated(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return kMax;
  if (f <= -2147483648.0f) return kMin;
  return static_cast<int32_t>(f);
}

}  // namespace

void ScoreManager::SetText(const Ref<Text>& label, const std::string& s) {
  if (label) label->text = s;
}

void ScoreManager::SetBools(const Ref<Text>& label, const char* on, const char* off) {
  if (!label) return;
  if (Animator* a = label->GetComponent<Animator>()) {
    a->SetBool(on, true);
    a->SetBool(off, false);
  }
}

bool ScoreManager::IsDriftingFrame(Vec3 forward, Vec3 velocity, float speedKmh) const {
  forward.y = 0;
  velocity.y = 0;
  return AngleDeg(forward, velocity) > DriftAngleOffset && speedKmh >= DriftSpeed && !DriftPenalty;
}

void ScoreManager::ReadCar(Vec3& forward, Vec3& velocity, float& speedKmh) {
  Object& car = *PlayerCar;
  forward = car.transform().forward();
  auto* body = car.GetComponent<Rigidbody>();
  auto* controller = car.GetComponent<CarController>();
  if (!body || !controller) {
    // A car that cannot report its motion never drifts.
    if (!loggedBadCar_) {
      loggedBadCar_ = true;
      world().log().Error("ScoreManager: car \"" + car.name + "\" has no " + (body ? "CarController" : "Rigidbody") +
                          "; it scores nothing");
    }
    velocity = {};
    speedKmh = 0;
    return;
  }
  velocity = body->velocity();
  speedKmh = controller->speed();
}

void ScoreManager::Update() {
  // A paused game earns nothing, even with the car still sliding under the menu.
  if (!PlayerCar || world().time().timeScale <= 0) return;
  Vec3 forward, velocity;
  float speed = 0;
  ReadCar(forward, velocity, speed);
  NoteSlide(forward, velocity, speed);

  if (IsDriftingFrame(forward, velocity, speed)) {
    ScoreCounterTimeout = 0;
    isDrifting = true;
    // Whole points of speed/10 per frame, summed in single precision as the score always was.
    ScoreCounter = TruncateSaturated(static_cast<float>(ScoreCounter) + speed / 10.0f);
    SetText(ScoreText, std::to_string(ScoreCounter));
    SetText(ScoreMultiplierText, ScoreMultiplier >= 2 ? "X" + std::to_string(ScoreMultiplier) : "");
    return;
  }

  isDrifting = false;
  if (ScoreCounterTimeout >= TimeoutThreshold) return;
  ScoreCounterTimeout += world().time().deltaTime;
  if (ScoreCounterTimeout < TimeoutThreshold) return;
  Bank();
  SetBools(TotalScoreText, "Scale", "DeScale");
  Invoke(1.0f, [this] { ReturnTotalScoreScale(); });
  SetText(TotalScoreText, std::to_string(TotalScoreCounter));
  SetText(ScoreText, "");
  SetText(ScoreMultiplierText, "");
}

void ScoreManager::NoteSlide(Vec3 forward, Vec3 velocity, float speedKmh) {
  forward.y = 0;
  velocity.y = 0;
  float angle = AngleDeg(forward, velocity);
  // The sign from the vertical of nose × travel: travel to the right of the nose is positive.
  float side = forward.z * velocity.x - forward.x * velocity.z;
  SlideAngle = std::isfinite(angle) ? (side < 0 ? -angle : angle) : 0;
  SpeedKmh = speedKmh;
  // A crawl is not a slide: below walking pace the angle is noise.
  TooSlow = std::fabs(SlideAngle) > DriftAngleOffset && speedKmh < DriftSpeed && speedKmh >= 10;
}

float ScoreManager::BankProgress() const {
  if (ScoreCounter <= 0 || DriftPenalty) return 0;
  if (isDrifting || TimeoutThreshold <= 0) return 1;
  return std::clamp(1 - ScoreCounterTimeout / TimeoutThreshold, 0.0f, 1.0f);
}

void ScoreManager::Bank() {
  const int64_t banked = int64_t{ScoreCounter} * int64_t{ScoreMultiplier};
  if (banked > 0) {
    LastBanked = Saturate(banked);
    BankCount = Saturate(int64_t{BankCount} + 1);
  }
  TotalScoreCounter = Saturate(int64_t{TotalScoreCounter} + banked);
  ScoreCounter = 0;
  ScoreMultiplier = 1;
}

void ScoreManager::ReturnTotalScoreScale() { SetBools(TotalScoreText, "DeScale", "Scale"); }

void ScoreManager::IncreaseMultiplier() {
  ScoreMultiplier = Saturate(int64_t{ScoreMultiplier} + 1);
  SetBools(ScoreMultiplierText, "Scale", "DeScale");
  Invoke(1.0f, [this] { ReturnToNormalAnimation(); });
}

void ScoreManager::ReturnToNormalAnimation() { SetBools(ScoreMultiplierText, "DeScale", "Scale"); }

void ScoreManager::DropScore() {
  if (const int64_t lost = int64_t{ScoreCounter} * int64_t{ScoreMultiplier}; lost > 0 && !DriftPenalty) {
    LastDropped = Saturate(lost);
    DropCount = Saturate(int64_t{DropCount} + 1);
  }
  ScoreCounter = 0;
  ScoreMultiplier = 1;
  DriftPenalty = true;
  // The label keeps its last number while the drop plays.
  SetBools(ScoreText, "Drop", "DropReturn");
  Invoke(1.0f, [this] { ReturnDriftPenalty(); });
}

void ScoreManager::ReturnDriftPenalty() {
  SetText(ScoreText, "");
  SetBools(ScoreText, "DropReturn", "Drop");
  DriftPenalty = false;
  ScoreCounter = 0;
  ScoreMultiplier = 1;
}

void ScoreManager::EndCounting() {
  // Past the threshold, so the frame timer stays quiet until a new drift starts it.
  ScoreCounterTimeout = TimeoutThreshold + 1;
  SetBools(TotalScoreText, "Scale", "DeScale");
  Invoke(1.0f, [this] { ReturnTotalScoreScale(); });
  Bank();
  SetText(TotalScoreText, std::to_string(TotalScoreCounter));
  SetText(ScoreText, "");
}

}  // namespace tolvan
