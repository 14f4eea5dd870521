#pragma once
// The free mode's traffic: the lane graph, the seed of the turns, and the cars that drive
// on it. The cars' drivers register here; they are driven one fixed step at a time, in the
// order they registered, only while this component is active and enabled (the level
// manager switches its object on for a free ride).
//
// Give-way at a junction (all the connectors sharing one junction number): a car comes
// into the junction's queue when it is within `approachDistance` of the end of its lane
// (farther at speed, so it can stop with comfortable braking). It may pass its stop line
// once no car from another lane whose way crosses its own is inside the junction, and no
// such car came into the queue before it (same moment: the one registered first), leaving
// out a queued car that something ahead (the car before it, the player, a knocked car)
// keeps from its line: its turn counts from when its way to the line is clear, so the
// heads of the lanes take turns. Ways cross when they come within `wayClearance` of each other or end in the same
// lane, so opposite straights and turns that do not meet go together. Every car waits only
// for cars queued before it, one order for everyone, so four arriving together never wait
// on each other in a ring. Cars from one lane follow each other through, kept apart by the
// car-following law. A car is inside from its stop line until it is `clearDistance` into
// the lane it turned into.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/traffic/lane_graph.h"
#include "platform/traffic/traffic_random.h"

namespace tolvan {

class TrafficDriver;

class TrafficLanes : public Component {
 public:
  std::shared_ptr<const LaneGraph> graph;
  uint64_t seed = 1;            // the turns' random stream, read at the first turn
  float lookAhead = 60;         // metres of road a car looks along for what is ahead
  float approachDistance = 20;  // metres before its lane's end a car queues at a junction
  float clearDistance = 6;      // metres into the next lane a car has left the junction
  float pathHalfWidth = 1.9f;   // an obstacle this close to a car's path stands in it
  float wayClearance = 2.6f;    // ways through a junction closer than this cross

  TrafficLanes() = default;
  // Authored fields only: a copy drives no one until its cars register with it.
  TrafficLanes(const TrafficLanes& o)
      : Component(o),
        graph(o.graph),
        seed(o.seed),
        lookAhead(o.lookAhead),
        approachDistance(o.approachDistance),
        clearDistance(o.clearDistance),
        pathHalfWidth(o.pathHalfWidth),
        wayClearance(o.wayClearance) {}

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

  // Drivers call these as they are enabled and disabled; registering twice is harmless.
  void Register(TrafficDriver& driver);
  void Unregister(TrafficDriver& driver);
  size_t driverCount() const;
  TrafficRandom& random();
  double clock() const { return clock_; }  // seconds driven, for the junction queues

  // What a car has ahead: the bumper-to-bumper gap (infinite on a free road) and the speed
  // of what is there along the car's way.
  struct Ahead {
    float gap = INFINITY;
    float speed = 0;
  };
  Ahead FindLeader(const TrafficDriver& driver) const;
  bool MayEnterJunction(const TrafficDriver& driver) const;

 private:
  void TrackPlayer(float dt);
  std::vector<Ref<TrafficDriver>> drivers_;
  std::optional<TrafficRandom> random_;
  uint64_t nextOrder_ = 0;
  double clock_ = 0;
  ObjectRef player_;
  double playerSearchAt_ = 0;
  Vec3 playerLast_, playerVelocity_;
  bool playerSeen_ = false;
};

}  // namespace tolvan
