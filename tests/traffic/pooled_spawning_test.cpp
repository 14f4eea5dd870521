// The free mode's traffic pool: which parked car a spawn takes, where it goes, and which
// returns the pool accepts; the stations that ask it for cars and the follower that keeps
// them level with the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/world.h"
#include "session/score_manager.h"
#include "traffic/spawn_holders_follower.h"
#include "traffic/spawning_manager.h"
#include "traffic/stopper_pos_holder.h"

namespace tolvan {
namespace {

// The tests drive SpawningManager directly through SpawnFromPool and ReturnMeToPool, then read the
// result from its Cars list, its spawnedCount and the car's parent, pose and active flag. A car is
// either parked, inactive and listed in Cars, or out, active and without a parent. Tests on
// PoolScene run no frames, so what they check has to take effect inside the call itself. The
// scene-change and follower tests build their own worlds and do step frames. Random picks are
// judged by tallies over many seeds.
constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A manager with a pool parked at (0, -50, 0) holding the named cars in that order.
struct PoolScene {
  // The log sink captures this scene's address, so a PoolScene has to stay where it was built and
  // not be copied or moved. The seed is set before the first spawn.
  explicit PoolScene(std::vector<std::string> names, uint64_t seed = 1) {
    w.log().SetSink([this](const std::string& line) { log.push_back(line); });
    manager = &w.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    manager->seed = seed;
    Object& pool = w.CreateObject("Pool", &manager->object());
    pool.transform().SetPosition({0, -50, 0});
    manager->Pool = pool;
    for (auto& n : names) {
      Object& car = w.CreateObject(n, &pool);
      car.SetActive(false);
      manager->Cars.push_back(car);
    }
    point = &w.CreateObject("Point");
    point->transform().SetPosition({3, 0, 120});
  }
  // Names in list order, so a comparison checks the order as well as the membership. Each listed
  // reference is dereferenced, so every car in Cars must still exist.
  std::vector<std::string> Parked() const {
    std::vector<std::string> out;
    for (auto& c : manager->Cars) out.push_back(c->name);
    return out;
  }
  World w;
  std::vector<std::string> log;
  SpawningManager* manager = nullptr;
  Object* point = nullptr;
};

TEST(PooledSpawning, SpawnPicksEveryParkedCarAndKeepsTheRestInOrder) {
  std::map<std::string, int> picks;
  const int seeds = 600;
  for (int seed = 1; seed <= seeds; ++seed) {
    // A fresh scene for each seed makes every pick a first draw from three parked cars.
    PoolScene s({"A", "B", "C"}, seed);
    Object* car = s.manager->SpawnFromPool(s.point);
    ASSERT_NE(car, nullptr);
    ++picks[car->name];
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(car->parent(), nullptr);
    ExpectNear(car->transform().position(), {3, 0, 120});
    // The expected list keeps the authored order: with A taken it is B, C. Filling the gap with
    // the last car would leave C, B and fail.
    std::vector<std::string> rest;
    for (const char* n : {"A", "B", "C"})
      if (car->name != n) rest.push_back(n);
    EXPECT_EQ(s.Parked(), rest) << "seed " << seed;
  }
  // The last parked car is as likely as the others.
  for (const char* n : {"A", "B", "C"}) {
    // An even choice gives about 200 of 600 to each car, and the bounds admit 141 to 259. A draw
    // that could not reach the last car would leave C at 0.
    EXPECT_GT(picks[n], seeds / 3 - 60) << n;
    EXPECT_LT(picks[n], seeds / 3 + 60) << n;
  }
}

TEST(PooledSpawning, ReturnParksAtThePoolAppendsAndCanBePickedAgain) {
  int pickedReturned = 0;
  const int seeds = 300;
  for (int seed = 1; seed <= seeds; ++seed) {
    PoolScene s({"A", "B", "C"}, seed);
    Object* car = s.manager->SpawnFromPool(s.point);
    ASSERT_TRUE(s.manager->ReturnMeToPool(car));
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(car->parent(), s.manager->Pool.get());
    ExpectNear(car->transform().position(), {0, -50, 0});
    ASSERT_EQ(s.manager->Cars.size(), 3u);
    // With B taken and returned, the list reads A, C, B: the car goes to the back, not to its old
    // place.
    EXPECT_EQ(s.manager->Cars.back().get(), car);
    std::string returned = car->name;
    if (s.manager->SpawnFromPool(s.point)->name == returned) ++pickedReturned;
  }
  // The returned car is one of three again, so about 100 of the 300 second draws should take it;
  // 51 to 149 pass.
  EXPECT_GT(pickedReturned, seeds / 3 - 50);
  EXPECT_LT(pickedReturned, seeds / 3 + 50);
}

TEST(PooledSpawning, OneCarPoolThenEmptyPoolDoNothingUntilAReturn) {
  PoolScene s({"Only"});
  Object* car = s.manager->SpawnFromPool(s.point);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name, "Only");
  EXPECT_EQ(s.manager->SpawnFromPool(s.point), nullptr);
  EXPECT_TRUE(s.manager->Cars.empty());
  // The refused spawn leaves the count at the one car that is really out.
  EXPECT_EQ(s.manager->spawnedCount(), 1u);
  ASSERT_TRUE(s.manager->ReturnMeToPool(car));
  EXPECT_EQ(s.manager->SpawnFromPool(s.point), car);

  PoolScene none({});
  EXPECT_EQ(none.manager->SpawnFromPool(none.point), nullptr);
  EXPECT_EQ(none.manager->SpawnFromPool(nullptr), nullptr);
}

TEST(PooledSpawning, ReturnAcceptsOnlyCarsOutOfThisPoolAndEachOnce) {
  PoolScene s({"A", "B", "C"});
  Object* car = s.manager->SpawnFromPool(s.point);
  // Keeping a second car out means the refusals below can't come merely from the pool having
  // nothing out.
  Object* stillOut = s.manager->SpawnFromPool(s.point);
  ASSERT_TRUE(s.manager->ReturnMeToPool(car));
  // While another car is out: a second return of the same car, a parked car, a stranger
  // and nothing are all refused.
  Object& stranger = s.w.CreateObject("Lamp");
  // Two spawns left one car and the return was appended behind it, so the front car is the one
  // that never went out.
  Object* parked = s.manager->Cars.front().get();
  EXPECT_FALSE(s.manager->ReturnMeToPool(car));
  EXPECT_FALSE(s.manager->ReturnMeToPool(parked));
  EXPECT_FALSE(s.manager->ReturnMeToPool(&stranger));
  EXPECT_FALSE(s.manager->ReturnMeToPool(nullptr));
  EXPECT_EQ(s.Parked().size(), 2u);
  EXPECT_TRUE(stranger.activeSelf());
  EXPECT_EQ(stranger.parent(), nullptr);
  // One accepted return and four refused ones: every call logs its line, whatever the outcome.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "ReturnMeToPool"), 5);
  EXPECT_TRUE(s.manager->ReturnMeToPool(stillOut));
  EXPECT_EQ(s.Parked().size(), 3u);
  // A car another pool spawned is not this pool's either.
  PoolScene other({"X"});
  EXPECT_FALSE(s.manager->ReturnMeToPool(other.manager->SpawnFromPool(other.point)));
}

TEST(PooledSpawning, SpawnTakesTheWorldRotationOfAPointUnderATurnedStation) {
  PoolScene s({"A"});
  Object& station = s.w.CreateObject("Station");
  station.transform().SetPositionAndRotation({0, 0, 200}, Quat::Euler(0, 90, 0));
  Object& p = s.w.CreateObject("RPoint", &station);
  p.transform().localPosition = {0, 0, 10};
  p.transform().localRotation = Quat::Euler(0, 30, 0);
  Object* car = s.manager->SpawnFromPool(&p);
  ASSERT_NE(car, nullptr);
  // The station's 90 degree yaw turns the point's local (0, 0, 10) into (10, 0, 0), which is added
  // to the station's (0, 0, 200).
  ExpectNear(car->transform().position(), {10, 0, 200});
  // Facing 120 degrees of yaw, the station's turn and the point's own together.
  ExpectNear(car->transform().forward(), Quat::Euler(0, 120, 0).Forward());
}

TEST(PooledSpawning, CarsOfAnUnloadedSceneLeaveThePool) {
  World w;
  w.log().SetSink([](const std::string&) {});
  w.scenes().Register("Town", [](World& w, Scene&) {
    auto& m = w.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    Object& pool = w.CreateObject("TownPool");  // authored in the scene, not under the manager
    m.Pool = pool;
    for (const char* n : {"A", "B", "C"}) {
      Object& car = w.CreateObject(n, &pool);
      car.SetActive(false);
      m.Cars.push_back(car);
    }
  });
  w.scenes().Register("Garage", [](World& w, Scene&) { w.CreateObject("Point"); });
  w.scenes().LoadScene("Town");
  w.Frame(kDt);
  SpawningManager* m = SpawningManager::instance.in(w);
  ASSERT_NE(m, nullptr);
  Object& point = w.CreateObject("Point");
  // One car out and two parked before the change, so both the parked list and the spawned count
  // have something to lose.
  ASSERT_NE(m->SpawnFromPool(&point), nullptr);

  w.scenes().LoadScene("Garage");
  w.Frame(kDt);
  w.Frame(kDt);
  // The manager outlives the scene while its pool and cars do not, so it must drop references to
  // destroyed cars instead of handing them out.
  ASSERT_EQ(SpawningManager::instance.in(w), m);
  EXPECT_EQ(m->SpawnFromPool(w.Find("Point")), nullptr);
  EXPECT_TRUE(m->Cars.empty());
  EXPECT_EQ(m->spawnedCount(), 0u);
}

TEST(PooledSpawning, StationSpawnsOnlyWhenSwitchedOnAtAnyOfItsPoints) {
  PoolScene s({"A", "B", "C", "D", "E", "F"});
  auto& station = s.w.CreateObject("Station").AddComponent<StopperPosHolder>();
  Object& r1 = s.w.CreateObject("R1");
  Object& r2 = s.w.CreateObject("R2");
  r1.transform().SetPosition({2, 0, 10});
  r2.transform().SetPosition({-2, 0, 10});
  station.RDirection = {r1, r2};
  station.InitRSpawn();
  EXPECT_EQ(s.manager->Cars.size(), 6u);  // off as authored

  station.CanSpawn = true;
  station.InitOSpawn();  // no points that way
  EXPECT_EQ(s.manager->Cars.size(), 6u);
  std::map<float, int> atX;
  for (int i = 0; i < 6; ++i) {
    station.InitRSpawn();
    ASSERT_EQ(s.manager->spawnedCount(), size_t(i + 1));
  }
  // Spawned cars are picked out as parentless objects with one-letter names; the points, station
  // and pool have longer names. The float keys match only because 2 and -2 are exact and reach the
  // car unchanged.
  for (auto* o : s.w.AllObjects())
    if (o->parent() == nullptr && o->name.size() == 1) ++atX[o->transform().position().x];
  EXPECT_EQ(atX[2] + atX[-2], 6);
  // Six even draws would all land on one point about 1 time in 32, so a change to the random
  // sequence could fail this without the choice being wrong.
  EXPECT_GT(atX[2], 0);
  EXPECT_GT(atX[-2], 0);
}

TEST(PooledSpawning, FollowerKeepsItsStationsLevelWithThePlayerOnTheAxis) {
  World w;
  w.log().SetSink([](const std::string&) {});
  Object& car = w.CreateObject("Car");
  car.transform().SetPosition({7, 1.5f, 40});
  auto& score = w.CreateObject("ScoreManager").AddComponent<ScoreManager>();
  Object& holder = w.CreateObject("SpawnHolders");
  // Starting off the axis shows that x and y are set to 0 rather than left alone.
  holder.transform().SetPosition({4, 4, 4});
  auto& follower = holder.AddComponent<SpawnHoldersFollower>();
  Object& station = w.CreateObject("Station", &holder);
  station.transform().localPosition = {0, 0, 60};

  w.Frame(kDt);  // no car known yet: stays
  ExpectNear(holder.transform().position(), {4, 4, 4});
  score.PlayerCar = car;
  w.Frame(kDt);
  // Only z is taken from the car at (7, 1.5, 40). The station, 60 ahead of its holder, therefore
  // ends at z = 100.
  ExpectNear(follower.assignedPos, {0, 0, 40});
  ExpectNear(holder.transform().position(), {0, 0, 40});
  ExpectNear(station.transform().position(), {0, 0, 100});
}

}  // namespace
}  // namespace tolvan
