// What the garage's choices become in the drive.
#include <string>
#include <vector>

#include "platform/vehicle/wheel.h"
#include "profile/color_text.h"
#include "session/car_bodies_holder.h"
#include "session/player_car.h"
#include "session/rims_holder.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Goes from buying a car to the start of the drive and checks that each choice reaches the car in
// the new scene. The choices are made with Tap, and Seconds between the modes gives the camera
// time to arrive before the next control is needed. Suspension and camber are read from UIManager
// before the garage is left, then compared with every wheel collider once the player's car exists.
TEST_F(GarageTest, PlayDrivesTheChosenCarWithItsPaintFinishRimsAndWheels) {
  inv().UpdateCash(20000);
  OpenGarage();
  ShowCar(2);
  Tap("PurchaseWithCoins");
  Tap("ColorSelection");
  Tap("Swatch_Green");
  Tap("Finish_Matte");
  Tap("ConfirmColor");
  Tap("RimsSettings");
  Seconds(1.1f);
  Tap("NextRim");
  Tap("NextRim");
  Tap("ConfirmRims");
  Seconds(1.1f);
  Tap("CarSettingsMode");
  Seconds(1.1f);
  Tap("SuspensionSliderDown");
  Tap("CamberSliderUp");
  const float suspension = ui().CurrentSuspensionValue, camber = ui().CurrentCamberValue;
  Tap("ConfirmSettings");
  Seconds(1.1f);
  Tap("PlayButton");
  Seconds(1.1f);
  Tap("NextChannel");
  Tap("Level1");
  Tap("TVPlay");
  // Gives the level at most 600 frames, or ten seconds, so a load that never ends fails the
  // assertion instead of hanging.
  for (int i = 0; i < 600 && !PlayerCar(world); ++i) Frames(1);
  ASSERT_TRUE(PlayerCar(world));
  Seconds(0.3f);
  Object& car = *PlayerCar(world);
  EXPECT_EQ(car.name, "Tempest(Clone)");
  EXPECT_EQ(world.prefs().GetInt("Mode", -1), 1);
  EXPECT_EQ(inv().CurrentHealthPoints, 6);

  auto* attrs = car.GetComponent<CarAttributes>();
  ASSERT_NE(attrs, nullptr);
  EXPECT_EQ(ColorToHex(attrs->BodyMaterial->color), secure->FindString("Tempest(Clone)TR_CC"));
  EXPECT_EQ(inv().CurrentHUDColor, attrs->BodyMaterial->color);
  EXPECT_FLOAT_EQ(attrs->BodyMaterial->GetFloat("_Glossiness"), 0.1f);

  auto* body = car.GetComponentInChildren<CarBodiesHolder>(true);
  auto* rims = world.FindObjectOfType<RimsHolder>();
  ASSERT_TRUE(body && rims);
  for (auto& wheel : body->Wheels) {
    // One rim each, beside the drum that casts the wheel's shadow.
    std::vector<std::string> fitted;
    for (const auto* child : wheel->children())
      if (child->name != "WheelShadow") fitted.push_back(child->name);
    // Two presses of NextRim from rim 0 lead to index 2. A rim left over from an earlier press
    // would make this list longer.
    EXPECT_EQ(fitted, std::vector<std::string>{rims->Rims[2]->name + "(Clone)"});
  }
  for (WheelCollider* wc : car.GetComponentsInChildren<WheelCollider>()) {
    EXPECT_FLOAT_EQ(wc->suspensionDistance, suspension);
    EXPECT_FLOAT_EQ(wc->GetComponent<Wheel>()->camber, camber);
  }
}

}  // namespace
}  // namespace tolvan
