// The city's traffic pool in the real game: the free ride switches the stations on, the
// triggers take cars out and the recycler brings them back, and the long-lived pool
// survives leaving and coming back to the city without losing, doubling or leaking a car.
#include "content/maps/city_traffic.h"

#include <gtest/gtest.h>

#include "platform/runtime/object.h"
#include "tests/run/run_fixture.h"
#include "traffic/spawning_manager.h"
#include "traffic/stopper_pos_holder.h"

namespace tolvan {
namespace {

using testing::RealGame;

// Boots the real game, loads maps by name and follows the traffic cars through each visit. A car
// is out while the tag search finds it and parked while it is in the manager's Cars list, and the
// tests require the two to add up to kTrafficPoolSize. LoadMap sets Mode before loading, then runs
// until the scene is active and MiniGameController::Instance is set; it gives up after 10 seconds,
// so callers must assert its result.
bool LoadMap(RealGame& g, const char* scene) {
  World& w = g.world();
  w.prefs().SetInt("Mode", 0);
  w.scenes().LoadScene(scene);
  return g.Until(10, [&] { return g.Active(scene) && MiniGameController::Instance; });
}

// Relies on the tag search passing over inactive objects: parked cars carry the same tag but are
// switched off.
int ActiveTraffic(World& w) { return int(w.FindObjectsWithTag("Traffic").size()); }

std::vector<SpawningManager*> Managers(World& w) { return w.FindObjectsOfType<SpawningManager>(true); }

TEST(CityTraffic, TheFreeRideSpawnsAheadAndRecyclesWithoutLosingACar) {
  RealGame g("city-traffic");
  ASSERT_TRUE(LoadMap(g, "City"));
  World& w = g.world();
  Object* north = w.Find("City/Trafficspawner/StationNorth");
  ASSERT_NE(north, nullptr) << "the free ride switched the spawner on";
  EXPECT_TRUE(north->GetComponent<StopperPosHolder>()->CanSpawn);
  SpawningManager* m = SpawningManager::instance.in(w);
  ASSERT_NE(m, nullptr);

  w.input().autopilot = true;
  int most = 0;
  for (int s = 0; s < 60; ++s) {
    g.Seconds(1);
    const int out = ActiveTraffic(w);
    most = std::max(most, out);
    // Checked every second rather than once at the end. With 3 cars out, Cars must hold
    // kTrafficPoolSize - 3, so a car lost or put back twice shows up close to the moment it
    // happens.
    ASSERT_EQ(size_t(out) + m->Cars.size(), size_t(kTrafficPoolSize)) << "after " << s << " s";
    ASSERT_EQ(m->spawnedCount(), size_t(out));
  }
  EXPECT_GT(most, 2) << "the triggers on the boulevard brought cars out";
  // A car that had dropped through the road would be below this height.
  for (Object* car : w.FindObjectsWithTag("Traffic")) EXPECT_GT(car->transform().position().y, -1.0f);
}

TEST(CityTraffic, LeavingAndComingBackKeepsOnePoolAndNoCarOutsideTheCity) {
  RealGame g("city-again");
  World& w = g.world();
  ASSERT_TRUE(LoadMap(g, "City"));
  w.input().autopilot = true;
  g.Seconds(20);
  w.input().autopilot = false;
  // Some cars must be out when the map changes, or the check for their return would pass with
  // nothing to bring back.
  ASSERT_GT(ActiveTraffic(w), 0);

  ASSERT_TRUE(LoadMap(g, "DriftTrack"));
  EXPECT_EQ(ActiveTraffic(w), 0) << "the cars went back to the pool when the city unloaded";
  ASSERT_EQ(Managers(w).size(), 1u);
  SpawningManager* m = SpawningManager::instance.in(w);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Cars.size(), size_t(kTrafficPoolSize));
  g.Seconds(2);

  ASSERT_TRUE(LoadMap(g, "City"));
  // Gives the second city's manager some frames in which to go away before managers are counted.
  g.Seconds(0.5);
  EXPECT_EQ(Managers(w).size(), 1u) << "the second city's manager gave way to the first";
  // Compares addresses: it must be the very manager from the first visit, not an equal
  // replacement.
  EXPECT_EQ(SpawningManager::instance.in(w), m);
  w.input().autopilot = true;
  g.Seconds(20);
  EXPECT_GT(ActiveTraffic(w), 0) << "the first pool serves the second visit";
  EXPECT_EQ(size_t(ActiveTraffic(w)) + m->Cars.size(), size_t(kTrafficPoolSize));
}

TEST(CityTraffic, TheDriftTrackAloneHasNoPool) {
  RealGame g("track-alone");
  ASSERT_TRUE(LoadMap(g, "DriftTrack"));
  EXPECT_EQ(SpawningManager::instance.in(g.world()), nullptr);
  EXPECT_EQ(ActiveTraffic(g.world()), 0);
}

}  // namespace
}  // namespace tolvan
