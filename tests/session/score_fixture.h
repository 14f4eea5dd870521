#pragma once
// A drift-score scene: a car that reports a heading, a body velocity and a speed, the
// score component with its three labels and their animators, and a 60 Hz clock.
#include <cmath>
#include <string>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "session/score_manager.h"

namespace tolvan::testing {

constexpr float kDt = 1.0f / 60.0f;

// A body speed in m/s whose reading is exactly `kmh`, so the boundary cases test the
// comparison and not rounding.
inline float MetresPerSecondFor(float kmh) {
  float v = kmh / 3.6f;
  for (int i = 0; i < 16 && v * 3.6f != kmh; ++i) v = std::nextafter(v, v * 3.6f < kmh ? 1e9f : 0.0f);
  return v;
}

// One scene per world: the score is a per-scene singleton, so a fresh case needs a fresh world.
class ScoreScene {
 public:
  ScoreScene() {
    w.log().SetSink([](const std::string&) {});
    Object& car = w.CreateObject("Car");
    body = &car.AddComponent<Rigidbody>();
    controller = &car.AddComponent<CarController>();
    carObject = &car;
    Object& holder = w.CreateObject("ScoreManager");
    score = &holder.AddComponent<ScoreManager>();
    score->ScoreText = Label("ScoreText");
    score->TotalScoreText = Label("TotalScoreText");
    score->ScoreMultiplierText = Label("ScoreMultiplierText");
    score->PlayerCar = car;
  }

  ScoreScene(const ScoreScene&) = delete;

  Text* Label(const char* name) {
    Object& o = w.CreateObject(name);
    o.AddComponent<Animator>();
    return &o.AddComponent<Text>();
  }
  static Animator& Anim(const Ref<Text>& t) { return *t->GetComponent<Animator>(); }

  // Heading `yaw` degrees off the travel direction (+z), moving at `kmh`; backwards
  // reverses the travel.
  void Drive(float yaw, float kmh, bool backwards = false) {
    carObject->transform().SetRotation(Quat::Euler(0, yaw, 0));
    float v = MetresPerSecondFor(kmh);
    body->SetVelocity({0, 0, backwards ? -v : v});
  }
  void Stop() { body->SetVelocity({}); }
  // A slide of `points` at 50 km/h (5 points a frame), then the car stops.
  void Slide(int points) {
    Drive(45, 50);
    Frames(points / 5);
    Stop();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt))); }

  World w;
  Object* carObject = nullptr;
  Rigidbody* body = nullptr;
  CarController* controller = nullptr;
  ScoreManager* score = nullptr;
};

}  // namespace tolvan::testing
