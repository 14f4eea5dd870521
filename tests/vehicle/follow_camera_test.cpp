#include "platform/vehicle/follow_camera.h"

#include <gtest/gtest.h>

#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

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
