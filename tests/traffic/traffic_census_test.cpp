// The traffic census: cars out, cars parked, and cars out that have stood still 30 s.
#include "traffic/traffic_census.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "traffic/spawning_manager.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A pool of four parked cars and a spawn point.
struct CensusScene {
  CensusScene() {
    w.log().SetSink([](const std::string&) {});
    manager = &w.CreateObject("SpawningManager").AddComponent<SpawningManager>();
    Object& pool = w.CreateObject("Pool", &manager->object());
    pool.transform().SetPosition({0, -50, 0});
    manager->Pool = pool;
    for (const char* n : {"A", "B", "C", "D"}) {
      Object& car = w.CreateObject(n, &pool);
      car.SetActive(false);
      manager->Cars.push_back(car);
    }
    point = &w.CreateObject("Point");
    point->transform().SetPosition({0, 0, 100});
  }
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) w.Frame(kDt);
  }
  World w;
  SpawningManager* manager;
  Object* point;
};

// "active/parked/stuck", so a failure shows all three.
std::string Census(World& w) {
  TrafficCensus c = CountTraffic(w);
  return std::to_string(c.active) + "/" + std::to_string(c.parked) + "/" + std::to_string(c.stuck);
}

TEST(TrafficCensus, ACarHeldStillPast30sIsStuckAndOneThatMovedIsNot) {
  CensusScene s;
  s.w.Frame(kDt);
  EXPECT_EQ(Census(s.w), "0/4/0");
  Object* still = s.manager->SpawnFromPool(s.point);
  Object* moving = s.manager->SpawnFromPool(s.point);
  ASSERT_TRUE(still && moving);
  EXPECT_EQ(Census(s.w), "2/2/0");

  // The moving car creeps 5 cm a frame part of the time, so it passes 1 m now and then.
  for (int i = 0; i < 31 * 60; ++i) {
    if (i % 600 < 60) moving->transform().SetPosition(moving->transform().position() + Vec3{0, 0, 0.05f});
    // Jostled in place, never a metre from where it stopped.
    still->transform().SetPosition({0.4f * float(i % 2), 0, 100});
    s.w.Frame(kDt);
  }
  EXPECT_EQ(Census(s.w), "2/2/1");

  // Parked and out again, it starts a fresh watch; a car switched off is not out.
  ASSERT_TRUE(s.manager->ReturnMeToPool(still));
  EXPECT_EQ(Census(s.w), "1/3/0");
  s.Seconds(29);
  moving->SetActive(false);
  EXPECT_EQ(Census(s.w), "0/3/0");
}

TEST(TrafficCensus, ACarStuckAtTheSpotItWasMovedToCountsFromTheMove) {
  CensusScene s;
  Object* car = s.manager->SpawnFromPool(s.point);
  s.Seconds(20);
  car->transform().SetPosition({0, 0, 300});  // a zone takes it ahead
  s.Seconds(20);
  EXPECT_EQ(Census(s.w), "1/3/0");
  s.Seconds(11);
  EXPECT_EQ(Census(s.w), "1/3/1");
}

TEST(TrafficCensus, ZerosWithoutAPool) {
  World w;
  EXPECT_EQ(Census(w), "0/0/0");
}

}  // namespace
}  // namespace tolvan
