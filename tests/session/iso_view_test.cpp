// The iso view as the follow camera's fifth: handed the camera by the cycle, it follows
// the camera's car from high up, and hands the camera back when the cycle moves on.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "session/iso_camera.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct IsoScene {
  IsoScene() {
    w.log().SetSink([](const std::string&) {});
    car = &Car("Car", {10, 0, 20});
    Object& o = w.CreateObject("GameplayCamera");
    cam = &o.AddComponent<FollowCamera>();
    cam->SetTarget(car);
    iso = &OfferIsoView(*cam);
  }
  CarController& Car(const char* name, Vec3 at) {
    Object& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<Rigidbody>();
    return o.AddComponent<CarController>();
  }
  void ToIso() {
    while (cam->view() != CameraView::Offered) cam->NextView();
  }
  Vec3 camAt() const { return cam->transform().position(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  World w;
  CarController* car;
  FollowCamera* cam;
  IsoCamera* iso;
};

TEST(IsoView, EnteredItSitsHighOverTheCarFacingItAndFollowsAtItsHeight) {
  IsoScene s;
  s.Frames(2);
  EXPECT_FALSE(s.iso->enabled()) << "off in the chase view";
  s.ToIso();
  EXPECT_EQ(s.cam->viewName(), kIsoViewName);
  ASSERT_TRUE(s.iso->enabled());
  const Vec3 car{10, 0, 20};
  const float height = s.iso->viewHeight;
  EXPECT_GT(height, 8.0f);
  EXPECT_EQ(s.camAt(), (Vec3{car.x + s.iso->offsetX, height, car.z + s.iso->offsetZ}));
  EXPECT_GT(Dot(s.cam->transform().forward(), (car - s.camAt()).Normalized()), 0.999f);

  // The car drives on 30 m: the camera closes in on the new point, keeping its height.
  s.car->transform().SetPosition({10, 0.5f, 50});
  s.Frames(120);
  EXPECT_NEAR(s.camAt().x, 10 + s.iso->offsetX, 0.05f);
  EXPECT_NEAR(s.camAt().z, 50 + s.iso->offsetZ, 0.05f);
  EXPECT_EQ(s.camAt().y, height);

  // Another car handed to the follow camera is the one the iso view follows.
  CarController& other = s.Car("Other", {-40, 0, 0});
  s.cam->SetTarget(&other);
  s.Frames(120);
  EXPECT_NEAR(s.camAt().x, -40 + s.iso->offsetX, 0.05f);

  // A slow-motion shot switches the follow camera off and flies the camera to its
  // viewpoint: the iso view keeps off it, and settles back over the car after.
  s.cam->SetEnabled(false);
  s.cam->transform().SetPosition({5, 2, 5});
  s.Frames(30);
  EXPECT_EQ(s.camAt(), (Vec3{5, 2, 5}));
  s.cam->SetEnabled(true);
  s.Frames(1);
  EXPECT_EQ(s.camAt().y, height);
  EXPECT_NEAR(s.camAt().x, -40 + s.iso->offsetX, 0.05f);
  EXPECT_GT(Dot(s.cam->transform().forward(), (other.transform().position() - s.camAt()).Normalized()), 0.999f);

  // On to chase: the iso view lets go and the follow camera is behind the car again.
  s.cam->NextView();
  EXPECT_EQ(s.cam->viewName(), "chase");
  EXPECT_FALSE(s.iso->enabled());
  s.Frames(2);
  EXPECT_LT(s.camAt().y, 5.0f);
  EXPECT_LT(Distance(s.camAt(), other.transform().position()), 10.0f);
}

}  // namespace
}  // namespace tolvan
