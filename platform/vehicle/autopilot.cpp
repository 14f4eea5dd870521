// Path following and deliberate drifting. Speed is planned from the path's curvature
// ahead; on a corner's entry the autopilot kicks the rear out with the handbrake, then
// steers the direction of travel (not the nose) along the path while the throttle
// holds the slide, and counter-steers out of it when the bend ends. A body in the way
// caps the planned speed at what stops the car short of it.
#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/assists.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
// Signed angle from a to b about +Y in degrees; positive turns right.
float SignedYaw(Vec3 a, Vec3 b) {
  a = Flat(a);
  b = Flat(b);
  return std::atan2(Cross(a, b).y, Dot(a, b)) * kRad2Deg;
}
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
// Metres to the aim point when gripping round: close in, so a square corner is rounded
// inside the junction.
float GripReach(float v) { return 4.0f + 0.35f * v; }
bool Under(const Transform& t, const Transform& root) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}
constexpr float kReach = 6.0f;                  // a path point counts as passed this close
constexpr float kGripReach = 2.5f;              // the same when gripping round a junction
constexpr float kCornerCurvature = 1 / 110.0f;  // tighter than this is a corner
constexpr float kClear = 1e9f;                  // the speed cap with nothing in the way
constexpr float kGatherEvery = 0.25f;           // seconds between looks for bodies nearby
constexpr float kUnaskedSlide = 12.0f;          // degrees of rear slip, the game's own slide, a button player lifts for

// A press towards the slide, from a stick: the counter-steer help only tops up a
// counter-steer smaller than its own, so the autopilot steers the help's share itself and
// its own correction past it, as a player who drives the slide does.
float WithOwnCounterSteer(const CarController& car, float steer) {
  const SlideState& s = car.slideState();
  const float help = AssistCounterSteer(car.assists, car.assistTuning, s, car.slideIntent());
  if (steer * help <= 0 || std::fabs(s.beta) <= 5.0f) return steer;
  float lock = car.maxSteerAngle + (car.highSpeedSteerAngle - car.maxSteerAngle) *
                                       std::clamp(car.speed() / car.highSpeedSteerSpeed, 0.0f, 1.0f);
  lock = std::max(lock, std::min(car.counterSteerLock, std::fabs(s.beta) + lock));
  return std::clamp(steer + help / std::max(lock, 1.0f), -1.0f, 1.0f);
}
}  // namespace

const std::vector<Vec3>& Autopilot::Path() {
  if (path.empty())
    if (auto* p = world().FindObjectOfType<AutopilotPath>()) {
      path = p->points;
      if (p->grip) drift = false;
    }
  if (seg_.size() != path.size()) Prepare();
  return path;
}

void Autopilot::Prepare() {
  size_t n = path.size();
  seg_.assign(n, 0);
  curv_.assign(n, 0);
  turn_.assign(n, 0);
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) seg_[i] = Flat(path[(i + 1) % n] - path[i]).Length();
  for (size_t i = 0; i < n; ++i) {
    size_t a = (i + n - 1) % n, b = (i + 1) % n;
    float turn = SignedYaw(path[i] - path[a], path[b] - path[i]) * kDeg2Rad;
    turn_[i] = turn;
    curv_[i] = turn / std::max(0.5f * (seg_[a] + seg_[i]), 0.1f);
  }
}

float Autopilot::GripCornerSpeed(size_t i) const {
  size_t n = turn_.size();
  float half = std::fabs(turn_[i]) * 0.5f;
  if (half < 1e-3f) return kClear;
  // The arc through the bend that starts and ends within half of each leg: on a finely
  // drawn curve that is the curve itself; a junction's long legs leave it the corner's room.
  float room = std::min({0.5f * seg_[(i + n - 1) % n], 0.5f * seg_[i], gripCornerRadius});
  float radius = room / std::tan(std::min(half, 1.45f));
  return std::sqrt(gripAccel * std::max(radius, 1.0f));
}

float Autopilot::YieldSpeed(const CarController& car, Vec3 pos, float v, float dt) {
  blockedAt_ = -1;
  if (yieldTo.empty()) return kClear;
  othersAge_ += dt;
  if (othersAge_ >= kGatherEvery) {
    othersAge_ = 0;
    others_.clear();
    for (const std::string& tag : yieldTo)
      for (Object* o : world().FindObjectsWithTag(tag))
        if (o != &car.object() && !Under(o->transform(), car.transform())) others_.emplace_back(o);
  }
  if (others_.empty()) return kClear;
  const auto& p = path;
  const size_t n = p.size();
  const float look = std::min(stopGap + v * v / (2.0f * yieldBraking) + 12.0f, 90.0f);
  float cap = kClear;
  for (const ObjectRef& r : others_) {
    Object* o = r.get();
    if (!o || !o->activeInHierarchy()) continue;
    const Vec3 at = o->transform().position();
    if (Flat(at - pos).Length() > look + laneHalfWidth) continue;
    // Walk the way ahead, from the car to the next path point and on along the path.
    Vec3 a = pos;
    float run = 0;
    for (size_t i = 0; i <= n && run < look; ++i) {
      const Vec3 b = p[(next_ + i) % n];
      const Vec3 d = Flat(b - a);
      const float len = d.Length();
      if (len < 1e-3f) continue;
      const Vec3 dir = d * (1.0f / len);
      const float t = Dot(Flat(at - a), dir);
      // Beside or behind the car is not in its way.
      if ((i > 0 || t > 0) && t <= len) {
        const float along = run + std::max(t, 0.0f);
        const float off = Flat(at - (a + dir * std::max(t, 0.0f))).Length();
        if (off < laneHalfWidth && along <= look) {
          float u = 0;  // the body's own speed along the way
          if (auto* rb = o->GetComponent<Rigidbody>()) u = std::max(0.0f, Dot(Flat(rb->velocity()), dir));
          const float room = along - stopGap - headway * u;
          cap = std::min(cap, std::sqrt(std::max(0.0f, u * u + 2.0f * yieldBraking * room)));
          if (blockedAt_ < 0 || along < blockedAt_) blockedAt_ = along;
          break;
        }
      }
      run += len;
      a = b;
    }
  }
  return cap;
}

float Autopilot::CurvatureAt(size_t i) const {
  size_t n = curv_.size();
  float sum = 0;
  for (int d = -2; d <= 2; ++d) sum += curv_[(i + n + size_t(d + 2) - 2) % n];
  return sum / 5.0f;
}

void Autopilot::ResetProgress() {
  laps_ = 0;
  passed_ = 0;
  started_ = false;
  kickTimer_ = 0;
  sliding_ = exiting_ = false;
}

float Autopilot::lapProgress() const { return path.empty() ? 0.0f : float(passed_) / float(path.size()); }

void Autopilot::Track(Vec3 pos) {
  const auto& p = path;
  size_t n = p.size();
  if (!started_) {
    // Start at the nearest point that lies ahead.
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      float d = Flat(p[i] - pos).Length();
      if (d < bestD) bestD = d, best = i;
    }
    if (Dot(Flat(pos - p[best]), Flat(p[(best + 1) % n] - p[best])) > 0) best = (best + 1) % n;
    next_ = best;
    passed_ = 0;
    started_ = true;
  }
  for (size_t guard = 0; guard < n; ++guard) {
    Vec3 a = p[next_], b = p[(next_ + 1) % n];
    bool near = Flat(a - pos).Length() < (drift ? kReach : kGripReach);
    Vec3 across = Flat(b - a);
    // Gripping round a sharp corner, the point is passed at the corner's bisector, not as
    // soon as the car turns off the leg it came along.
    if (!drift) across = Flat(a - p[(next_ + n - 1) % n]).Normalized() + across.Normalized();
    bool beyond = Dot(Flat(pos - a), across) > 0;  // past the point's cross line
    if (!near && !beyond) break;
    next_ = (next_ + 1) % n;
    if (++passed_ >= n) {
      passed_ -= n;
      ++laps_;
    }
  }
}

Vec3 Autopilot::PointAhead(Vec3 pos, float metres) const {
  size_t n = path.size();
  Vec3 target = path[next_];
  float run = Flat(target - pos).Length();
  for (size_t i = 0; i < n && run < metres; ++i) {
    size_t k = (next_ + i) % n;
    Vec3 a = path[k], b = path[(k + 1) % n];
    if (run + seg_[k] >= metres) return a + (b - a) * ((metres - run) / std::max(seg_[k], 1e-3f));
    run += seg_[k];
    target = b;
  }
  return target;
}

CarInputs Autopilot::Drive(const CarController& car, float dt) {
  CarInputs in = Steer(car, dt);
  return digital ? Buttons(in, dt) : in;
}

CarInputs Autopilot::Buttons(CarInputs a, float dt) {
  // A thumb on buttons taps for a little and holds for a lot: in each tap period a button
  // is down for the share of it the stick or the pedal would have been over. Held full
  // lock and full gas through every bend swing a slow car from side to side behind a
  // late thumb; a few short nudges and a feathered gas are what a player does instead.
  const float want = std::clamp(a.steer, -1.0f, 1.0f);
  const int side = want > 0.12f ? 1 : (want < -0.12f ? -1 : 0);
  if (side != tapSide_) tapPhase_ = 0;  // a new press starts a tap at once
  tapSide_ = side;
  const float duty = std::fabs(want) > 0.8f ? 1.0f : std::fabs(want);
  steerButton_ = side != 0 && tapPhase_ < duty * kTapPeriod ? side : 0;
  tapPhase_ += dt;
  if (tapPhase_ >= kTapPeriod) tapPhase_ -= kTapPeriod;
  const float gas = std::clamp(a.throttle, 0.0f, 1.0f);
  const float gasDuty = gas > 0.9f ? 1.0f : (gas < 0.1f ? 0.0f : gas);
  gasButton_ = gasPhase_ < gasDuty * kTapPeriod;
  gasPhase_ += dt;
  if (gasPhase_ >= kTapPeriod) gasPhase_ -= kTapPeriod;
  CarInputs d;
  d.steer = float(steerButton_);
  d.throttle = gasButton_ ? 1.0f : 0.0f;
  d.brake = a.brake > 0.3f ? 1.0f : 0.0f;
  d.handbrake = a.handbrake;
  d.nitro = a.nitro;
  return d;
}

CarInputs Autopilot::Steer(const CarController& car, float dt) {
  CarInputs in;
  const auto& p = Path();
  size_t n = p.size();
  Rigidbody* rb = car.rigidbody();
  if (n < 3 || !rb) return in;
  Vec3 pos = car.transform().position();
  Track(pos);
  float v = car.speed() / 3.6f;
  Vec3 heading = car.transform().forward();
  Vec3 travel = Flat(rb->velocity()).Length() > 2.0f ? rb->velocity() : heading;
  float beta = SignedYaw(heading, travel);  // positive: travel right of the nose

  // Speed plan: every corner ahead, with room to brake for it.
  float want = cruiseSpeed / 3.6f;
  float nearCurv = 0;      // strongest bend just ahead, signed
  float nearSpeed = want;  // the speed that bend is driven at
  float dist = Flat(p[next_] - pos).Length();
  float nearFrom = v * 0.35f, nearTo = nearFrom + 14.0f;
  float exitCurv = 0;  // strongest bend in the next few metres
  for (size_t i = 0; i < n && dist < 150.0f; ++i) {
    size_t k = (next_ + i) % n;
    float c = CurvatureAt(k);
    float vc = want;
    if (!drift) {
      // Gripping round: every bend ahead at the speed its arc allows, braked for in time.
      vc = std::min(want, GripCornerSpeed(k));
      want = std::min(want, std::sqrt(vc * vc + 2.0f * gripBraking * std::max(0.0f, dist - 2.0f)));
    } else if (std::fabs(c) > kCornerCurvature) {
      vc = std::clamp(std::sqrt(cornerGrip / std::fabs(c)), minCornerSpeed / 3.6f, maxCornerSpeed / 3.6f);
      // Be at the bend's speed where the slide starts, a little before the bend.
      want = std::min(want, std::sqrt(vc * vc + 2.0f * braking * std::max(0.0f, dist - nearFrom)));
    }
    if (dist >= nearFrom && dist <= nearTo && std::fabs(c) > std::fabs(nearCurv)) {
      nearCurv = c;
      nearSpeed = vc;
    }
    if (dist <= 10.0f && std::fabs(c) > std::fabs(exitCurv)) exitCurv = c;
    dist += seg_[k];
  }

  // A body in the way: no slide, and a speed that stops short of it.
  float yield = YieldSpeed(car, pos, v, dt);
  // Out of patience behind a body that stays: back off, then drive on past it.
  waited_ = yield < want && v < 1.0f && pushing_ <= 0 ? waited_ + dt : 0.0f;
  if (waited_ > patience) {
    waited_ = 0;
    reverseTimer_ = backFor;
    pushing_ = backFor + pushFor;
  }
  if (pushing_ > 0) {
    pushing_ -= dt;
    yield = kClear;
  }
  const bool yielding = yield < want;
  if (yielding) {
    want = yield;
    sliding_ = exiting_ = false;
    kickTimer_ = 0;
  }

  // Slide states: kick on entry, hold through the bend, counter-steer out.
  // Stuck against something: back away for a moment, steering the other way.
  if (reverseTimer_ > 0) {
    reverseTimer_ -= dt;
    in.brake = 1.0f;  // held at a standstill: reverse
    in.steer = -Sign(SignedYaw(heading, PointAhead(pos, 8.0f) - pos));
    sliding_ = exiting_ = false;
    return in;
  }
  // Waiting behind a body is not being stuck.
  stuckTimer_ = v < 1.0f && !yielding ? stuckTimer_ + dt : 0.0f;
  if (stuckTimer_ > 1.5f) {
    stuckTimer_ = 0;
    reverseTimer_ = 1.6f;
  }

  if (drift && !yielding && !sliding_ && std::fabs(nearCurv) > kCornerCurvature && v * 3.6f > 40.0f &&
      v < nearSpeed + 2.5f) {
    sliding_ = true;
    exiting_ = false;
    kickTimer_ = kickTime;
    into_ = Sign(nearCurv);
  }
  if (sliding_ && !exiting_ && kickTimer_ <= 0 &&
      (std::fabs(exitCurv) < kCornerCurvature * 0.6f || Sign(exitCurv) != into_))
    exiting_ = true;
  if (exiting_ && (std::fabs(beta) < 12.0f || v * 3.6f < 30.0f)) sliding_ = exiting_ = false;

  Vec3 target = drift ? PointAhead(pos, 6.0f + 0.55f * v) : PointAhead(pos, GripReach(v));
  if (sliding_) {
    if (kickTimer_ > 0) {
      kickTimer_ -= dt;
      in.handbrake = true;
      in.steer = into_;
      in.throttle = 0.7f;
      return in;
    }
    // Aim the direction of travel; into the turn tightens (more angle), out widens.
    float err = SignedYaw(travel, target - pos);
    in.steer = std::clamp(into_ * slideBias + err / slideGain, -1.0f, 1.0f);
    in.throttle = std::clamp(0.6f + (want - v) * 0.25f, 0.35f, 1.0f);
    if (v > want + 1.5f) in.brake = std::clamp((v - want) * 0.2f, 0.0f, 0.6f);
    if (exiting_) {
      in.steer = std::clamp(-into_ * 0.7f + err / 20.0f, -1.0f, 1.0f);
      in.throttle = 0.25f;
    }
    if (std::fabs(beta) > 70.0f) {  // about to spin: straighten up
      in.steer = Sign(beta);
      in.throttle = 0.4f;
    }
    if (!digital) in.steer = WithOwnCounterSteer(car, in.steer);
    return in;
  }
  float err = SignedYaw(heading, target - pos);
  in.steer = std::clamp(err / 15.0f, -1.0f, 1.0f);
  if (!drift) {
    // Turning onto the aim point bends the path by about 2·sin(err)/reach: no faster
    // than the planned grip allows on that bend, through the corner and out of it.
    float bend = 2.0f * std::sin(std::min(std::fabs(err), 90.0f) * kDeg2Rad) / GripReach(v);
    if (bend > 1e-3f) want = std::min(want, std::sqrt(gripAccel / bend));
  }
  // Held at a standstill the brake would select reverse: the handbrake holds it instead.
  if (yielding && want < 0.5f && v < 1.0f) {
    in.handbrake = true;
    in.brake = 0.4f;
    return in;
  }
  if (yielding || !drift) {
    // Pedals eased in proportion, so the car settles at its gap or its corner speed
    // rather than lurching; gripping, the throttle gives way to steering and to a rear
    // that starts to step out.
    if (v > want + 0.5f) {
      in.brake = std::clamp(0.2f + (v - want) * 0.4f, 0.0f, 1.0f);
    } else if (v < want) {
      in.throttle = std::clamp((want - v) * 0.4f, 0.15f, 1.0f);
      if (!drift) {
        in.throttle *= 1.0f - 0.6f * std::fabs(in.steer);
        if (std::fabs(beta) > 6.0f) in.throttle = std::min(in.throttle, 0.15f);
      }
    }
    return in;
  }
  // A tail that steps out on its own is caught on a part gas (the gas button tapped):
  // full gas behind a late press swings the car from side to side.
  const bool unasked = digital && std::fabs(car.RearSlipAngle(*rb)) > kUnaskedSlide;
  if (v < want)
    in.throttle = unasked ? 0.4f : 1.0f;
  else if (v > want + 2.0f)
    in.brake = 1.0f;
  else
    in.throttle = 0.3f;
  return in;
}

}  // namespace tolvan
