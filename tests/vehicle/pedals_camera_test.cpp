/*
 * Presses on-screen pedals and moves a follow camera in headless worlds, then checks the flags,
 * the car and the camera's transform. Pedal presses go through the world's pointer queue and are
 * read back after frames have run, both on the button and on the car. Camera views and targets are
 * set by direct calls, some of which are checked before any frame runs. Each test builds its own
 * worlds, but FollowCamera::instance() takes no world, so the last test pins down which camera it
 * returns.
 */
#include <gtest/gtest.h>

#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/pedal_button.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

PedalButton& Pedal(World& w, const std::string& name, PedalButton::Kind kind) {
  auto& p = w.CreateObject(name).AddComponent<PedalButton>();
  p.kind = kind;
  return p;
}

TEST(Pedals, GasAndNitroButtonsDriveTheCarAndReportTheirFlags) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  PedalButton& gas = Pedal(f.world, "GasPedal", PedalButton::Kind::Gas);
  PedalButton& nitro = Pedal(f.world, "NitroButton", PedalButton::Kind::Nitro);
  int released = 0;
  nitro.onNitroReleased = [&] { ++released; };
  f.Frames(5);

  // One queued press lasts until its release is queued: the 120 frames that follow bring no
  // further pointer event, yet the gas still reads as held afterwards.
  f.world.QueuePointer(gas.object(), true);
  f.Seconds(2);
  EXPECT_TRUE(gas.pressing);
  EXPECT_TRUE(gas.gasHeld);
  EXPECT_GT(car.speed(), 30.0f);
  f.world.QueuePointer(nitro.object(), true);
  f.Frames(30);
  EXPECT_TRUE(nitro.nitroRunning);
  EXPECT_TRUE(car.nitroRunning());
  EXPECT_LT(car.nitroAmount, 100.0f);
  f.world.QueuePointer(nitro.object(), false);
  f.world.QueuePointer(gas.object(), false);
  f.Frames(2);
  EXPECT_FALSE(nitro.nitroRunning);
  EXPECT_FALSE(car.nitroRunning());
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(gas.pressing);
  EXPECT_FALSE(gas.gasHeld);
  f.Frames(15);  // the throttle eases off
  // The check is for exact zero, so the easing must finish and not just come close; by now the
  // release is 17 frames old, about 0.28 s.
  EXPECT_EQ(car.inputs().throttle, 0.0f);
}

TEST(Pedals, PressingSetByCodeHoldsTheGasWithoutATouch) {
  VehicleFixture f;
  CarController& car = f.Spawn();
  PedalButton& gas = Pedal(f.world, "GasPedal", PedalButton::Kind::Gas);
  gas.pressing = true;  // what the nitro handler does
  f.Seconds(2);
  EXPECT_GT(car.speed(), 30.0f);
  // Setting pressing is enough to drive the car, while gasHeld stays false because no pointer
  // event reached the button, so the two flags can't stand in for each other.
  EXPECT_FALSE(gas.gasHeld);
}

TEST(Pedals, IgnoredWhenNotInteractableReleasedWhenHiddenAndOnlyInTheirOwnWorld) {
  VehicleFixture f;
  PedalButton& brake = Pedal(f.world, "BrakePedal", PedalButton::Kind::Brake);
  brake.interactable = false;
  f.world.QueuePointer(brake.object(), true);
  f.Frames(1);
  EXPECT_FALSE(brake.pressing);
  EXPECT_FALSE(PedalButton::Held(f.world, PedalButton::Kind::Brake));

  PedalButton& nitro = Pedal(f.world, "NitroButton", PedalButton::Kind::Nitro);
  int released = 0;
  nitro.onNitroReleased = [&] { ++released; };
  f.world.QueuePointer(nitro.object(), true);
  f.Frames(1);
  World other;
  EXPECT_TRUE(PedalButton::Held(f.world, PedalButton::Kind::Nitro));
  EXPECT_FALSE(PedalButton::Held(other, PedalButton::Kind::Nitro));
  // Hiding the button ends the press by itself: no release is queued and no frame runs before the
  // checks, so the flag, the callback and Held() must all change within this call.
  nitro.object().SetActive(false);
  EXPECT_FALSE(nitro.nitroRunning);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(PedalButton::Held(f.world, PedalButton::Kind::Nitro));
}

struct ViewCase {
  std::vector<CameraView> views;
  bool hood, wheel;
};

class CameraViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViews, FlagsFollowTheViewEntered) {
  VehicleFixture f;
  auto& cam = f.world.CreateObject("GameplayCamera").AddComponent<FollowCamera>();
  for (CameraView v : GetParam().views) cam.SetView(v);
  EXPECT_EQ(cam.hoodView, GetParam().hood);
  EXPECT_EQ(cam.wheelView, GetParam().wheel);
}

// Chase keeps the flags of the view before it, so Hood then Chase still expects hood, whereas Hood
// then Top expects both cleared. Hood then Wheel swaps one flag for the other.
INSTANTIATE_TEST_SUITE_P(Sequences, CameraViews,
                         ::testing::Values(ViewCase{{}, false, false}, ViewCase{{CameraView::Hood}, true, false},
                                           ViewCase{{CameraView::Wheel}, false, true},
                                           ViewCase{{CameraView::Hood, CameraView::Top}, false, false},
                                           ViewCase{{CameraView::Hood, CameraView::Chase}, true, false},
                                           ViewCase{{CameraView::Wheel, CameraView::Chase}, false, true},
                                           ViewCase{{CameraView::Hood, CameraView::Wheel}, false, true}));

TEST(FollowCamera, ReachableStaticallyByTagAndFollowsItsTarget) {
  VehicleFixture f;
  Object& camObj = f.world.CreateObject("GameplayCamera");
  auto& cam = camObj.AddComponent<FollowCamera>();
  EXPECT_EQ(FollowCamera::instance(), &cam);
  EXPECT_EQ(f.world.FindWithTag(FollowCamera::kTag), &camObj);
  CarController& car = f.Spawn();
  cam.SetTarget(&car);
  f.SpeedUpTo(car, 60);
  Vec3 c = camObj.transform().position(), p = car.transform().position();
  EXPECT_LT(c.z, p.z - 3.0f);                                                 // behind
  EXPECT_GT(c.y, p.y + 1.0f);                                                 // above
  EXPECT_GT(Dot(camObj.transform().forward(), (p - c).Normalized()), 0.95f);  // looking at it

  // Hood view: seated on the car's hood point; clearing the target lets go of the car.
  cam.SetView(CameraView::Hood);
  EXPECT_EQ(camObj.parent(), car.hoodCameraPoint.get());
  EXPECT_EQ(camObj.transform().localPosition, Vec3{});
  cam.ClearTarget();
  EXPECT_EQ(camObj.parent(), nullptr);
  // The car is still rolling from its run-up to 60 km/h, so a camera still tied to it would move
  // during the next second.
  Vec3 held = camObj.transform().position();
  f.Seconds(1);
  EXPECT_EQ(camObj.transform().position(), held);

  // Disabled, it stays where it is even with a target.
  cam.SetView(CameraView::Chase);
  cam.SetTarget(&car);
  cam.SetEnabled(false);
  Vec3 before = camObj.transform().position();
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(1);
  EXPECT_EQ(camObj.transform().position(), before);
  f.world.Destroy(camObj);
  f.Frames(1);
  EXPECT_EQ(FollowCamera::instance(), nullptr);
}

TEST(FollowCamera, EachWorldReachesItsOwnCamera) {
  World a, b;
  auto& camA = a.CreateObject("CamA").AddComponent<FollowCamera>();
  auto& camB = b.CreateObject("CamB").AddComponent<FollowCamera>();
  // camB was created last, yet a frame of world a makes camA the instance: what counts is the
  // world that ran last, not the camera that was added last.
  a.Frame(1.0f / 60);
  EXPECT_EQ(FollowCamera::instance(), &camA);
  b.Frame(1.0f / 60);
  EXPECT_EQ(FollowCamera::instance(), &camB);
  a.Destroy(camA.object());
  a.Frame(1.0f / 60);
  EXPECT_EQ(FollowCamera::instance(), nullptr) << "world a has none left";
  b.Frame(1.0f / 60);
  EXPECT_EQ(FollowCamera::instance(), &camB) << "b's camera is not lost with a's";
}

}  // namespace
}  // namespace tolvan
