#include "traffic/traffic_lanes.h"

#include <algorithm>
#include <functional>

#include "traffic/traffic_driver.h"

namespace tolvan {

namespace {
// Where `p` lies along a car's way: metres from the start of the car's lane, when it
// stands within `halfWidth` of the way between `from` and `to` metres along.
std::optional<float> AlongPath(Vec3 p, float from, float to, float halfWidth, const std::function<Vec3(float)>& at) {
  const float step = 4;
  for (float x0 = from; x0 < to; x0 += step) {
    float x1 = std::min(to, x0 + step);
    Vec3 a = at(x0), b = at(x1);
    Vec3 ab{b.x - a.x, 0, b.z - a.z};
    float len2 = ab.SqrLength();
    float t = len2 > 0 ? std::clamp(Dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f) : 0;
    Vec3 q = a + (b - a) * t;
    if (x0 == from && t <= 0) continue;  // level with or behind the car: not ahead of it
    if (std::hypot(p.x - q.x, p.z - q.z) <= halfWidth) return x0 + (x1 - x0) * t;
  }
  return std::nullopt;
}
}  // namespace

void TrafficLanes::Awake() {
  // Cars enabled before this component woke (the traffic object starts switched off).
  for (TrafficDriver* d : world().FindObjectsOfType<TrafficDriver>()) d->FindLanes();
}

void TrafficLanes::OnEnable() {
  // Switched back on: the cars coasted meanwhile, and drive on from how they move now.
  for (auto& r : drivers_)
    if (TrafficDriver* d = r.get()) d->Resume();
}

void TrafficLanes::Register(TrafficDriver& driver) {
  for (auto& r : drivers_)
    if (r == &driver) return;
  driver.order_ = nextOrder_++;
  drivers_.push_back(&driver);
}

void TrafficLanes::Unregister(TrafficDriver& driver) {
  // Marked, not erased: a car may leave in the middle of the step that drives the others.
  for (auto& r : drivers_)
    if (r == &driver) r = nullptr;
}

size_t TrafficLanes::driverCount() const {
  return static_cast<size_t>(std::count_if(drivers_.begin(), drivers_.end(), [](auto& r) { return bool(r); }));
}

TrafficRandom& TrafficLanes::random() {
  if (!random_) random_.emplace(seed);
  return *random_;
}

void TrafficLanes::TrackPlayer(float dt) {
  if ((!player_ || !player_->activeInHierarchy()) && clock_ >= playerSearchAt_) {
    player_ = world().FindWithTag("Player");
    playerSearchAt_ = clock_ + 1.0;  // a scan of the world: not every step
    playerSeen_ = false;
  }
  if (!player_ || !player_->activeInHierarchy()) {
    playerVelocity_ = {};
    return;
  }
  // From its moves rather than its body: any player object works, kinematic or not.
  Vec3 at = player_->transform().position();
  playerVelocity_ = playerSeen_ && dt > 0 ? (at - playerLast_) / dt : Vec3{};
  playerLast_ = at;
  playerSeen_ = true;
}

void TrafficLanes::FixedUpdate() {
  std::erase_if(drivers_, [](const Ref<TrafficDriver>& r) { return !r; });
  if (!graph) return;
  float dt = world().time().fixedDeltaTime;
  clock_ += dt;
  TrackPlayer(dt);
  for (size_t i = 0; i < drivers_.size(); ++i) {
    TrafficDriver* d = drivers_[i].get();
    if (d && d->isActiveAndEnabled()) d->Drive(*this, dt);
  }
}

TrafficLanes::Ahead TrafficLanes::FindLeader(const TrafficDriver& me) const {
  Ahead best;
  if (!graph || me.lane_ < 0) return best;
  const float laneLen = graph->length(me.lane_);
  const float link = me.linkLength();
  const float end = std::min(me.s_ + lookAhead, me.PathLength());
  auto consider = [&](float x, float halfLength, float speed) {
    float gap = x - me.s_ - me.half_ - halfLength;
    if (x > me.s_ && gap < best.gap) best = {gap, speed};
  };
  for (const auto& r : drivers_) {
    const TrafficDriver* o = r.get();
    if (!o || o == &me || !o->isActiveAndEnabled()) continue;
    if (o->state_ == TrafficDriver::State::Driving && !o->rejoining_) {
      // Another driver ahead on this lane, or already on the lane this car takes next.
      if (o->lane_ == me.lane_) {
        // Past the lane's end it shares this car's way only while both take the same exit.
        if (o->s_ > laneLen + 3 && o->next_ != me.next_) continue;
        consider(o->s_, o->half_, o->speed_);
      } else if (me.next_ >= 0 && o->lane_ == me.next_) {
        consider(laneLen + link + o->s_, o->half_, o->speed_);
      }
      continue;
    }
    // A car not driving its lane (knocked aside, finding its way back to one) stops those
    // whose way it is in.
    Vec3 p = o->transform().position();
    if (auto x = AlongPath(p, me.s_, end, pathHalfWidth, [&](float v) { return me.PathPoint(v); }))
      consider(*x, o->half_, 0);
  }
  if (player_ && player_->activeInHierarchy()) {
    if (auto x = AlongPath(player_->transform().position(), me.s_, end, pathHalfWidth,
                           [&](float v) { return me.PathPoint(v); })) {
      Vec3 way = me.PathDirection(*x);
      consider(*x, me.half_, std::max(0.0f, Dot(playerVelocity_, way)));
    }
  }
  return best;
}

bool TrafficLanes::MayEnterJunction(const TrafficDriver& me) const {
  if (me.waiting_ < 0) return true;
  if (!graph) return false;
  auto crosses = [&](LaneId from, LaneId to) {
    return graph->WaysCross(me.lane_, me.next_, from, to, wayClearance, clearDistance);
  };
  for (const auto& r : drivers_) {
    const TrafficDriver* o = r.get();
    if (!o || o == &me || !o->isActiveAndEnabled() || o->state_ != TrafficDriver::State::Driving) continue;
    // The cars of its own lane go through in their order: it does not slip in behind one
    // still waiting.
    if (o->waiting_ == me.waiting_ && o->lane_ == me.lane_ && o->s_ > me.s_) return false;
    if (o->passing_ == me.waiting_ && o->passingFrom_ != me.lane_ && crosses(o->passingFrom_, o->passingTo_))
      return false;
    bool before = o->arrival_ < me.arrival_ || (o->arrival_ == me.arrival_ && o->order_ < me.order_);
    if (o->waiting_ == me.waiting_ && o->waitingFrom_ != me.lane_ && !o->heldBack_ && before &&
        crosses(o->waitingFrom_, o->next_))
      return false;
  }
  return true;
}

}  // namespace tolvan
