#include "traffic/traffic_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic_random.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_lanes.h"

namespace tolvan {

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Signed turn from `from` to `to` about the vertical, radians (positive turns +z to +x).
float YawBetween(Vec3 from, Vec3 to) { return std::atan2(Cross(from, to).y, Dot(from, to)); }

constexpr float kCommitDistance = 8;  // metres before the stop line a granted car goes
}  // namespace

TrafficDriver::TrafficDriver(const TrafficDriver& o)
    : Component(o),
      idm(o.idm),
      speedFactor(o.speedFactor),
      halfLength(o.halfLength),
      turnSpeed(o.turnSpeed),
      shoveOffset(o.shoveOffset),
      shoveHeading(o.shoveHeading),
      shoveSpeedChange(o.shoveSpeedChange),
      waitSeconds(o.waitSeconds),
      rejoinRadius(o.rejoinRadius),
      giveUpSeconds(o.giveUpSeconds) {}

void TrafficDriver::FindLanes() {
  if (!lanesRef_) {
    lanesRef_ = world().FindObjectOfType<TrafficLanes>(true);
    registered_ = false;
  }
  if (lanesRef_ && !registered_) {
    lanesRef_->Register(*this);
    registered_ = true;
  }
}

void TrafficDriver::OnEnable() {
  half_ = halfLength;
  if (!(half_ > 0)) {
    // From the car's own box: the one place its size is authored.
    auto* box = object().GetComponentInChildren<BoxCollider>(true);
    half_ = box ? 0.5f * box->size.z * std::abs(box->transform().lossyScale().z) : 2.3f;
  }
  FindLanes();
  Reattach();
}

void TrafficDriver::OnDisable() {
  if (TrafficLanes* l = lanesRef_.get()) l->Unregister(*this);
  registered_ = false;
  ClearJunctions();
}

void TrafficDriver::Update() {
  // Built before its traffic system, or that system came later: look again now and then.
  if (!lanesRef_ && world().time().time >= lanesSearchAt_) {
    lanesSearchAt_ = world().time().time + 1.0;
    FindLanes();
  }
}

void TrafficDriver::OnCollisionEnter(const Collision& c) {
  if (c.otherTag == "Player" && c.relativeSpeed > 2) hitByPlayer_ = true;
}

void TrafficDriver::ClearJunctions() {
  heldBack_ = false;
  waiting_ = passing_ = -1;
  waitingFrom_ = passingFrom_ = passingTo_ = -1;
}

void TrafficDriver::Reattach() {
  ClearJunctions();
  speed_ = 0;
  commanded_ = {};
  rejoining_ = false;
  failedRejoins_ = 0;
  shovedFor_ = 0;
  hitByPlayer_ = false;
  if (auto* body = GetComponent<Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  TrafficLanes* l = lanesRef_.get();
  const LaneGraph* g = l ? l->graph.get() : nullptr;
  auto place = g ? g->Nearest(transform().position(), rejoinRadius, Flat(transform().forward())) : std::nullopt;
  if (!place) {
    state_ = State::Detached;
    lane_ = next_ = -1;
    return;
  }
  state_ = State::Driving;
  lane_ = place->lane;
  s_ = place->s;
  next_ = -1;
  ChooseNext();
}

void TrafficDriver::Resume() {
  auto* body = GetComponent<Rigidbody>();
  if (!body) return;
  commanded_ = Flat(body->velocity());
  speed_ = std::max(0.0f, Dot(commanded_, Flat(transform().forward()).Normalized()));
}

void TrafficDriver::ChooseNext() {
  TrafficLanes* l = lanesRef_.get();
  next_ = -1;
  if (!l || !l->graph) return;
  if (auto n = ChooseTurn(*l->graph, lane_, l->random())) next_ = *n;
}

float TrafficDriver::linkLength() const {
  TrafficLanes* l = lanesRef_.get();
  if (!l || !l->graph || next_ < 0) return 0;
  const LaneGraph& g = *l->graph;
  return Distance(g.PointAt(lane_, g.length(lane_)), g.PointAt(next_, 0));
}

float TrafficDriver::PathLength() const {
  TrafficLanes* l = lanesRef_.get();
  if (!l || !l->graph) return 0;
  const LaneGraph& g = *l->graph;
  return g.length(lane_) + (next_ >= 0 ? linkLength() + g.length(next_) : 0);
}

Vec3 TrafficDriver::PathPoint(float x) const {
  const LaneGraph& g = *lanesRef_->graph;
  float len = g.length(lane_);
  if (x <= len || next_ < 0) return g.PointAt(lane_, x);
  float link = linkLength();
  if (x <= len + link && link > 0) return Lerp(g.PointAt(lane_, len), g.PointAt(next_, 0), (x - len) / link);
  return g.PointAt(next_, x - len - link);
}

Vec3 TrafficDriver::PathDirection(float x) const {
  const LaneGraph& g = *lanesRef_->graph;
  float len = g.length(lane_);
  if (x < len || next_ < 0) return g.DirectionAt(lane_, x);
  float link = linkLength();
  if (x < len + link) return (g.PointAt(next_, 0) - g.PointAt(lane_, len)) / link;
  return g.DirectionAt(next_, x - len - link);
}

void TrafficDriver::Advance(Vec3 at, float* offset) {
  const LaneGraph& g = *lanesRef_->graph;
  float len = g.length(lane_);
  auto onLane = g.Project(lane_, at);
  float x = onLane->s, off = onLane->offset;
  if (next_ >= 0) {
    float link = linkLength();
    if (link > 0) {
      Vec3 a = g.PointAt(lane_, len), ab = Flat(g.PointAt(next_, 0) - a);
      float t = std::clamp(Dot(Flat(at - a), ab) / ab.SqrLength(), 0.0f, 1.0f);
      Vec3 q = a + ab * t;
      float o = std::hypot(at.x - q.x, at.z - q.z);
      if (o < off) x = len + link * t, off = o;
    }
    auto onNext = g.Project(next_, at);
    if (onNext->offset < off && onNext->s > 0) x = len + link + onNext->s, off = onNext->offset;
    if (x >= len + link + std::min(0.5f, g.length(next_))) {
      // On the next lane: it becomes this car's own, and the way after it is chosen.
      LaneId from = lane_;
      lane_ = next_;
      s_ = x - len - link;
      ChooseNext();
      if (passing_ >= 0 && passingFrom_ != from) passing_ = -1;  // two lanes on: long clear
      *offset = off;
      return;
    }
  }
  s_ = x;
  *offset = off;
}

void TrafficDriver::Shove() {
  state_ = State::Shoved;
  shovedFor_ = 0;
  rejoining_ = false;
  hitByPlayer_ = false;
  ClearJunctions();
  speed_ = 0;
}

void TrafficDriver::ReturnToPool() {
  SpawningManager* pool = SpawningManager::instance.in(world());
  if (pool && pool->ReturnMeToPool(&object())) return;  // parked: disabled from here on
  if (!poolRefusalLogged_) {
    world().log().Write("TrafficDriver: " + object().name + " cannot go back to a pool; it waits where it is");
    poolRefusalLogged_ = true;
  }
  shovedFor_ = 0;
}

void TrafficDriver::WhileShoved(float dt) {
  shovedFor_ += dt;
  auto* body = GetComponent<Rigidbody>();
  float moving = body ? body->velocity().Length() : 0;
  if (shovedFor_ < waitSeconds || (moving > 1.5f && shovedFor_ < 2 * waitSeconds)) return;
  bool upright = transform().up().y > 0.5f;
  const LaneGraph* g = lanesRef_ ? lanesRef_->graph.get() : nullptr;
  auto place =
      g && upright ? g->Nearest(transform().position(), rejoinRadius, Flat(transform().forward())) : std::nullopt;
  if (!upright && shovedFor_ >= waitSeconds) {
    ReturnToPool();
    return;
  }
  if (!place) {
    if (shovedFor_ >= giveUpSeconds) ReturnToPool();
    return;
  }
  state_ = State::Driving;
  lane_ = place->lane;
  s_ = place->s;
  ChooseNext();
  speed_ = 0;
  commanded_ = body ? Flat(body->velocity()) : Vec3{};
  rejoining_ = true;
  rejoinFor_ = 0;
}

void TrafficDriver::Drive(TrafficLanes& lanes, float dt) {
  if (lanesRef_.get() != &lanes) lanesRef_ = &lanes;
  if (!lanes.graph) return;
  if (state_ == State::Detached) {
    // Nowhere near a lane yet: look again now and then, not every step.
    if (lanes.clock() >= reattachAt_) {
      reattachAt_ = lanes.clock() + 1.0;
      Reattach();
    }
    return;
  }
  if (state_ == State::Shoved) {
    WhileShoved(dt);
    return;
  }
  Follow(dt);
}

void TrafficDriver::Follow(float dt) {
  auto* body = GetComponent<Rigidbody>();
  if (!body) return;
  TrafficLanes& lanes = *lanesRef_;
  const LaneGraph& g = *lanes.graph;
  if (!g.lane(lane_) || (next_ >= 0 && !g.lane(next_))) {
    Reattach();  // the graph was changed under it
    return;
  }
  Vec3 at = transform().position();
  Vec3 forward = Flat(transform().forward()).Normalized();

  // Knocked: by the player, by anything that changed its velocity more than driving does,
  // or tipped over.
  if (hitByPlayer_ || transform().up().y < 0.5f ||
      (!rejoining_ && (Flat(body->velocity()) - commanded_).Length() > shoveSpeedChange)) {
    Shove();
    return;
  }
  float offset = 0;
  Advance(at, &offset);
  float len = g.length(lane_);
  float link = linkLength();

  // Steering: aim at a point a little ahead on the way (farther at speed).
  float aimAhead = std::clamp(3 + 0.5f * speed_, 4.0f, 12.0f);
  Vec3 aim = PathPoint(std::min(s_ + aimAhead, PathLength()));
  Vec3 toAim = Flat(aim - at);
  float headingError = toAim.SqrLength() > 1e-6f ? YawBetween(forward, toAim.Normalized()) : 0;
  float errorDeg = std::abs(headingError) * kRad2Deg;
  if (rejoining_) {
    rejoinFor_ += dt;
    if (offset < 1 && errorDeg < 20) {
      rejoining_ = false;
      failedRejoins_ = 0;
    } else if (rejoinFor_ > giveUpSeconds) {
      Shove();
      // Held from its lane time after time (by the player standing in its way, by another
      // knocked car, by a wall it is wedged against): it would try for good, so it parks.
      if (++failedRejoins_ >= kRejoinTries) ReturnToPool();
      return;
    }
  } else if (offset > shoveOffset || errorDeg > shoveHeading) {
    Shove();
    return;
  }

  // Junctions: queue when near the end of the lane, go once given way.
  int junction = next_ >= 0 ? g.JunctionBetween(lane_, next_) : -1;
  if (passing_ >= 0 && lane_ != passingFrom_ && s_ >= std::min(lanes.clearDistance + half_, len)) passing_ = -1;
  // Queued early enough to stop at the line with comfortable braking.
  float approach =
      std::max(lanes.approachDistance, speed_ * speed_ / (2 * idm.comfortableBraking) + half_ + idm.minimumGap);
  if (junction >= 0 && passing_ != junction && waiting_ != junction && s_ >= len - approach && s_ <= len) {
    waiting_ = junction;
    waitingFrom_ = lane_;
    arrival_ = lanes.clock();
  }
  if (junction >= 0 && s_ > len && passing_ != junction) {
    // Inside without having queued (put there by a move): it holds the junction till it is out.
    passing_ = junction;
    passingFrom_ = lane_;
    passingTo_ = next_;
    waiting_ = -1;
  }
  float stopGap = INFINITY;
  if (waiting_ >= 0) {
    float toLine = len - s_ - half_;
    // Once given way a car keeps it: only cars that queue later come in meanwhile.
    bool mayGo = lanes.MayEnterJunction(*this);
    // Over the line without leave (put there by a move): going on is the only way out.
    if ((mayGo && toLine < kCommitDistance) || (!mayGo && toLine <= -1)) {
      passing_ = waiting_;
      passingFrom_ = waitingFrom_;
      passingTo_ = next_;
      waiting_ = -1;
    } else if (!mayGo) {
      stopGap = std::max(0.01f, toLine + idm.minimumGap);  // the stop line is a standing car's back
    }
  }
  float lineGap = waiting_ >= 0 ? std::max(0.01f, len - s_ - half_ + idm.minimumGap) : INFINITY;
  if (next_ < 0) stopGap = std::min(stopGap, std::max(0.01f, len - s_ - half_ + idm.minimumGap));

  // The speed: the lane's, slower into a sharp turn, kept from what is ahead.
  IdmParams p = idm;
  p.desiredSpeed = g.lane(lane_)->speedLimit * speedFactor;
  if (next_ >= 0 &&
      std::abs(YawBetween(Flat(g.DirectionAt(lane_, len)), Flat(g.DirectionAt(next_, 0)))) > 20 * kDeg2Rad) {
    float before = std::max(0.0f, len - s_);
    if (s_ < len + link + half_)
      p.desiredSpeed = std::min(p.desiredSpeed, std::sqrt(turnSpeed * turnSpeed + 2 * idm.comfortableBraking * before));
  }
  TrafficLanes::Ahead ahead = lanes.FindLeader(*this);
  // Kept from the line by something ahead (the car before it, the player, a knocked car):
  // the junction's queue goes on without it, and its turn counts from when its way to the
  // line is clear, so the heads of the lanes take turns rather than one lane emptying first.
  heldBack_ = ahead.gap + 1 < lineGap;
  if (heldBack_ && waiting_ >= 0) arrival_ = lanes.clock();
  float gap = ahead.gap, leaderSpeed = ahead.speed;
  if (stopGap < gap) gap = stopGap, leaderSpeed = 0;
  speed_ = IdmNextSpeed(speed_, IdmAcceleration(p, speed_, gap, speed_ - leaderSpeed), dt);

  // Turn like a car: along its nose, no tighter than a 4 m circle.
  float yawRate = speed_ * 2 * std::sin(headingError) / aimAhead;
  float maxRate = speed_ / 4;
  yawRate = std::clamp(yawRate, -maxRate, maxRate);
  Vec3 v = body->velocity();
  commanded_ = forward * speed_;
  body->SetVelocity({commanded_.x, v.y, commanded_.z});
  Vec3 w = body->angularVelocity();
  body->SetAngularVelocity({w.x, yawRate, w.z});
}

}  // namespace tolvan
