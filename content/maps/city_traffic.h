#pragma once
// The city's traffic pool and what moves cars in and out of it.
//
// The pool (a long-lived SpawningManager with twenty parked cars) and two spawn stations
// riding with the player along the boulevard, one ahead in each direction of travel.
// Stations are switched on by the free ride itself: the stations' holder is the level
// manager's traffic spawner, which the free mode activates, and `StationSwitch` on it
// turns `CanSpawn` on while it is active and off when it is not. So a city loaded for
// anything else (or a scene with no free ride) never spawns.
//
// Cars leave the pool when the player crosses a `SpawnTrigger` on the boulevard (the
// station ahead puts one car in each direction, if its lanes are clear there), and go back
// when they drive into a `DespawnTrigger` at the boulevard's ends or fall far behind the
// player (`TrafficRecycler`). When the city unloads, the recycler parks every car still
// out, so none outlives the city beside the long-lived pool.
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

inline constexpr int kTrafficLooks = 4;  // sedan, van, taxi, pickup
inline constexpr int kTrafficPoolSize = 20;

// One pool car of the given look (any int: the kind is look % 4, the paint varies with
// the rest), under `parent`: a box body on a Rigidbody, tag "Traffic", origin on the ground.
Object& BuildTrafficCar(World& world, Object& parent, int look);

// The manager with its parked cars, the stations under their follower (returned: the level
// manager's traffic spawner, inactive), the spawn and despawn triggers and the recycler.
Object& BuildCityTraffic(World& world, Object& mapRoot);

class StationSwitch : public Component {
 public:
  std::vector<ObjectRef> stations;  // objects with a StopperPosHolder
  void OnEnable() override { Switch(true); }
  void OnDisable() override { Switch(false); }

 private:
  void Switch(bool on);
};

class SpawnTrigger : public Component {
 public:
  std::vector<ObjectRef> stations;
  // A station whose points lie beyond this |z| (off the boulevard's ends) is not asked.
  float roadEnd = 285.0f;
  // A car already this close to one of a direction's points keeps that direction quiet.
  float clearRadius = 8.0f;
  void OnTriggerEnter(Object& other) override;
};

class DespawnTrigger : public Component {
 public:
  void OnTriggerEnter(Object& other) override;
};

class TrafficRecycler : public Component {
 public:
  float behind = 130.0f;   // metres behind the player's heading
  float farAway = 260.0f;  // metres in any direction
  float interval = 0.5f;   // seconds between checks
  void Update() override;
  void OnDestroy() override;  // parks every car still out

 private:
  float nextCheck_ = 0;
};

}  // namespace tolvan
