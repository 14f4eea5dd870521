/*
 * Checks the follow camera's views, its target and how it is reached statically. Views are entered
 * directly or by cycling, and the tests read back the flags, the view's name, the camera's parent
 * and its position. Another component on the same object can be offered as an extra view; while it
 * shows, it places the camera, and once it is withdrawn or destroyed the follow camera takes over
 * again in chase.
 */
#include "platform/vehicle/follow_camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

// The views are entered in order on a fresh camera, and the flags are those expected after the
// last one.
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

// Chase keeps the flag of the view before it, so hood then chase still expects hood, while top
// clears it. Entering wheel after hood swaps the flags, so no case expects both.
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
  // The object was created without a tag, so finding it here shows that the component tagged it.
  EXPECT_EQ(f.world.FindWithTag(FollowCamera::kTag), &camObj);
  CarController& car = f.Spawn();
  cam.SetTarget(&car);
  f.SpeedUpTo(car, 60);
  Vec3 c = camObj.transform().position(), p = car.transform().position();
  // The car drives along +z, so a smaller z means behind it.
  EXPECT_LT(c.z, p.z - 3.0f);                                                 // behind
  EXPECT_GT(c.y, p.y + 1.0f);                                                 // above
  EXPECT_GT(Dot(camObj.transform().forward(), (p - c).Normalized()), 0.95f);  // looking at it

  // Hood view: seated on the car's hood point; clearing the target lets go of the car.
  cam.SetView(CameraView::Hood);
  // The hood view works by parenting the camera to the car's hood point with no offset. Clearing
  // the target must undo that parenting, or the camera would go on riding with the car.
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
  // The position is taken after disabling, and the gas then moves the car away, so a camera still
  // following would show a change.
  Vec3 before = camObj.transform().position();
  f.world.input().SetHeld(Control::Gas, true);
  f.Seconds(1);
  EXPECT_EQ(camObj.transform().position(), before);
  f.world.Destroy(camObj);
  f.Frames(1);
  EXPECT_EQ(FollowCamera::instance(), nullptr);
}

// The static instance answers for the world whose frame ran last: after a's frame it is camA,
// although camB was created later. The frames between the checks are therefore what switches the
// answer.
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

// Stands in for a map's own view: it places the camera only while enabled.
class StubView : public Component {
 public:
  void LateUpdate() override { transform().SetPosition({0, 500, 0}); }
};

// The list starts with the view showing before the first press, so it holds one name more than the
// presses. The camera is left in the last view listed.
std::vector<std::string> Cycle(FollowCamera& cam, int presses) {
  std::vector<std::string> seen{cam.viewName()};
  for (int i = 0; i < presses; ++i) {
    cam.NextView();
    seen.push_back(cam.viewName());
  }
  return seen;
}

TEST(FollowCamera, TheCyclePassesThroughAnOfferedViewOnlyWhileOneIsOffered) {
  using Views = std::vector<std::string>;
  VehicleFixture f;
  Object& camObj = f.world.CreateObject("GameplayCamera");
  auto& cam = camObj.AddComponent<FollowCamera>();
  CarController& car = f.Spawn();
  cam.SetTarget(&car);
  EXPECT_EQ(Cycle(cam, 5), (Views{"chase", "hood", "wheel", "top", "chase", "hood"}));
  // The cycle above ended on hood, so this fallback to chase also sets the start of the next
  // cycle.
  cam.SetView(CameraView::Offered);
  EXPECT_EQ(cam.view(), CameraView::Chase) << "nothing offered: the chase view";

  auto& stub = camObj.AddComponent<StubView>();
  cam.OfferView(&stub, "stub");
  EXPECT_FALSE(stub.enabled()) << "off until the cycle reaches it";
  // The offered view makes the round five long, so five presses pass through the stub, switching
  // it on and off again, and end on chase.
  EXPECT_EQ(Cycle(cam, 5), (Views{"chase", "hood", "wheel", "top", "stub", "chase"}));
  EXPECT_FALSE(stub.enabled());

  // Showing, the offered view alone places the camera, from the hood view's seat too.
  cam.SetView(CameraView::Hood);
  cam.SetView(CameraView::Offered);
  EXPECT_TRUE(stub.enabled());
  EXPECT_EQ(camObj.parent(), nullptr);
  // The stub writes its position in LateUpdate, so a frame has to run first. The exact match at
  // height 500 shows that the follow camera does not move it afterwards.
  f.Frames(2);
  EXPECT_EQ(camObj.transform().position(), (Vec3{0, 500, 0}));

  // Withdrawn while showing: back to chase, and the follow camera places itself again.
  cam.OfferView(nullptr, "");
  // The name and the stub's enabled state change at once, without a frame; only the position needs
  // frames to come back down.
  EXPECT_EQ(cam.viewName(), "chase");
  EXPECT_FALSE(stub.enabled());
  f.Frames(2);
  EXPECT_LT(camObj.transform().position().y, 10.0f);

  // Destroyed while showing: the same.
  cam.OfferView(&stub, "stub");
  cam.SetView(CameraView::Offered);
  // Only the stub component is destroyed; the camera object and its follow camera live on.
  f.world.Destroy(stub);
  f.Frames(2);
  EXPECT_EQ(cam.viewName(), "chase");
  EXPECT_LT(camObj.transform().position().y, 10.0f);
  // With the stub gone the round is four long again, so four presses from chase return to it.
  EXPECT_EQ(Cycle(cam, 4).back(), "chase") << "a gone view is skipped";
}

}  // namespace
}  // namespace tolvan
