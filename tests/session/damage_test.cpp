// Damage: which contacts hurt, hits two seconds apart, exact hit counting, repair,
// hard blocks, and the speed a glancing scrape reports.
#include <gtest/gtest.h>

#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "session/collision_detection_toughness.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

TEST(DamageRule, NamesSpeedsModesAndLevels) {
  struct Case {
    const char* name;
    float speed;
    int mode, level;
    bool damages;
  } cases[] = {
      {"Barrier3", 26, 0, 0, true},    {"Barrier3", 25, 0, 0, false},      {"Barrier3", 25.01f, 0, 0, true},
      {"MainRoad", 40, 0, 0, false},   {"SandTile", 40, 0, 0, false},      {"StreetLight2", 40, 0, 0, false},
      {"Pedestrian", 40, 0, 0, false}, {"QuickRigDummy", 40, 0, 0, false}, {"dirt road", 40, 0, 0, true},
      {"Wall", 40, 1, 4, false},       {"Wall", 40, 1, 5, true},           {"Wall", 40, 1, 6, true},
      {"Wall", 40, 1, 7, false},       {"Wall", 40, 1, 8, true},           {"Wall", 40, 1, 9, true},
      {"Wall", 40, 1, 0, false},
  };
  for (const Case& c : cases) {
    RunScene s(4, c.mode, c.level);
    EXPECT_EQ(s.health->Damages(c.name, c.speed), c.damages)
        << c.name << " at " << c.speed << " m/s, mode " << c.mode << " level " << c.level;
  }
}

TEST(DamageHits, TwoSecondsOfImmunityAfterAHit) {
  RunScene a(4);
  a.Crash();
  a.Seconds(1.5);
  a.Crash();
  EXPECT_EQ(a.health->hits(), 1);
  RunScene b(4);
  b.Crash();
  b.Seconds(2.5);
  b.Crash();
  EXPECT_EQ(b.health->hits(), 2);
}

TEST(DamageHits, AHitDropsTheDriftInProgress) {
  RunScene s(4);
  s.score->ScoreCounter = 500;
  s.Crash();
  EXPECT_EQ(s.score->ScoreCounter, 0);
  EXPECT_TRUE(s.score->DriftPenalty);
}

// A car rated N takes N hits, whatever float rounding does to the bar.
TEST(DamageHits, ACarRatedNIsWreckedByItsNthHit) {
  for (int rating : {1, 3, 4, 20, 21}) {
    RunScene s{float(rating)};
    for (int i = 1; i < rating; ++i) {
      s.Crash();
      s.Seconds(2.1);
    }
    EXPECT_EQ(s.run->state(), RunState::Driving) << rating;
    EXPECT_GT(s.health->HealthBarFiller->fillAmount, 0.0f) << rating;
    s.Crash();
    EXPECT_EQ(s.run->state(), RunState::Wrecked) << rating;
    EXPECT_EQ(s.health->HealthBarFiller->fillAmount, 0.0f) << rating;
    EXPECT_TRUE(s.Shown(s.health->GameOverFlash));
  }
}

TEST(DamageHits, RatingFourBarSteps) {
  RunScene s(4);
  for (float expect : {0.75f, 0.5f, 0.25f}) {
    s.Crash();
    EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, expect);
    s.Seconds(2.1);
  }
}

TEST(DamageHits, RatedZeroTakesNoDamage) {
  RunScene s(0);
  s.Crash();
  EXPECT_EQ(s.health->hits(), 0);
  EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, 1.0f);
}

TEST(DamageHealth, RespawnGivesOneHitBackAndNeverOverfills) {
  RunScene s(4);
  s.health->Respawn();
  EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, 1.0f);
  s.Crash();
  s.Seconds(2.1);
  s.Crash();
  s.health->Respawn();
  EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, 0.75f);
}

// A hard block hurts the player's car in any level, and only the player's car.
TEST(DamageBlocks, OnlyThePlayersContactsCount) {
  RunScene s(4, 1, 4);
  Object& block = s.w.CreateObject("HardBlock");
  auto& tough = block.AddComponent<CollisionDetectionToughness>();
  Object& other = s.w.CreateObject("TrafficCar");
  Collision c;
  c.other = other;
  c.relativeSpeed = 40;
  tough.OnCollisionEnter(c);
  EXPECT_EQ(s.health->hits(), 0);
  c.other = *s.carObject;
  c.relativeSpeed = 1;
  tough.OnCollisionEnter(c);
  EXPECT_EQ(s.health->hits(), 1);
}

// The speed a contact reports is the whole relative velocity at the contact, so a
// scrape along a wall at 100 km/h is a hard hit, not only its small normal part.
TEST(DamageSpeed, AGlancingScrapeReportsItsWholeSpeed) {
  struct Case {
    float angle;  // degrees between the travel and the wall
    float minSpeed, maxSpeed;
  } cases[] = {{10, 24, 29}, {90, 24, 29}};
  for (const Case& c : cases) {
    World w;
    w.log().SetSink([](const std::string&) {});
    InstallPhysics(w);
    Object& wall = w.CreateObject("Barrier");
    wall.transform().localPosition = {0, 1, 0};
    wall.AddComponent<BoxCollider>().size = {0.6f, 2, 40};
    struct Probe : Component {
      float speed = -1;
      void OnCollisionEnter(const Collision& col) override {
        if (speed < 0) speed = col.relativeSpeed;
      }
    };
    Object& car = w.CreateObject("Car");
    float rad = c.angle * kDeg2Rad;
    car.transform().localPosition = {-1.2f - 0.4f * std::sin(rad), 1, 0};
    car.AddComponent<BoxCollider>().size = {1.6f, 1, 4};
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = 1200;
    rb.useGravity = false;
    auto& probe = car.AddComponent<Probe>();
    w.Frame(1.0f / 60);
    rb.SetVelocity({27.8f * std::sin(rad), 0, 27.8f * std::cos(rad)});  // 100 km/h
    for (int i = 0; i < 30 && probe.speed < 0; ++i) w.Frame(1.0f / 60);
    EXPECT_GT(probe.speed, c.minSpeed) << c.angle;
    EXPECT_LT(probe.speed, c.maxSpeed) << c.angle;
  }
}

}  // namespace
}  // namespace tolvan
