// Ten simulated minutes of the city's free ride with the autopilot cruising among full
// traffic and pedestrians: the pool neither loses nor duplicates a car, nothing stays
// stuck, no body falls through the ground and the world does not grow. The car is kept
// whole (its bar refilled) so the run lasts: this watches the city, not the driving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/lib/game_setup.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/autopilot.h"
#include "session/health_manager.h"
#include "session/mini_game_controller.h"
#include "traffic/custom_ai.h"
#include "traffic/pedestrian_census.h"
#include "traffic/ragdoll_switcher.h"
#include "traffic/spawning_manager.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_driver.h"
#include "traffic/traffic_lanes.h"

namespace {

using namespace tolvan;
namespace fs = std::filesystem;
constexpr float kFrame = 1 / 60.f;

// What a walker was doing, for the failure message.
std::string Walker(const CustomAI& ai) {
  const NavMeshAgent* a = ai.agent.get();
  if (!a) return " with no agent";
  const Vec3 d = a->destination();
  char line[200];
  std::snprintf(line, sizeof line,
                " going %+.0f to (%.1f, %.1f, %.1f), %s, path %d, pending %d, left %.1f m, stopped %d", ai.direction(),
                d.x, d.y, d.z, a->onSurface() ? "on the surface" : "off it", a->hasPath(), a->pathPending(),
                a->remainingDistance(), a->isStopped);
  std::string out = line;
  for (CustomAI* other : ai.world().FindObjectsOfType<CustomAI>())
    if (other != &ai && Distance(other->transform().position(), ai.transform().position()) < 2.0f) {
      const Vec3 p = other->transform().position();
      const RagdollSwitcher* sw = other->GetComponent<RagdollSwitcher>();
      std::snprintf(line, sizeof line, "; beside it (%.1f, %.1f)%s", p.x, p.z, sw && sw->fallen() ? " fallen" : "");
      out += line;
    }
  return out;
}

// What the stuck cars were doing, for the failure message.
std::string StuckCars(World& w) {
  std::string out;
  const TrafficWatch* watch = w.FindObjectOfType<TrafficWatch>();
  for (Object* car : w.FindObjectsWithTag("Traffic")) {
    if (!watch || watch->SecondsStill(*car) < TrafficWatch::kStuckSeconds) continue;
    const Vec3 p = car->transform().position();
    char line[256];
    std::snprintf(line, sizeof line, "\n  %s at (%.1f, %.1f, %.1f)", car->path().c_str(), p.x, p.y, p.z);
    out += line;
    if (const TrafficDriver* d = car->GetComponent<TrafficDriver>()) {
      std::snprintf(line, sizeof line, " state %d lane %d next %d s %.1f speed %.1f waiting %d passing %d",
                    int(d->state()), d->lane(), d->nextLane(), d->laneDistance(), d->speed(), d->waitingJunction(),
                    d->passingJunction());
      out += line;
    }
  }
  if (auto* player = w.FindObjectsWithTag("Player").empty() ? nullptr : w.FindObjectsWithTag("Player").front()) {
    const Vec3 p = player->transform().position();
    char line[128];
    std::snprintf(line, sizeof line, "\n  player at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    out += line;
  }
  return out;
}

struct SoakRun {
  const char* name;
  uint64_t turnSeed;  // the traffic's choice of turns
  bool otherWay;      // the loop mirrored onto the boulevard's west side, driven the other way round
};

class CitySoak : public ::testing::TestWithParam<SoakRun> {};

// The cruise loop mirrored across the boulevard and run backwards: it keeps to the right
// of the road and turns right at every corner, round the western blocks, southbound first.
void DriveTheOtherWay(World& w) {
  if (Object* line = w.Find("City/RacingLine"))
    if (auto* path = line->GetComponent<AutopilotPath>()) {
      std::vector<Vec3> mirrored(path->points.rbegin(), path->points.rend());
      for (Vec3& p : mirrored) p.x = -p.x;
      path->points = std::move(mirrored);
    }
  if (Object* start = w.Find("City/CarPos")) {
    Vec3 at = start->transform().position();
    start->transform().SetPositionAndRotation({-at.x, at.y, -at.z}, Quat::AxisAngle({0, 1, 0}, 180));
  }
}

TEST_P(CitySoak, TenMinutesAmongTrafficAndPedestrians) {
  const SoakRun run = GetParam();
  fs::path dir =
      fs::temp_directory_path() / ("tolvan-city-soak-" + std::string(run.name) + "-" + std::to_string(::getpid()));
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
  bool set = false;  // the run's seed and loop, put in as soon as the map is there
  ASSERT_TRUE(runUntil(30, [&] {
    if (!set && active("City"))
      if (auto* lanes = w.FindObjectOfType<TrafficLanes>(true)) {
        lanes->seed = run.turnSeed;
        if (run.otherWay) DriveTheOtherWay(w);
        set = true;
      }
    return set && active("City") && MiniGameController::Instance &&
           MiniGameController::Instance->state() == RunState::Driving;
  }));
  w.input().autopilot = true;

  const int pool = CountTraffic(w).active + CountTraffic(w).parked;
  ASSERT_GE(pool, 20);
  struct Spot {
    Vec3 at;
    int since;
  };
  std::map<const CustomAI*, Spot> walkers;  // where each walker last moved a metre from, and when
  int maxFallen = 0;
  size_t objectsAtTwoMinutes = 0;
  int maxActive = 0;
  // Far cars the zones bring back: where they come out, against the way the player drives.
  std::vector<Vec3> zonePoints;
  for (Object* o : w.AllObjects())
    if (o->name.rfind("ZoneSpawn", 0) == 0) zonePoints.push_back(o->transform().position());
  std::map<const Object*, Vec3> carWas;
  int backAhead = 0, backBehind = 0;
  for (int second = 1; second <= 600; ++second) {
    for (int f = 0; f < 60; ++f) w.Frame(kFrame);
    ASSERT_EQ(MiniGameController::Instance->state(), RunState::Driving) << "at " << second << " s";
    if (HealthManager::Instance) HealthManager::Instance->Refill();
    TrafficCensus t = CountTraffic(w);
    ASSERT_EQ(t.active + t.parked, pool) << "a car lost or doubled at " << second << " s";
    ASSERT_EQ(t.stuck, 0) << "a car stuck at " << second << " s:" << StuckCars(w);
    maxActive = std::max(maxActive, t.active);
    if (Object* player = w.FindWithTag("Player")) {
      const Vec3 me = player->transform().position(), way = player->transform().forward();
      std::map<const Object*, Vec3> now;
      for (Object* car : w.FindObjectsWithTag("Traffic")) {
        if (!car->activeInHierarchy()) continue;
        const Vec3 p = car->transform().position();
        now[car] = p;
        auto was = carWas.find(car);
        if (was == carWas.end() || Distance(was->second, p) < 30) continue;
        for (Vec3 z : zonePoints)
          if (Distance(z, p) < 3) {
            ++(Dot(p - me, way) > 0 ? backAhead : backBehind);
            break;
          }
      }
      carWas = std::move(now);
    }
    maxFallen = std::max(maxFallen, CountPedestrians(w).fallen);
    for (Rigidbody* b : w.FindObjectsOfType<Rigidbody>()) {
      if (!b->isActiveAndEnabled()) continue;
      ASSERT_GT(b->transform().position().y, -2.0f) << b->object().path() << " fell through at " << second << " s";
    }
    // A walker is stuck once it has kept within 1 m of one spot for 30 s on its feet, in a
    // group that was out the whole time: one switched off by a zone or knocked down stands
    // still for good reason, and its watch starts afresh.
    for (CustomAI* ai : w.FindObjectsOfType<CustomAI>(true)) {
      const RagdollSwitcher* sw = ai->GetComponent<RagdollSwitcher>();
      if (!ai->isActiveAndEnabled() || (sw && sw->fallen())) {
        walkers.erase(ai);
        continue;
      }
      const Vec3 p = ai->transform().position();
      auto [it, added] = walkers.try_emplace(ai, Spot{p, second});
      if (Distance(it->second.at, p) >= 1.0f) it->second = {p, second};
      EXPECT_LT(second - it->second.since, 30) << ai->object().path() << " stood still 30 s at " << second << " s, at ("
                                               << p.x << ", " << p.y << ", " << p.z << ")" << Walker(*ai);
      if (second - it->second.since >= 30) it->second = {p, second};  // said once
    }
    if (second == 120) objectsAtTwoMinutes = w.AllObjects().size();
  }
  EXPECT_GT(maxActive, 0) << "no traffic ever drove";
  EXPECT_GT(CountPedestrians(w).walking, 0);
  // Northbound the zones' points lie round the corner ahead: far cars come back in front.
  if (!run.otherWay) {
    EXPECT_GT(backAhead, 0) << "far cars only ever came back behind";
  }
  std::printf(
      "%s: most traffic out at once %d, most pedestrians down at once %d, far cars back ahead %d and behind %d, "
      "objects %zu at 2 min, %zu at 10\n",
      run.name, maxActive, maxFallen, backAhead, backBehind, objectsAtTwoMinutes, w.AllObjects().size());
  // Fallen pedestrians leave a bounded number of ragdolls; nothing else is created.
  EXPECT_LE(w.AllObjects().size(), objectsAtTwoMinutes + 200);
  game = {};
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Runs, CitySoak,
                         ::testing::Values(SoakRun{"Clockwise", 11, false}, SoakRun{"OtherTurns", 5, false},
                                           SoakRun{"OtherWay", 23, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
