#include "content/handling_lab.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "content/car_handling.h"
#include "content/cars.h"
#include "content/maps/drift_track.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {

constexpr float kDt = 1.0f / 60.0f;
// A slide counts from the speed at which the game itself counts one.
constexpr float kSlideFloor = 25.0f;  // km/h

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

// The sweeper's bend as the lab drives it: its centre, where it starts, the sense it
// turns and the angle it sweeps.
struct LabBend {
  Vec3 centre, start, tangent;
  float radius = 0;
  float sweep = 0;  // degrees
  int turn = 0;     // +1 right, -1 left
};

LabBend SweeperBend() {
  const std::vector<CoursePoint> course = SweeperCourse(2.0f);
  size_t i = 0;
  while (i < course.size() && course[i].curvature == 0) ++i;
  LabBend b;
  const CoursePoint& p = course[std::min(i, course.size() - 1)];
  b.start = p.position;
  b.tangent = p.tangent;
  b.radius = 1.0f / std::fabs(p.curvature);
  b.turn = p.curvature > 0 ? 1 : -1;
  b.centre = p.position + Vec3{p.tangent.z, 0, -p.tangent.x} * (float(b.turn) * b.radius);
  size_t n = 0;
  while (i + n < course.size() && course[i + n].curvature == p.curvature) ++n;
  b.sweep = float(n) * 2.0f / b.radius * kRad2Deg;
  return b;
}

// A world with one car at the middle of a flat ground 4 km across, or at the far end of
// a straight run-up that leads onto the drift track's sweeper.
struct LabWorld {
  World world;
  CarController* car = nullptr;
  LabBend bend;

  // `runUp`: metres from the car's start to the map's straight before the bend.
  LabWorld(int index, const std::function<void(CarController&)>& setUp, LabGround ground = LabGround::Flat,
           float runUp = 0) {
    world.log().SetSink([](const std::string&) {});
    InstallPhysics(world);
    Vec3 at{0, 0.3f, -1500};
    Quat facing = Quat::Identity();
    if (ground == LabGround::Flat) {
      Object& o = world.CreateObject("Ground");
      o.transform().localPosition = {0, -0.5f, 0};
      o.AddComponent<BoxCollider>().size = {4000, 1, 4000};
    } else {
      BuildDriftTrack(world, *world.scenes().GetActiveScene());
      bend = SweeperBend();
      // The map's own straight before the bend is too short to reach a fast entry, so an
      // asphalt run-up leads onto it from behind, flush with the road.
      const std::vector<CoursePoint> course = SweeperCourse(2.0f);
      const Vec3 from = course.front().position, dir = course.front().tangent;
      constexpr float kRunUp = 1500;
      Object& o = world.CreateObject("RunUp");
      o.transform().localPosition = from - dir * (kRunUp * 0.5f) + Vec3{0, -0.48f, 0};
      o.transform().localRotation = Quat::AxisAngle({0, 1, 0}, std::atan2(dir.x, dir.z) * kRad2Deg);
      o.AddComponent<BoxCollider>().size = {kDriftTrackRoadWidth, 1, kRunUp};
      // The last hairpin's outer wall crosses the run-up just short of the straight.
      const Vec3 right{dir.z, 0, -dir.x};
      if (Object* walls = world.Find("SweeperBarriers")) {
        std::vector<Object*> inTheWay;
        for (Object* b : walls->children()) {
          Vec3 p = b->transform().position() - from;
          if (Dot(p, dir) < 0 && std::fabs(Dot(p, right)) < kDriftTrackRoadWidth) inTheWay.push_back(b);
        }
        for (Object* b : inTheWay) world.Destroy(*b);
      }
      at = from - dir * runUp + Vec3{0, 0.3f, 0};
      facing = o.transform().localRotation;
    }
    CarSpec spec = LabSpec(index);
    Object* tpl = world.FindPrefab(spec.name);
    if (!tpl) tpl = &BuildCarTemplate(world, spec);
    Object& o = world.Instantiate(*tpl, at, facing);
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
    in().throttleAxis = 0;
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
// On the sweeper: the metres off its line a player lets pass, and how much more slide
// (deg per m) and steering into the turn (deg per m) it asks for when running wide.
constexpr float kLineSlack = 2, kLineAngle = 1.0f, kLineSteer = 2.0f;
// The stick a player gives for a front wheel angle, in degrees into the turn (negative:
// counter). It has learnt what a full stick does: less lock into the turn the faster the
// car goes, the full counter lock once the tail is out.
float StickFor(const CarController& car, float wheel, float slide) {
  float lock = car.maxSteerAngle + (car.highSpeedSteerAngle - car.maxSteerAngle) *
                                       std::clamp(car.speed() / car.highSpeedSteerSpeed, 0.0f, 1.0f);
  if (wheel < 0 && std::fabs(slide) > 5.0f)
    lock = std::max(lock, std::min(car.counterSteerLock, std::fabs(slide) + lock));
  return std::clamp(wheel / std::max(lock, 1.0f), -1.0f, 1.0f);
}

// The body's yaw rate in degrees per second, positive turning right; with the slip's own
// swing added it is how fast the travel turns.
float YawRate(const CarController& car) {
  return Dot(car.rigidbody()->angularVelocity(), car.transform().up()) * kRad2Deg;
}

// Where a point is on the bend: degrees swept from the bend's start, and metres outside
// its centre line (negative inside).
struct BendPlace {
  float swept = 0;
  float outside = 0;
};
BendPlace PlaceOnBend(const LabBend& b, Vec3 p) {
  Vec3 from = b.start - b.centre, to = p - b.centre;
  from.y = to.y = 0;
  float cross = from.z * to.x - from.x * to.z;  // positive when `to` lies round from `from` the way a right turn goes
  BendPlace at;
  at.swept = float(b.turn) * std::atan2(cross, Dot(from, to)) * kRad2Deg;
  at.outside = to.Length() - b.radius;
  return at;
}

// Up the run-up on its centre line with the gas held to the entry speed, then at that
// speed to the start of the bend.
void RunUpToBend(LabWorld& lab, float entryKmh) {
  CarController& car = *lab.car;
  const std::vector<CoursePoint> course = SweeperCourse(2.0f);
  const Vec3 line = course.front().position, dir = course.front().tangent, right{dir.z, 0, -dir.x};
  for (int i = 0; i < 60 * 90; ++i) {
    const Transform& t = car.transform();
    if (Dot(t.position() - lab.bend.start, dir) >= 0) break;
    Vec3 h = t.forward();
    float offset = Dot(t.position() - line, right);
    float yaw = std::atan2(Dot(h, right), Dot(h, dir));  // positive: the nose right of the line
    lab.in().steerAxis = std::clamp(-0.08f * offset - 1.2f * yaw, -0.3f, 0.3f);
    lab.in().SetHeld(Control::Gas, car.speed() < entryKmh);
    lab.Frames(1);
  }
  lab.in().steerAxis = 0;
  lab.in().SetHeld(Control::Gas, true);
}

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
  // Room enough for the slowest car to reach the entry speed before the bend.
  LabWorld lab(d.car, d.setUp, d.ground, 100.0f + 0.03f * d.entryKmh * d.entryKmh);
  CarController& car = *lab.car;
  const bool onBend = d.ground == LabGround::Sweeper;
  int turn = onBend ? lab.bend.turn : (d.turn >= 0 ? 1 : -1);

  if (onBend) {
    RunUpToBend(lab, d.entryKmh);
  } else {
    // Straight up to the entry speed.
    lab.in().SetHeld(Control::Gas, true);
    for (int i = 0; i < 60 * 40 && car.speed() < d.entryKmh; ++i) lab.Frames(1);
  }
  r.entryKmh = car.speed();
  const int crashesBefore = car.crashCount();

  Lcg rng{d.seed * 2654435761u + 12345u};
  std::vector<float> seen, seenFront;  // the slide each frame, for a delayed look
  std::vector<float> seenWide;         // on the sweeper: how wide the car is running
  seen.reserve(size_t(d.window * 60) + 8);
  const int baseLag = std::max(0, int(d.reaction * 60.0f + 0.5f));
  int lag = baseLag, lagLeft = 0;
  float run = 0, fast = 0, lastBeta = car.SlipAngle();
  double angleSum = 0, radiusSum = 0;
  int angleN = 0, radiusN = 0;
  bool wasInBand = false;
  const int frames = int(d.window * 60.0f + 0.5f);
  const int kickFrames = d.player == LabPlayer::PowerOver ? 0 : 18;  // 0.3 s of handbrake
  const int manoeuvreFrame = d.manoeuvre == LabManoeuvre::None ? frames + 1 : int(d.manoeuvreAt * 60.0f);
  const bool exitManoeuvre = d.manoeuvre == LabManoeuvre::ExitLift || d.manoeuvre == LabManoeuvre::ExitGas;
  const int letGoFrame = d.letGoAt > 0 ? int(d.letGoAt * 60.0f) : (exitManoeuvre ? manoeuvreFrame : frames + 1);
  const float measureFrom = d.letGoAt > 0 ? d.letGoAt : d.manoeuvreAt;
  bool switchedSide = false;
  const int oldTurn = turn;
  for (int f = 0; f < frames; ++f) {
    // The player looks at the slide in the sense of the turn it is making now.
    if (d.manoeuvre == LabManoeuvre::SwitchBack && f >= manoeuvreFrame && !switchedSide &&
        SlideInTurn(car, oldTurn) < -5.0f) {
      switchedSide = true;
      turn = -oldTurn;
      seen.clear();
      seenFront.clear();
    }
    seen.push_back(SlideInTurn(car, turn));
    if (onBend) {
      // Where the car will be in a second, metres outside the bend's centre line, as the
      // player judges it from the road it sees.
      BendPlace at = PlaceOnBend(lab.bend, car.transform().position());
      Vec3 v = car.rigidbody()->velocity(), out = car.transform().position() - lab.bend.centre;
      out.y = 0;
      seenWide.push_back(at.outside + Dot(v, out.Normalized()) * 1.0f);
    }
    seenFront.push_back(FrontSlideInTurn(car, turn));
    float now = seen.back();
    // Reacts to what it saw a reaction time ago, a little earlier or later each time.
    if (--lagLeft <= 0) {
      lag = std::max(0, baseLag - 2 + int(rng.Next() * 5.0f));
      lagLeft = 15;
    }
    auto look = [&](int back) { return seen[size_t(std::max(0, int(seen.size()) - 1 - back))]; };
    auto lookWide = [&](int back) { return seenWide[size_t(std::max(0, int(seenWide.size()) - 1 - back))]; };
    const bool letGo = f >= letGoFrame;
    lab.in().throttleAxis = 0;
    if (letGo) {
      lab.in().SetHeld(Control::Handbrake, false);
      lab.Buttons(0);
      lab.in().steerAxis = 0;
      if (d.letGoAt > 0) {
        // The front wheels pointed where the front is going, gas held: the car's own way
        // out of the slide.
        lab.in().SetHeld(Control::Gas, true);
        lab.in().steerAxis = float(turn) * StickFor(car, -seenFront.back(), seen.back());
      } else {
        lab.in().SetHeld(Control::Gas, d.manoeuvre == LabManoeuvre::ExitGas);
      }
    } else if (f < kickFrames) {
      lab.in().SetHeld(Control::Handbrake, true);
      lab.in().SetHeld(Control::Gas, true);
      lab.Buttons(turn);
      lab.in().steerAxis = 0;
    } else if (d.manoeuvre == LabManoeuvre::SwitchBack && f >= manoeuvreFrame && !switchedSide) {
      // The other way, at once and fully, with the gas held.
      lab.in().SetHeld(Control::Handbrake, false);
      lab.in().SetHeld(Control::Gas, true);
      lab.Buttons(-oldTurn);
      lab.in().steerAxis = 0;
    } else {
      lab.in().SetHeld(Control::Handbrake, false);
      if (d.player == LabPlayer::GasOnly) {
        lab.Buttons(0);
        lab.in().steerAxis = 0;
        lab.in().SetHeld(Control::Gas, true);
      } else if (d.player == LabPlayer::Buttons) {
        // Holds the turn and the gas; lets the steering go once the slide is big, and
        // catches it off the gas once it is too big.
        float a = look(lag);
        int steer = a > 62 ? -turn : (a > 55 ? 0 : turn);
        bool gas = a <= 62;
        if (onBend) {
          // Running in towards the bend's inside it lets the turn go and eases the gas.
          float wide = lookWide(lag);
          if (wide < -kLineSlack) {
            steer = a > 62 ? -turn : 0;
            gas = gas && f % 3 == 0;
          }
        }
        lab.Buttons(steer);
        if (d.holdGas >= 0) {
          lab.in().SetHeld(Control::Gas, false);
          lab.in().throttleAxis = a > 62 ? 0.0f : d.holdGas;
        } else {
          lab.in().SetHeld(Control::Gas, gas);
        }
      } else {
        // Analogue, a reaction time late. It points the front wheels along the front axle's
        // travel, steers a little more into the turn when the slide is short of its
        // target and less past it, and feathers the gas the same way.
        size_t i0 = size_t(std::max(0, int(seen.size()) - 1 - lag));
        size_t i1 = size_t(std::max(0, int(seen.size()) - 1 - lag - 3));
        float a = seen[i0];
        float rate = (seen[i0] - seen[i1]) / (3 * kDt);  // deg/s
        float front = seenFront[i0];
        bool powerKick = d.player == LabPlayer::PowerOver && f < 60 * 3 && now < 25;
        lab.Buttons(0);
        if (powerKick) {
          lab.in().steerAxis = float(turn);
          lab.in().SetHeld(Control::Gas, true);
        } else {
          // It has learnt where a slide is going: it steers on where it will be once its
          // hands have moved.
          a += rate * float(lag) * kDt;
          float target = kTarget, bias = d.steerBias;
          if (onBend) {
            // Running wide it asks for more slide and steers in; running in, less.
            float wide = lookWide(lag);
            target = std::clamp(kTarget + kLineAngle * wide, 30.0f, 52.0f);
            bias += std::clamp(kLineSteer * wide, -10.0f, 10.0f);
          }
          float err = target - a;
          float wheel = -front + kSteerP * err - kSteerD * rate + bias;  // degrees into the turn
          lab.in().steerAxis = float(turn) * StickFor(car, wheel, seen[i0]);
          float throttle = std::clamp(kGasBase + kGasP * err - kGasD * rate, 0.0f, 1.0f);
          lab.in().SetHeld(Control::Gas, float(f % 6) < throttle * 6.0f);
        }
      }
    }
    lab.Frames(1);
    float kmh = car.speed();
    float angle = car.DriftAngle();
    float beta = car.SlipAngle();
    float betaRate = std::fabs(beta - lastBeta) > 90 ? 0.0f : (beta - lastBeta) / kDt;
    lastBeta = beta;
    if (d.trace) d.trace(f, car);
    if (kmh >= 40) r.maxAngle = std::max(r.maxAngle, angle);
    if (angle > 100 && kmh > 10) {
      r.spun = true;
      break;
    }
    const float t = float(f + 1) * kDt;
    bool onRoad = true;
    if (onBend) {
      // Past the bend's end, or into a barrier, the slide on the bend is over; off the
      // road it does not count.
      BendPlace at = PlaceOnBend(lab.bend, car.transform().position());
      onRoad = std::fabs(at.outside) <= kDriftTrackRoadWidth * 0.5f + 0.8f;
      r.wide = std::max(r.wide, at.outside);
      r.inside = std::max(r.inside, -at.outside);
      r.bendSeconds = t;
      if (car.crashCount() > crashesBefore) r.hit = true;
      if (r.hit || at.swept >= lab.bend.sweep) break;
    }
    if (f < 3 * 60 && angle > 30 && kmh >= 40) r.kicked = true;
    if (f >= letGoFrame && r.straightened < 0 && angle < 15) r.straightened = t - measureFrom;
    if (switchedSide && r.switched < 0) r.switched = t - d.manoeuvreAt;
    bool band = kmh >= kSlideFloor && angle >= 30 && angle <= 60 && onRoad;
    if (band) wasInBand = true;
    if (f >= kickFrames && r.leftBand < 0 && wasInBand && !band) r.leftBand = t - float(kickFrames) * kDt;
    if (t >= 1.0f && f < std::min(manoeuvreFrame, letGoFrame) && kmh >= kSlideFloor) {
      angleSum += angle;
      ++angleN;
      float pathRate = std::fabs(YawRate(car) + betaRate) * kDeg2Rad;
      if (pathRate > 0.02f) {
        radiusSum += std::min(kmh / 3.6f / pathRate, 1000.0f);
        ++radiusN;
      }
    }
    run = band ? run + kDt : 0;
    r.bandSeconds += band ? kDt : 0;
    r.longestBand = std::max(r.longestBand, run);
    bool fastBand = kmh >= 40 && angle >= 35 && angle <= 50;
    fast = fastBand ? fast + kDt : 0;
    r.longestFast = std::max(r.longestFast, fast);
  }
  if (r.leftBand < 0 && !wasInBand && !r.spun) r.leftBand = 0;  // never in it after the kick
  r.meanAngle = angleN ? float(angleSum / angleN) : 0.0f;
  r.pathRadius = radiusN ? float(radiusSum / radiusN) : 0.0f;
  r.exitKmh = car.speed();
  lab.Release();
  return r;
}

bool RunLabTaps(int index, float kmh, float tapSeconds, uint32_t seed,
                const std::function<void(CarController&)>& setUp) {
  LabWorld lab(index, setUp);
  CarController& car = *lab.car;
  lab.in().SetHeld(Control::Gas, true);
  for (int i = 0; i < 60 * 40 && car.speed() < kmh; ++i) lab.Frames(1);
  Lcg rng{seed * 2654435761u + 777u};
  const int tap = std::max(1, int(tapSeconds * 60.0f + 0.5f));
  int f = 0;
  while (f < 600) {
    int gap = 30 + int(rng.Next() * 60.0f);  // 0.5–1.5 s between taps
    int side = rng.Next() < 0.5f ? -1 : 1;
    for (int k = 0; k < gap + tap && f < 600; ++k, ++f) {
      lab.Buttons(k >= gap ? side : 0);
      lab.Frames(1);
      if (car.DriftAngle() > 100 && car.speed() > 10) return true;
    }
  }
  return false;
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

LabDrive LabDriveFor(int car, float entryKmh, LabPlayer player, std::function<void(CarController&)> setUp) {
  LabDrive d;
  d.car = car;
  d.entryKmh = entryKmh;
  d.player = player;
  d.setUp = std::move(setUp);
  return d;
}

}  // namespace tolvan
