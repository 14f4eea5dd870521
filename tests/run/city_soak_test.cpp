// Ten simulated minutes of the city's free ride with the autopilot cruising among full
// traffic and pedestrians: the pool neither loses nor duplicates a car, nothing stays
// stuck, no body falls through the ground and the world does not grow. The car is kept
// whole (its bar refilled) so the run lasts: this watches the city, not the driving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "app/lib/game_setup.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "session/health_manager.h"
#include "session/mini_game_controller.h"
#include "traffic/custom_ai.h"
#include "traffic/pedestrian_census.h"
#include "traffic/ragdoll_switcher.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_census.h"

namespace {

using namespace tolvan;
namespace fs = std::filesystem;
constexpr float kFrame = 1 / 60.f;

TEST(CitySoak, TenMinutesAmongTrafficAndPedestrians) {
  fs::path dir = fs::temp_directory_path() / ("tolvan-city-soak-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string error;
  Game game = MakeGame(o, error);
  ASSERT_TRUE(game.world) << error;
  World& w = *game.world;
  w.log().SetSink([](const std::string&) {});
  w.prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
  auto active = [&w](const char* name) {
    Scene* s = w.scenes().GetActiveScene();
    return s && s->name == name;
  };
  auto runUntil = [&w](double seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) w.Frame(kFrame);
    return done();
  };
  ASSERT_TRUE(runUntil(15, [&] { return active("MainMenu"); }));
  w.prefs().SetInt("Mode", 0);  // the free ride
  w.scenes().LoadScene("City");
  ASSERT_TRUE(runUntil(30, [&] {
    return active("City") && MiniGameController::Instance && MiniGameController::Instance->state() == RunState::Driving;
  }));
  w.input().autopilot = true;

  const int pool = CountTraffic(w).active + CountTraffic(w).parked;
  ASSERT_GE(pool, 20);
  std::map<const CustomAI*, Vec3> lastPlace;  // where each walker stood 30 s ago
  int maxFallen = 0;
  size_t objectsAtTwoMinutes = 0;
  int maxActive = 0;
  for (int second = 1; second <= 600; ++second) {
    for (int f = 0; f < 60; ++f) w.Frame(kFrame);
    ASSERT_EQ(MiniGameController::Instance->state(), RunState::Driving) << "at " << second << " s";
    if (HealthManager::Instance) HealthManager::Instance->Refill();
    TrafficCensus t = CountTraffic(w);
    ASSERT_EQ(t.active + t.parked, pool) << "a car lost or doubled at " << second << " s";
    ASSERT_EQ(t.stuck, 0) << "a car stuck at " << second << " s";
    maxActive = std::max(maxActive, t.active);
    maxFallen = std::max(maxFallen, CountPedestrians(w).fallen);
    for (Rigidbody* b : w.FindObjectsOfType<Rigidbody>())
      if (b->isActiveAndEnabled())
        ASSERT_GT(b->transform().position().y, -2.0f) << b->object().path() << " fell through at " << second << " s";
    if (second % 30 == 0) {
      std::map<const CustomAI*, Vec3> now;
      for (CustomAI* ai : w.FindObjectsOfType<CustomAI>()) {
        const RagdollSwitcher* sw = ai->GetComponent<RagdollSwitcher>();
        if (!ai->isActiveAndEnabled() || (sw && sw->fallen())) continue;  // a fallen one lies still
        Vec3 p = ai->transform().position();
        if (auto it = lastPlace.find(ai); it != lastPlace.end())
          EXPECT_GT(Distance(it->second, p), 1.0f) << ai->object().path() << " stood still 30 s at " << second << " s";
        now[ai] = p;
      }
      lastPlace = std::move(now);
    }
    if (second == 120) objectsAtTwoMinutes = w.AllObjects().size();
  }
  EXPECT_GT(maxActive, 0) << "no traffic ever drove";
  EXPECT_GT(CountPedestrians(w).walking, 0);
  std::printf("most traffic out at once %d, most pedestrians down at once %d, objects %zu at 2 min, %zu at 10\n",
              maxActive, maxFallen, objectsAtTwoMinutes, w.AllObjects().size());
  // Fallen pedestrians leave a bounded number of ragdolls; nothing else is created.
  EXPECT_LE(w.AllObjects().size(), objectsAtTwoMinutes + 200);
  game = {};
  fs::remove_all(dir);
}

}  // namespace
