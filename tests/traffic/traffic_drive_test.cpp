// Traffic that drives itself: the car-following law in a platoon, giving way at a
// junction, turns drawn from the seed, re-attaching after a move, and what happens to a
// car knocked off its lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/traffic/cross_roads.h"
#include "traffic/detector.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_driver.h"
#include "traffic/traffic_lanes.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kCarLength = 4.6f;
enum Arm { kNorth, kEast, kSouth, kWest };
const Vec3 kArm[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
Vec3 RightOf(Vec3 a) { return {a.z, 0, -a.x}; }

// Moves its object along +z each physics step, easing its speed towards `target`.
class Mover : public Component {
 public:
  float speed = 0, target = 0, rate = 3;
  void FixedUpdate() override {
    float dt = world().time().fixedDeltaTime;
    speed = target > speed ? std::min(target, speed + rate * dt) : std::max(target, speed - rate * dt);
    transform().SetPosition(transform().position() + Vec3{0, 0, speed * dt});
  }
};

// Flat ground, the traffic system on a lane graph, and cars built as the pool's are: a
// box body tagged "Traffic" with a driver on it.
struct DriveScene {
  explicit DriveScene(std::shared_ptr<const LaneGraph> g, uint64_t seed = 1) {
    w.log().SetSink([this](const std::string& line) { log.push_back(line); });
    Object& ground = w.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {800, 1, 8000};
    lanes = &w.CreateObject("TrafficSystem").AddComponent<TrafficLanes>();
    lanes->graph = std::move(g);
    lanes->seed = seed;
    watch = &w.CreateObject("Watch").AddComponent<TrafficWatch>();
  }
  float SecondsStill(const TrafficDriver& car) const { return watch->SecondsStill(car.object()); }
  Object& Body(const std::string& name, Vec3 at, Vec3 facing, Object* parent = nullptr) {
    Object& c = w.CreateObject(name, parent);
    c.transform().SetPositionAndRotation({at.x, 0.7f, at.z}, Quat::LookRotation(facing));
    c.AddComponent<BoxCollider>().size = {1.8f, 1.4f, kCarLength};
    c.AddComponent<Rigidbody>().mass = 1200;
    return c;
  }
  TrafficDriver& Car(const std::string& name, Vec3 at, Vec3 facing) {
    Object& c = Body(name, at, facing);
    c.tag = "Traffic";
    return c.AddComponent<TrafficDriver>();
  }
  void Seconds(float s, const std::function<void()>& eachFrame = {}) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) {
      w.Frame(kDt);
      if (eachFrame) eachFrame();
    }
  }
  World w;
  PhysicsWorld& physics = InstallPhysics(w);
  std::vector<std::string> log;
  TrafficLanes* lanes = nullptr;
  TrafficWatch* watch = nullptr;
};

std::shared_ptr<const CrossRoads> Cross() { return std::make_shared<const CrossRoads>(BuildCrossRoads()); }
std::shared_ptr<const LaneGraph> GraphOf(const std::shared_ptr<const CrossRoads>& c) { return {c, &c->graph}; }
// A point `d` metres before the stop line of the arm's lane into the crossing.
Vec3 BeforeLine(int arm, float d) {
  return kArm[arm] * (CrossRoads::kInner + d) - RightOf(kArm[arm]) * CrossRoads::kLaneOffset;
}

TEST(TrafficDrive, PlatoonBrakingFrom50KmHKeepsItsGapsAndSettlesAtTheHeadway) {
  auto road = std::make_shared<LaneGraph>();
  road->AddLane({{{0, 0, 0}, {0, 0, 3000}}, 16.7f});  // 60 km/h: the cars can close on 50
  DriveScene s(road);
  Object& player = s.Body("Player", {0, 0, 200}, {0, 0, 1});
  player.tag = "Player";
  player.GetComponent<Rigidbody>()->isKinematic = true;
  Mover& lead = player.AddComponent<Mover>();
  lead.target = 13.9f;  // pulls away as the cars do, at 1 m/s²
  lead.rate = 1;
  std::vector<TrafficDriver*> cars;
  for (int i = 0; i < 5; ++i) cars.push_back(&s.Car("Car" + std::to_string(i), {0, 0, 170.0f - 25 * i}, {0, 0, 1}));

  auto gaps = [&] {
    std::vector<float> out;
    float ahead = player.transform().position().z;
    for (TrafficDriver* c : cars) {
      float z = c->transform().position().z;
      out.push_back(ahead - z - kCarLength);
      ahead = z;
    }
    return out;
  };
  float closest = INFINITY;
  auto watch = [&] {
    for (float g : gaps()) closest = std::min(closest, g);
    for (TrafficDriver* c : cars) ASSERT_EQ(c->state(), TrafficDriver::State::Driving) << c->name();
  };
  // What the law settles at behind a leader holding speed v: s0 + vT, widened as v nears v0.
  const IdmParams p;
  auto settled = [&](float v) { return (p.minimumGap + v * p.timeHeadway) / std::sqrt(1 - std::pow(v / 16.7f, 4.0f)); };

  s.Seconds(60, watch);  // caught up at 50 km/h
  for (float g : gaps()) EXPECT_NEAR(g, settled(13.9f), 3.0f);
  lead.target = 5;  // brakes at 3 m/s², twice the comfortable rate
  lead.rate = 3;
  s.Seconds(60, watch);
  for (float g : gaps()) EXPECT_NEAR(g, settled(5), 0.3f);
  for (TrafficDriver* c : cars) EXPECT_NEAR(c->speed(), 5, 0.2f);
  lead.target = 0;
  s.Seconds(40, watch);
  for (float g : gaps()) EXPECT_NEAR(g, p.minimumGap, 0.2f);
  for (TrafficDriver* c : cars) EXPECT_LT(c->GetComponent<Rigidbody>()->velocity().Length(), 0.1f);
  EXPECT_GT(closest, p.minimumGap - 0.2f);  // never closer than standing cars, bumper to bumper
}

TEST(TrafficDrive, CarsGiveWayAtTheJunctionCrossingWaysOneAtATimeAndAllGetThrough) {
  for (int n : {2, 4}) {
    int waitedWhileOneWasInside = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      auto cross = Cross();
      DriveScene s(GraphOf(cross), seed);
      std::vector<TrafficDriver*> cars;
      // Same distance from the line, so they come into the queue together.
      for (int k = 0; k < n; ++k) cars.push_back(&s.Car("Car" + std::to_string(k), BeforeLine(k, 25), -kArm[k]));
      std::set<LaneId> outs(cross->out.begin(), cross->out.end());
      std::set<TrafficDriver*> through;
      float closest = INFINITY;
      s.Seconds(60, [&] {
        int inside = 0, standing = 0;
        for (TrafficDriver* c : cars) {
          bool in = c->passingJunction() == CrossRoads::kJunction;
          inside += in;
          standing += c->waitingJunction() == CrossRoads::kJunction && c->speed() < 1;
          if (outs.count(c->lane())) through.insert(c);
          EXPECT_EQ(c->state(), TrafficDriver::State::Driving) << c->name();
          for (TrafficDriver* o : cars) {
            if (o == c) continue;
            closest = std::min(closest, Distance(c->transform().position(), o->transform().position()));
            // Cars from one lane follow each other in, whichever way each turns.
            if (in && o->passingJunction() == CrossRoads::kJunction && o->passingFrom() != c->passingFrom()) {
              EXPECT_FALSE(cross->graph.WaysCross(c->passingFrom(), c->passingTo(), o->passingFrom(), o->passingTo(),
                                                  s.lanes->wayClearance, s.lanes->clearDistance))
                  << c->name() << " and " << o->name() << " inside together, seed " << seed;
            }
          }
        }
        if (inside > 0 && standing > 0) ++waitedWhileOneWasInside;
      });
      EXPECT_GT(closest, 3.0f) << n << " cars, seed " << seed;  // two lanes' width apart at the least
      EXPECT_EQ(through.size(), cars.size()) << n << " cars, seed " << seed;
    }
    EXPECT_GT(waitedWhileOneWasInside, 0) << n << " cars";
  }
}

TEST(TrafficDrive, ACarHeldBackBeforeTheLineDoesNotHoldUpTheJunction) {
  int crossed = 0;
  // Over several seeds, so that some draw ways through the junction that cross.
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    auto cross = Cross();
    DriveScene s(GraphOf(cross), seed);
    // First in the queue, but the player stands between it and its line.
    TrafficDriver& held = s.Car("Held", BeforeLine(kNorth, 15), -kArm[kNorth]);
    Object& player = s.Body("Player", BeforeLine(kNorth, 6), -kArm[kNorth]);
    player.tag = "Player";
    player.GetComponent<Rigidbody>()->isKinematic = true;
    TrafficDriver& other = s.Car("Other", BeforeLine(kEast, 25), -kArm[kEast]);
    crossed += cross->graph.WaysCross(held.lane(), held.nextLane(), other.lane(), other.nextLane(),
                                      s.lanes->wayClearance, s.lanes->clearDistance);
    std::set<LaneId> outs(cross->out.begin(), cross->out.end());
    bool through = false;
    s.Seconds(20, [&] { through = through || outs.count(other.lane()); });
    EXPECT_TRUE(through) << "kept waiting for a car that cannot come, seed " << seed;
    EXPECT_EQ(held.lane(), cross->in[kNorth]);
    EXPECT_GT(held.transform().position().z, player.transform().position().z + kCarLength);
    EXPECT_EQ(held.state(), TrafficDriver::State::Driving);
  }
  EXPECT_GT(crossed, 0);
}

TEST(TrafficDrive, TurnsRepeatWithTheSeedAndVaryAcrossSeeds) {
  auto cross = Cross();
  // Each car's lanes in the order it drove them, over two minutes round the loops.
  auto drive = [&](uint64_t seed) {
    DriveScene s(GraphOf(cross), seed);
    std::vector<TrafficDriver*> cars;
    for (int k = 0; k < 4; ++k) cars.push_back(&s.Car("Car" + std::to_string(k), BeforeLine(k, 60), -kArm[k]));
    std::vector<std::vector<LaneId>> taken(cars.size());
    s.Seconds(120, [&] {
      for (size_t i = 0; i < cars.size(); ++i)
        if (taken[i].empty() || taken[i].back() != cars[i]->lane()) taken[i].push_back(cars[i]->lane());
    });
    for (TrafficDriver* c : cars) {
      EXPECT_EQ(c->state(), TrafficDriver::State::Driving) << c->name() << ", seed " << seed;
      EXPECT_LT(s.SecondsStill(*c), 30) << c->name() << ", seed " << seed;
    }
    for (auto& t : taken) EXPECT_GE(t.size(), 7u) << "seed " << seed;  // past the junction twice
    return taken;
  };
  auto first = drive(7);
  EXPECT_EQ(drive(7), first);
  std::set<std::vector<std::vector<LaneId>>> seen{first};
  for (uint64_t seed = 1; seed <= 4; ++seed) seen.insert(drive(seed));
  EXPECT_GE(seen.size(), 4u);
}

TEST(TrafficDrive, ReattachesToTheNearestLaneAfterAMoveAndWaitsDetachedFarFromOne) {
  auto cross = Cross();
  DriveScene s(GraphOf(cross));
  TrafficDriver& car = s.Car("Car", BeforeLine(kSouth, 40), kArm[kNorth]);
  ASSERT_EQ(car.lane(), cross->in[kSouth]);
  s.Seconds(2);
  Transform& t = car.transform();
  t.SetPositionAndRotation({1.5f, 0.7f, 60}, Quat::LookRotation({0, 0, 1}));
  car.Reattach();
  EXPECT_EQ(car.lane(), cross->out[kNorth]);
  EXPECT_NEAR(car.laneDistance(), 52, 1e-3f);
  EXPECT_EQ(car.speed(), 0);
  s.Seconds(4);
  EXPECT_GT(t.position().z, 62);
  EXPECT_NEAR(t.position().x, CrossRoads::kLaneOffset, 0.3f);

  // Far from every lane it waits; put back on a road it drives again.
  t.SetPositionAndRotation({50, 0.7f, 50}, Quat::Identity());
  car.Reattach();
  EXPECT_EQ(car.state(), TrafficDriver::State::Detached);
  s.Seconds(2);
  EXPECT_EQ(car.state(), TrafficDriver::State::Detached);
  EXPECT_LT(Distance(t.position(), {50, 0.7f, 50}), 0.1f);
  t.SetPositionAndRotation({50, 0.7f, -CrossRoads::kLaneOffset}, Quat::LookRotation({1, 0, 0}));
  s.Seconds(1.5f);
  EXPECT_EQ(car.state(), TrafficDriver::State::Driving);
  EXPECT_EQ(car.lane(), cross->out[kEast]);

  // The zone's move re-attaches it to the lane at the point it goes to, at rest.
  Object& player = s.w.CreateObject("Player");
  player.tag = "Player";
  player.transform().SetPosition({-100, 0, -100});
  Object& point = s.w.CreateObject("Point");
  point.transform().SetPositionAndRotation({-50, 0.7f, CrossRoads::kLaneOffset}, Quat::LookRotation({-1, 0, 0}));
  Detector& zone = s.w.CreateObject("Zone").AddComponent<Detector>();
  zone.Spawners.push_back(point);
  s.Seconds(1);
  zone.OnTriggerEnter(player);
  EXPECT_EQ(car.lane(), cross->out[kWest]);
  EXPECT_EQ(car.speed(), 0);
  s.Seconds(3);
  EXPECT_LT(t.position().x, -51);
}

TEST(TrafficDrive, DrivesOnlyWhileTheTrafficSystemIsOn) {
  auto cross = Cross();
  DriveScene s(GraphOf(cross));
  TrafficDriver& car = s.Car("Car", BeforeLine(kEast, 80), -kArm[kEast]);
  s.Seconds(3);
  s.lanes->object().SetActive(false);
  s.Seconds(3);  // slides to a stop, then stands
  Vec3 stood = car.transform().position();
  s.Seconds(3);
  EXPECT_LT(Distance(car.transform().position(), stood), 0.05f);
  EXPECT_GT(s.SecondsStill(car), 2.5f);
  s.lanes->object().SetActive(true);
  s.Seconds(3);
  EXPECT_GT(Distance(car.transform().position(), stood), 2);
  EXPECT_LT(s.SecondsStill(car), 2);
}

TEST(TrafficDrive, ShovedByThePlayerItStopsWaitsAndRejoinsItsLane) {
  auto cross = Cross();
  DriveScene s(GraphOf(cross));
  TrafficDriver& car = s.Car("Car", {CrossRoads::kLaneOffset, 0, 20}, {0, 0, 1});
  s.Seconds(5);
  ASSERT_GT(car.speed(), 3);
  // The player's car comes in from the side.
  Vec3 at = car.transform().position();
  Object& player = s.Body("Player", {at.x - 4, 0, at.z + car.speed() * 0.2f}, {0, 0, 1});
  player.tag = "Player";
  player.GetComponent<Rigidbody>()->mass = 1500;
  player.GetComponent<Rigidbody>()->SetVelocity({9, 0, 0});
  double hitAt = -1, rejoinedAt = -1;
  s.Seconds(12, [&] {
    double now = s.w.time().time;
    if (hitAt < 0 && car.state() == TrafficDriver::State::Shoved) hitAt = now;
    if (hitAt >= 0 && rejoinedAt < 0 && car.state() == TrafficDriver::State::Driving) rejoinedAt = now;
  });
  ASSERT_GE(hitAt, 0) << "never knocked off its lane";
  EXPECT_LT(hitAt, 5.6);
  ASSERT_GE(rejoinedAt, 0) << "never rejoined";
  EXPECT_GE(rejoinedAt - hitAt, car.waitSeconds);
  s.Seconds(15);
  EXPECT_EQ(car.state(), TrafficDriver::State::Driving);
  auto on = cross->graph.Nearest(car.transform().position(), 1, Vec3{0, 0, 1});
  EXPECT_TRUE(on) << "off the road at " << car.transform().position().x << ", " << car.transform().position().z;
  EXPECT_LT(s.SecondsStill(car), 2);
}

TEST(TrafficDrive, StopsBehindAKnockedCarInItsWayThatHasNoPoolToGoTo) {
  auto cross = Cross();
  DriveScene s(GraphOf(cross));
  TrafficDriver& wreck = s.Car("Wreck", {CrossRoads::kLaneOffset, 0, 70}, {0, 0, 1});
  wreck.transform().SetRotation(Quat::Euler(0, 0, 180));
  TrafficDriver& car = s.Car("Car", {CrossRoads::kLaneOffset, 0, 20}, {0, 0, 1});
  s.Seconds(25);
  EXPECT_EQ(wreck.state(), TrafficDriver::State::Shoved);
  EXPECT_TRUE(wreck.object().activeSelf());  // built outside a pool: it stays, and says so once
  EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(),
                          [](const std::string& l) { return l.find("cannot go back to a pool") != std::string::npos; }),
            1);
  EXPECT_EQ(car.state(), TrafficDriver::State::Driving);
  EXPECT_LT(car.speed(), 0.1f);
  float gap = wreck.transform().position().z - car.transform().position().z - kCarLength;
  EXPECT_GT(gap, 1);
  EXPECT_LT(gap, 4);
}

TEST(TrafficDrive, ACarOnItsRoofOffTheRoadOrHeldFromItsLaneGoesBackToThePool) {
  struct Case {
    const char* what;
    Vec3 at;
    Quat rotation;
    float within;  // seconds
    bool blocked;  // the player stands on its lane just ahead of it, for good
  };
  const Case cases[] = {
      {"on its roof", {CrossRoads::kLaneOffset, 0.7f, 60}, Quat::Euler(0, 0, 180), 4.5f, false},
      {"off the road", {40, 0.7f, 40}, Quat::Identity(), 11.5f, false},
      // Knocked 3 m aside with the player on its lane: each rejoin finds the lane and cannot reach it.
      {"held from its lane", {CrossRoads::kLaneOffset + 3, 0.7f, 60}, Quat::Identity(), 28.5f, true},
  };
  for (const Case& k : cases) {
    auto cross = Cross();
    DriveScene s(GraphOf(cross));
    auto& manager = s.w.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    Object& pool = s.w.CreateObject("Pool", &manager.object());
    pool.transform().SetPosition({0, -50, 0});
    manager.Pool = pool;
    Object& body = s.Body("Car", {0, -50, 0}, {0, 0, 1}, &pool);
    body.tag = "Traffic";
    body.SetActive(false);
    TrafficDriver& car = body.AddComponent<TrafficDriver>();
    manager.Cars.push_back(body);
    Object& point = s.w.CreateObject("Point");
    point.transform().SetPosition({CrossRoads::kLaneOffset, 0.7f, 30});
    ASSERT_EQ(manager.SpawnFromPool(&point), &body);
    EXPECT_EQ(car.state(), TrafficDriver::State::Driving) << k.what;
    s.Seconds(2);
    if (k.blocked) {
      Object& player = s.Body("Player", {CrossRoads::kLaneOffset, 0, k.at.z + 3}, {0, 0, 1});
      player.tag = "Player";
      player.GetComponent<Rigidbody>()->isKinematic = true;
    }
    body.transform().SetPositionAndRotation(k.at, k.rotation);
    s.Seconds(2);
    EXPECT_TRUE(body.activeSelf()) << k.what << ": waits first";
    EXPECT_EQ(car.state(), TrafficDriver::State::Shoved) << k.what;
    s.Seconds(k.within - 2);
    EXPECT_FALSE(body.activeSelf()) << k.what;
    EXPECT_EQ(manager.Cars.size(), 1u) << k.what;
    EXPECT_EQ(manager.spawnedCount(), 0u) << k.what;
    EXPECT_EQ(s.lanes->driverCount(), 0u) << k.what;
  }
}

}  // namespace
}  // namespace tolvan
