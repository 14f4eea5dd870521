// The car and rim templates as built: each copy of a car carries its own parts, wired
// into the copy; a rim mounts on a wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/cars.h"
#include "content/rims.h"
#include "flow/ffstart.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/autopilot.h"
#include "session/car_bodies_holder.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace tolvan {
namespace {

using testing_vehicle::VehicleFixture;

// Both tests instantiate templates into a VehicleFixture world and inspect the copies. The car
// test takes the templates one by one: it makes a copy, follows the references held by its
// CarController, CarBodiesHolder and FFStart, and compares them with the transforms found under
// that same copy. The rim test parents a rim to a spawned car's wheel model and then lets the car
// run for a few frames.
TEST(CarTemplates, EachCopyHasItsPartsWiredIntoTheCopy) {
  VehicleFixture f;
  std::vector<Object*> tpls = BuildCarTemplates(f.world);
  ASSERT_EQ(tpls.size(), CarSpecs().size());
  ASSERT_GE(tpls.size(), 5u);
  // Vector equality compares the pointers, so a second call that built new templates would fail
  // here even if they looked the same.
  EXPECT_EQ(BuildCarTemplates(f.world), tpls);  // built once
  std::set<float> tops;
  for (Object* tpl : tpls) {
    Object& car = f.world.Instantiate(*tpl, {0, 0.3f, 0}, Quat::Identity());
    EXPECT_EQ(car.name, tpl->name + "(Clone)");
    EXPECT_EQ(car.tag, "Player");
    auto* cc = car.GetComponent<CarController>();
    ASSERT_NE(cc, nullptr);
    ASSERT_EQ(cc->wheels.size(), 4u);
    for (auto& w : cc->wheels) {
      ASSERT_TRUE(w);
      EXPECT_EQ(w->object().scene(), car.scene());
      EXPECT_TRUE(car.transform().Find("WheelColliders/" + w->object().name));
      ASSERT_TRUE(w->wheelModel);
      EXPECT_EQ(w->wheelModel->parent()->name, "Wheels");  // the copy's, not the template's
      EXPECT_TRUE(w->wheelModel->activeInHierarchy());
    }
    EXPECT_EQ(cc->COM.get(), &car.transform().Find("COM")->object());
    auto* holder = car.transform().Find("Body")->object().GetComponent<CarBodiesHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->Wheels.size(), 4u);
    // Compared index by index: both lists must hold the same models in the same order, not merely
    // the same set.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(holder->Wheels[i].get(), cc->wheels[i]->wheelModel.get());
    auto* ff = car.GetComponent<FFStart>();
    ASSERT_NE(ff, nullptr);
    EXPECT_EQ(ff->COM, cc->COM);
    EXPECT_EQ(ff->FFPos.get(), &car.transform().Find("FFPos")->object());
    for (const char* part : {"DefaultPos", "FFPos", "Body/NormalBody", "Body/DamagedBody", "Body/Shadow",
                             "Body/Exhaust", "Body/Explode", "Body/otherparticle", "HoodCamera", "WheelCamera"})
      EXPECT_NE(car.transform().Find(part), nullptr) << part;
    // Its two nitro trails, found by the tag the run lights them by, each drawing a trail.
    std::vector<Object*> trails = f.world.FindObjectsWithTag("trials");
    // The search covers the whole world, not this car, so exactly two also means that no template
    // and no earlier copy adds tagged trails.
    EXPECT_EQ(trails.size(), 2u) << tpl->name;
    for (const char* name : {"NitroTrailL", "NitroTrailR"}) {
      Transform* t = car.transform().Find(name);
      ASSERT_NE(t, nullptr) << tpl->name << " " << name;
      EXPECT_NE(std::find(trails.begin(), trails.end(), &t->object()), trails.end()) << tpl->name << " " << name;
      EXPECT_NE(t->object().GetComponent<TrailRenderer>(), nullptr) << tpl->name << " " << name;
    }
    // insert reports false for a value already in the set, so two cars with exactly equal top
    // speeds fail.
    EXPECT_TRUE(tops.insert(cc->topSpeed).second) << tpl->name << " drives like another car";
    // The copy is destroyed and a frame run before the next one is made; a copy left behind would
    // add its trails to the count above.
    f.world.Destroy(car);
    f.Frames(1);
  }
}

TEST(CarTemplates, RimListMountsOnAWheel) {
  VehicleFixture f;
  auto rims = BuildRimTemplates(f.world);
  ASSERT_GE(rims.size(), 3u);
  CarController& car = f.Spawn();
  Object* wheel = car.wheels[0]->wheelModel.get();
  Object& rim = f.world.Instantiate(*rims[2], wheel);
  EXPECT_EQ(rim.parent(), wheel);
  EXPECT_NE(rim.GetComponent<MeshRenderer>(), nullptr);
  f.Frames(5);
  // Checked after five frames, so the rim has to stay on the wheel's origin while the car is
  // simulated, not only when it is mounted.
  EXPECT_NEAR(Distance(rim.transform().position(), wheel->transform().position()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace tolvan
