#pragma once
// A traffic car that drives itself: put it on any object with a Rigidbody and a collider,
// with a TrafficLanes in the world. Each fixed step it follows its lane at the lane's speed
// with the intelligent-driver law, steering the body by setting its velocity and yaw rate,
// so the body stays dynamic and the player can hit and shove it. It stops for the car
// ahead, for the player in its way and at a junction it must give way at.
//
// A car knocked off its lane (hit hard, pushed too far off it or turned too far from it)
// lets go of the body, waits, then rejoins the nearest lane. One left on its roof or side,
// with no lane near for long, or kept from getting back onto its lane twice, goes back to
// the traffic pool.
#include <cstdint>

#include "platform/runtime/world.h"
#include "platform/traffic/car_following.h"
#include "platform/traffic/lane_graph.h"

namespace tolvan {

class TrafficLanes;
class Rigidbody;

class TrafficDriver : public Component {
 public:
  enum class State : uint8_t { Detached, Driving, Shoved };

  // Its desired speed is the lane's limit times `speedFactor`. A town car pulls away
  // briskly: it must clear a junction soon for those waiting at it.
  IdmParams idm{.maxAcceleration = 2.0f};
  float speedFactor = 1;
  // Metres from the car's centre to its bumpers; 0 takes half its box collider's length
  // (2.3 m without one).
  float halfLength = 0;
  float turnSpeed = 6;  // m/s through a junction turn of more than 20°
  // Knocked off its lane past these, the car stops driving.
  float shoveOffset = 2.5f;    // metres off the lane
  float shoveHeading = 60;     // degrees off its way
  float shoveSpeedChange = 3;  // m/s of velocity it did not ask for
  float waitSeconds = 3;       // before it tries to rejoin
  float rejoinRadius = 6;      // how far a lane may be to rejoin it
  float giveUpSeconds = 10;    // with no lane near, or upside down, this long: to the pool
  // Rejoins in a row that found the lane but could not get onto it within giveUpSeconds,
  // after which the car goes back to the pool.
  static constexpr int kRejoinTries = 2;

  TrafficDriver() = default;
  TrafficDriver(const TrafficDriver& o);  // authored fields only; the state starts fresh

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;

  // Takes the nearest lane (its own side first) as its own after the car was moved, and
  // starts from rest. Without a lane near it, the car waits detached until one is.
  void Reattach();

  State state() const { return state_; }
  LaneId lane() const { return lane_; }
  LaneId nextLane() const { return next_; }
  float laneDistance() const { return s_; }  // along its lane; past its length on the way into the next
  float speed() const { return speed_; }
  int waitingJunction() const { return waiting_; }
  int passingJunction() const { return passing_; }
  // The way it takes through the junction it is in: the lane it came from and the one it goes into.
  LaneId passingFrom() const { return passingFrom_; }
  LaneId passingTo() const { return passingTo_; }

  // Takes the body's motion as its own after a pause in the driving.
  void Resume();
  // One fixed step of driving, called by the TrafficLanes it is registered with.
  void Drive(TrafficLanes& lanes, float dt);

 private:
  friend class TrafficLanes;
  void FindLanes();
  void Shove();
  void ReturnToPool();
  void WhileShoved(float dt);
  void Follow(float dt);
  void Advance(Vec3 at, float* offset);  // the lane and distance from the body's place
  void ChooseNext();
  void ClearJunctions();
  float linkLength() const;       // the straight way from the lane's end into the next
  float PathLength() const;       // of the lane, the way into the next and the next
  Vec3 PathPoint(float x) const;  // x metres along the lane, on into the next
  Vec3 PathDirection(float x) const;

  Ref<TrafficLanes> lanesRef_;
  bool registered_ = false;
  double lanesSearchAt_ = -1;
  double reattachAt_ = 0;
  uint64_t order_ = 0;
  State state_ = State::Detached;
  LaneId lane_ = -1, next_ = -1;
  float s_ = 0, speed_ = 0;
  float half_ = 2.3f;  // the half length in use
  Vec3 commanded_;     // the horizontal velocity set last step
  bool rejoining_ = false;
  float rejoinFor_ = 0;
  int failedRejoins_ = 0;
  float shovedFor_ = 0;
  bool poolRefusalLogged_ = false;
  int waiting_ = -1, passing_ = -1;
  LaneId waitingFrom_ = -1, passingFrom_ = -1, passingTo_ = -1;
  double arrival_ = 0;
  bool heldBack_ = false;  // queued, but kept from its stop line by what is ahead
  bool hitByPlayer_ = false;
};

}  // namespace tolvan
