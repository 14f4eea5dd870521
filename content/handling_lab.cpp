#include "content/handling_lab.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/car_handling.h"
#include "content/cars.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The car list, and after it the cars that have handling but are not in the list yet,
// on the body of the list's second car.
CarSpec LabSpec(int index) {
  const auto& list = CarSpecs();
  if (index >= 0 && size_t(index) < list.size()) return list[size_t(index)];
  size_t count = 0;
  const CarHandling* table = CarHandlingTable(count);
  CarSpec spec = list.size() > 1 ? list[1] : list.front();
  int extra = index - int(list.size());
  for (size_t i = 0; i < count; ++i)
    if (!FindCarSpec(table[i].name) && extra-- == 0) spec.name = table[i].name;
  return spec;
}

// A world with nothing but a flat ground, 4 km across, and one car at the middle.
struct LabWorld {
  World world;
  CarController* car = nullptr;

  LabWorld(int index, const std::function<void(CarController&)>& setUp) {
    world.log().SetSink([](const std::string&) {});
    InstallPhysics(world);
    Object& ground = world.CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>().size = {4000, 1, 4000};
    CarSpec spec = LabSpec(index);
    Object* tpl = world.FindPrefab(spec.name);
    if (!tpl) tpl = &BuildCarTemplate(world, spec);
    Object& o = world.Instantiate(*tpl, {0, 0.3f, -1500}, Quat::Identity());
    car = o.GetComponent<CarController>();
    if (setUp) setUp(*car);
    Frames(30);  // settled on its springs
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  Input& in() { return world.input(); }
  void Release() {
    for (Control c : {Control::Gas, Control::Brake, Control::Left, Control::Right, Control::Handbrake, Control::Nitro})
      in().SetHeld(c, false);
    in().steerAxis = 0;
  }
  // Digital steering: +1 right, -1 left, 0 none.
  void Buttons(int steer) {
    in().SetHeld(Control::Right, steer > 0);
    in().SetHeld(Control::Left, steer < 0);
  }
};

// Deterministic reaction times.
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / float(1u << 24);
  }
};

// The slide as the player sees it: degrees, positive when the tail is out in the
// turn's own sense (the nose pointing further into the turn than the travel).
float SlideInTurn(const CarController& car, int turn) { return -float(turn) * car.SlipAngle(); }

// The same at the front axle: where the front wheels travel relative to the nose.
float FrontSlideInTurn(const CarController& car, int turn) {
  Rigidbody* rb = car.rigidbody();
  const Transform& t = car.transform();
  Vec3 up = t.up(), h = t.forward();
  Vec3 v = rb->GetPointVelocity(t.position() + h * 1.3f);
  v = v - up * Dot(v, up);
  if (v.Length() < 2.0f) return 0;
  return -float(turn) * std::atan2(Dot(Cross(h, v), up), Dot(h, v)) * kRad2Deg;
}

// The analogue player's gains: its target slide, steering on the slide's error and
// swing, and the gas it feathers.
constexpr float kTarget = 42, kSteerP = 0.6f, kSteerD = 0.3f, kGasBase = 0.6f, kGasP = 0.03f, kGasD = 0.006f;
// The wheel angle the player takes a full stick to be, in degrees.
constexpr float kFullLock = 42;
// A practised thumb on a stick: 50 ms from seeing the slide to moving it.
constexpr int kAnalogueLag = 3;

}  // namespace

int LabCarCount() {
  size_t count = 0;
  const CarHandling* table = CarHandlingTable(count);
  int n = int(CarSpecs().size());
  for (size_t i = 0; i < count; ++i) n += FindCarSpec(table[i].name) ? 0 : 1;
  return n;
}
std::string LabCarName(int car) { return LabSpec(std::clamp(car, 0, LabCarCount() - 1)).name; }

LabResult RunLabDrive(const LabDrive& d) {
  LabResult r;
  LabWorld lab(d.car, d.setUp);
  CarController& car = *lab.car;
  const int turn = d.turn >= 0 ? 1 : -1;

  // Straight up to the entry speed.
  lab.in().SetHeld(Control::Gas, true);
  for (int i = 0; i < 60 * 40 && car.speed() < d.entryKmh; ++i) lab.Frames(1);
  r.entryKmh = car.speed();

  Lcg rng{d.seed * 2654435761u + 12345u};
  std::vector<float> seen, seenFront;  // the slide each frame, for a delayed look
  seen.reserve(size_t(d.window * 60) + 8);
  int lag = 6, lagLeft = 0;
  float run = 0, fast = 0;
  const int frames = int(d.window * 60.0f + 0.5f);
  const int kickFrames = d.player == LabPlayer::PowerOver ? 0 : 18;  // 0.3 s of handbrake
  for (int f = 0; f < frames; ++f) {
    seen.push_back(SlideInTurn(car, turn));
    seenFront.push_back(FrontSlideInTurn(car, turn));
    float now = seen.back();
    const bool letGo = d.letGoAt > 0 && f >= int(d.letGoAt * 60.0f);
    if (letGo) {
      // The front wheels pointed where the front is going, gas held: the car's own way
      // out of the slide.
      lab.in().SetHeld(Control::Handbrake, false);
      lab.in().SetHeld(Control::Gas, true);
      lab.Buttons(0);
      lab.in().steerAxis = float(turn) * std::clamp(-seenFront.back() / kFullLock, -1.0f, 1.0f);
    } else if (f < kickFrames) {
      lab.in().SetHeld(Control::Handbrake, true);
      lab.in().SetHeld(Control::Gas, true);
      lab.Buttons(turn);
      lab.in().steerAxis = 0;
    } else {
      lab.in().SetHeld(Control::Handbrake, false);
      if (d.player == LabPlayer::Buttons) {
        // Reacts to what it saw 100–200 ms ago; a new reaction time every quarter second.
        if (--lagLeft <= 0) {
          lag = 6 + int(rng.Next() * 7.0f);
          lagLeft = 15;
        }
        float a = seen[size_t(std::max(0, int(seen.size()) - 1 - lag))];
        int steer = a < 30 ? turn : (a > 60 ? -turn : 0);
        lab.Buttons(steer);
        lab.in().SetHeld(Control::Gas, a <= 60);
      } else {
        // Analogue, kAnalogueLag frames late. It points the front wheels along the front axle's
        // travel, steers a little more into the turn when the slide is short of its
        // target and less past it, and feathers the gas the same way.
        const int lagA = kAnalogueLag;
        size_t i0 = size_t(std::max(0, int(seen.size()) - 1 - lagA));
        size_t i1 = size_t(std::max(0, int(seen.size()) - 1 - lagA - 3));
        float a = seen[i0];
        float rate = (seen[i0] - seen[i1]) / (3 * kDt);  // deg/s
        float front = seenFront[i0];
        bool powerKick = d.player == LabPlayer::PowerOver && f < 60 * 3 && now < 25;
        lab.Buttons(0);
        if (powerKick) {
          lab.in().steerAxis = float(turn);
          lab.in().SetHeld(Control::Gas, true);
        } else {
          float err = kTarget - a;
          float wheel = -front + kSteerP * err - kSteerD * rate;  // degrees into the turn
          lab.in().steerAxis = float(turn) * std::clamp(wheel / kFullLock, -1.0f, 1.0f);
          float throttle = std::clamp(kGasBase + kGasP * err - kGasD * rate, 0.0f, 1.0f);
          lab.in().SetHeld(Control::Gas, float(f % 6) < throttle * 6.0f);
        }
      }
    }
    lab.Frames(1);
    float kmh = car.speed();
    float angle = car.DriftAngle();
    if (d.trace) d.trace(f, car);
    if (kmh >= 40) r.maxAngle = std::max(r.maxAngle, angle);
    if (angle > 100 && kmh > 10) {
      r.spun = true;
      break;
    }
    if (f < 3 * 60 && angle > 30 && kmh >= 40) r.kicked = true;
    if (letGo && r.straightened < 0 && angle < 15) r.straightened = float(f + 1) * kDt - d.letGoAt;
    bool band = kmh >= 40 && angle >= 30 && angle <= 60;
    run = band ? run + kDt : 0;
    r.bandSeconds += band ? kDt : 0;
    r.longestBand = std::max(r.longestBand, run);
    bool fastBand = kmh >= 40 && angle >= 35 && angle <= 50;
    fast = fastBand ? fast + kDt : 0;
    r.longestFast = std::max(r.longestFast, fast);
  }
  r.exitKmh = car.speed();
  lab.Release();
  return r;
}

LabStraight RunLabStraight(int index, const std::function<void(CarController&)>& setUp) {
  LabStraight r;
  {
    LabWorld lab(index, setUp);
    lab.in().SetHeld(Control::Gas, true);
    for (int f = 0; f < 60 * 40; ++f) {
      lab.Frames(1);
      if (r.zeroTo100 == 0 && lab.car->speed() >= 100) r.zeroTo100 = float(f + 1) * kDt;
      r.topSpeed = std::max(r.topSpeed, lab.car->speed());
    }
  }
  {
    LabWorld lab(index, setUp);
    lab.in().SetHeld(Control::Gas, true);
    for (int f = 0; f < 60 * 40 && lab.car->speed() < 100; ++f) lab.Frames(1);
    lab.in().SetHeld(Control::Gas, false);
    lab.in().SetHeld(Control::Brake, true);
    Vec3 from = lab.car->transform().position();
    for (int f = 0; f < 60 * 10 && lab.car->forwardSpeed() > 0.3f; ++f) lab.Frames(1);
    r.brakingDistance = Distance(lab.car->transform().position(), from);
  }
  return r;
}

}  // namespace tolvan
