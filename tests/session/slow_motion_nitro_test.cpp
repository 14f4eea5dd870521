// Slow-motion zones, the nitro button's hold on the gas, and the car put back on the road.
#include <gtest/gtest.h>

#include "platform/input/pedal_button.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "session/car_recovery.h"
#include "session/nos_controller.h"
#include "session/slow_mo_trigger.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::MetresPerSecondFor;
using testing::RunScene;

// A zone with one viewpoint 3 m from the follow camera.
struct ZoneScene : RunScene {
  ZoneScene() {
    Object& cam = w.CreateObject("GameplayCamera");
    cam.tag = FollowCamera::kTag;
    follow = &cam.AddComponent<FollowCamera>();
    Object& view = w.CreateObject("SlowMoCam");
    view.tag = "SlowMoCam";
    view.transform().SetPosition({3, 0, 0});
    zone = &w.CreateObject("SlowMoZone").AddComponent<SlowMoTrigger>();
    second = &w.CreateObject("SlowMoZone2").AddComponent<SlowMoTrigger>();
    camera = &cam;
  }
  // The car enters at `kmh`, drifting or not; the drift score's flag is what counts.
  void Enter(float kmh, bool drifting, SlowMoTrigger* z = nullptr) {
    SetSpeed(kmh);
    score->isDrifting = drifting;
    (z ? z : zone)->OnTriggerEnter(*carObject);
  }
  // A velocity whose speed reading is exactly `kmh`, so boundaries test the comparison.
  void SetSpeed(float kmh) {
    float v = MetresPerSecondFor(kmh);
    for (int i = 0; i < 32; ++i) {
      body->SetVelocity({0, 0, v});
      float read = controller->speed();
      if (read == kmh) return;
      v = std::nextafter(v, read < kmh ? 1e9f : 0.0f);
    }
  }
  FollowCamera* follow;
  Object* camera;
  SlowMoTrigger* zone;
  SlowMoTrigger* second;
};

TEST(SlowMotion, EntryConditions) {
  struct Case {
    float kmh;
    bool drifting;
    int pref;
    bool slows;
  } cases[] = {
      {31, true, 1, true}, {30, true, 1, false}, {31, false, 1, false}, {31, true, 0, false}, {80, true, 2, false}};
  for (const Case& c : cases) {
    ZoneScene s;
    s.profile->SetSlowMo(c.pref);
    s.Enter(c.kmh, c.drifting);
    EXPECT_EQ(s.w.time().timeScale == 0.1f, c.slows) << c.kmh << " " << c.drifting << " " << c.pref;
    EXPECT_EQ(s.zone->isStartLerping, c.slows);
  }
}

TEST(SlowMotion, TwoRealSecondsThenTheMultiplierIfStillAtDriftSpeed) {
  struct Case {
    float exitKmh;
    int32_t multiplier;
  } cases[] = {{45, 2}, {40, 2}, {39, 1}};
  for (const Case& c : cases) {
    ZoneScene s;
    s.Enter(60, true);
    ASSERT_FLOAT_EQ(s.w.time().timeScale, 0.1f);
    EXPECT_FALSE(s.follow->enabled());
    // The score would drop the drift; keep the car still sliding in the test's terms.
    s.SetSpeed(c.exitKmh);
    s.Seconds(1.9);
    EXPECT_FLOAT_EQ(s.w.time().timeScale, 0.1f);
    s.Seconds(0.2);
    EXPECT_FLOAT_EQ(s.w.time().timeScale, 1.0f);
    EXPECT_TRUE(s.follow->enabled());
    EXPECT_EQ(s.score->ScoreMultiplier, c.multiplier) << c.exitKmh;
  }
}

TEST(SlowMotion, ASecondEntryDuringAMomentIsIgnored) {
  ZoneScene s;
  s.Enter(60, true);
  s.Seconds(0.5);
  s.Enter(60, true, s.second);
  EXPECT_FALSE(s.second->isStartLerping);
  s.Seconds(3);
  EXPECT_EQ(s.score->ScoreMultiplier, 2);
}

TEST(SlowMotion, TheCameraReachesAViewpointThreeMetresAwayWithinOneRealSecond) {
  ZoneScene s;
  s.Enter(60, true);
  s.Seconds(1.0);
  EXPECT_LT(Distance(s.camera->transform().position(), {3, 0, 0}), 0.01f);
}

// A viewpoint authored facing away from the road still films the car, and the caption
// says what is happening for as long as it lasts.
TEST(SlowMotion, TheShotKeepsTheCarInFrameUnderItsCaption) {
  ZoneScene s;
  s.run->SlowMotionBanner = &s.Panel("SlowMotionBanner");
  s.w.FindWithTag("SlowMoCam")->transform().SetRotation(Quat::LookRotation({1, 0, 0}));
  s.carObject->transform().SetPosition({-4, 0, 6});
  s.Enter(60, true);
  EXPECT_TRUE(s.Shown(s.run->SlowMotionBanner));
  for (int i = 0; i < 6; ++i) {
    s.Seconds(0.3);
    Transform& cam = s.camera->transform();
    Vec3 to = (s.carObject->transform().position() - cam.position()).Normalized();
    // Well inside a 60-degree picture.
    EXPECT_GT(Dot(cam.forward(), to), std::cos(20 * kDeg2Rad)) << "at " << (i + 1) * 0.3 << " s";
  }
  s.Seconds(0.4);
  EXPECT_FLOAT_EQ(s.w.time().timeScale, 1.0f);
  EXPECT_FALSE(s.Shown(s.run->SlowMotionBanner));
}

TEST(SlowMotion, AViewpointAtTheCameraIsHeldWithoutDividingByZero) {
  ZoneScene s;
  s.w.FindWithTag("SlowMoCam")->transform().SetPosition({0, 0, 0});
  s.Enter(60, true);
  s.Frames(3);
  Vec3 p = s.camera->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(SlowMotion, NoViewpointNoSlowMotion) {
  ZoneScene s;
  s.w.Destroy(*s.w.FindWithTag("SlowMoCam"));
  s.Frames(1);
  s.Enter(60, true);
  EXPECT_FLOAT_EQ(s.w.time().timeScale, 1.0f);
}

// The nitro button holds the gas pedal; letting go releases it unless the gas itself is held.
struct NitroScene : RunScene {
  NitroScene() {
    Object& hud = w.CreateObject("DrivingControls");
    gas = &w.CreateObject("GasButton", &hud).AddComponent<PedalButton>();
    gas->kind = PedalButton::Kind::Gas;
    Object& n = w.CreateObject("NitroButton", &hud);
    nitro = &n.AddComponent<PedalButton>();
    nitro->kind = PedalButton::Kind::Nitro;
    nos = &n.AddComponent<nosController>();
    nos->gasBtn = gas;
    nitro->onPress.push_back([this] { nos->nosPressed(); });
    nitro->onRelease.push_back([this] { nos->nosReleased(); });
    run->DrivingControls = hud;
    run->nitroButton = nitro;
    // The bar sits on the canvas beside the controls, so it stays when they are hidden.
    bar = &w.CreateObject("FillableNitro").AddComponent<Image>();
    run->FillableNitro = bar;
    Frames(1);
  }
  PedalButton* gas;
  PedalButton* nitro;
  nosController* nos;
  Image* bar;
};

TEST(Nitro, HoldingGasThenTappingNitroLeavesTheGasHeld) {
  NitroScene s;
  s.gas->OnPointerDown();
  s.nitro->OnPointerDown();
  s.nitro->OnPointerUp();
  EXPECT_TRUE(s.gas->pressing);
  EXPECT_TRUE(s.w.input().Held(Control::Gas));
}

TEST(Nitro, NitroAloneHoldsTheGasUntilReleased) {
  NitroScene s;
  s.nitro->OnPointerDown();
  EXPECT_TRUE(s.w.input().Held(Control::Gas));
  EXPECT_TRUE(s.w.input().Held(Control::Nitro));
  s.nitro->OnPointerUp();
  EXPECT_FALSE(s.w.input().Held(Control::Gas));
}

TEST(Nitro, PausingWhileNitroIsHeldLetsGoOfTheGas) {
  NitroScene s;
  s.nitro->OnPointerDown();
  s.run->OnPause();
  EXPECT_FALSE(s.w.input().Held(Control::Gas));
  EXPECT_FALSE(s.w.input().Held(Control::Nitro));
  s.run->RemovePauseMenu();
  s.run->OnResume();
  s.Frames(1);
  EXPECT_FALSE(s.w.input().Held(Control::Gas));
}

TEST(Nitro, TrailsOnlyWithAFifthOfTheTankOrMore) {
  for (float amount : {15.0f, 20.0f, 80.0f}) {
    NitroScene s;
    auto& trail = s.w.CreateObject("NitroTrail").AddComponent<TrailRenderer>();
    s.run->trials = {ObjectRef(trail.object())};
    s.controller->nitroAmount = amount;
    s.nitro->OnPointerDown();
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.bar->fillAmount, amount / 100);
    EXPECT_EQ(trail.emitting, amount >= 20) << amount;
    s.nitro->OnPointerUp();
    s.Frames(1);
    EXPECT_FALSE(trail.emitting);
  }
}

// The car burns and refills its tank only when physics steps it; the bar follows the tank.
TEST(Nitro, TheBarEmptiesWhileNitroBurnsAndFillsAgainOnceLetGo) {
  NitroScene s;
  InstallPhysics(s.w);
  const float burn = s.controller->nitroBurnRate, refill = s.controller->nitroRefillRate;
  s.controller->nitroAmount = 100;
  s.Frames(1);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 1.0f);

  s.nitro->OnPointerDown();
  s.Seconds(2);
  EXPECT_NEAR(s.bar->fillAmount, (100 - 2 * burn) / 100, 0.01f);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, s.controller->nitroAmount / 100);

  // Held down on an empty tank the bar stays empty.
  s.Seconds(100 / burn);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 0.0f);

  s.nitro->OnPointerUp();
  s.Seconds(2);
  EXPECT_NEAR(s.bar->fillAmount, 2 * refill / 100, 0.01f);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, s.controller->nitroAmount / 100);
  s.Seconds(100 / refill);
  EXPECT_FLOAT_EQ(s.bar->fillAmount, 1.0f);
}

TEST(CarRecovery, ACarOffTheMapOrOnItsRoofIsPutBackOnTheRoad) {
  RunScene s;
  auto& line = s.w.CreateObject("RacingLine").AddComponent<AutopilotPath>();
  line.points = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {10, 0, 20}};
  auto& rescue = s.w.CreateObject("CarRecovery").AddComponent<CarRecovery>();
  s.carObject->transform().SetPosition({3, -40, 9});
  s.Frames(1);
  EXPECT_EQ(rescue.recoveries(), 1);
  Vec3 p = s.carObject->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.z, 10, 1e-4f);
  EXPECT_GT(p.y, 0);

  s.carObject->transform().SetRotation(Quat::AxisAngle({0, 0, 1}, 180));
  s.body->SetVelocity({});
  s.Seconds(1.0);
  EXPECT_EQ(rescue.recoveries(), 1);
  s.Seconds(0.6);
  EXPECT_EQ(rescue.recoveries(), 2);
  EXPECT_GT(s.carObject->transform().up().y, 0.99f);
}

}  // namespace
}  // namespace tolvan
