// Paint and finish, rims, and the wheel settings.
#include <cmath>

#include "garage/orbit_listener.h"
#include "platform/controls/color_picker.h"
#include "platform/vehicle/wheel.h"
#include "session/car_bodies_holder.h"
#include "session/cars_holder.h"
#include "session/rims_holder.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Fixture for tests that change a car through the garage screen, then compare three places: the
// live car, the encrypted store and the session objects that carry the choice into a run. A value
// may rightly differ between them, as when a stored camber is out of range.
class CustomiseTest : public GarageTest {
 protected:
  // Vandal, bought.
  void OpenOnVandal() {
    // Purchase and selection are written before the garage opens, because it opens on the stored
    // selection. Index 1 is Vandal's place in the car list, the same number ShowCar takes.
    inv().BuyCarwith_coin("Vandal(Clone)");
    inv().SetLastSelectedCar(1);
    OpenGarage();
  }
  // Collects what hangs on the wheels themselves instead of trusting the screen's rim index, so a
  // rim left behind by a swap shows up as a fifth entry. Rims already marked for destruction are
  // skipped, since they can still be listed as children until they are removed.
  std::vector<Object*> FittedRims() {
    std::vector<Object*> out;
    auto* body = ui().CurrentSelectedCar->GetComponentInChildren<CarBodiesHolder>(true);
    for (auto& wheel : body->Wheels)
      for (Object* c : wheel->children())
        if (!c->pendingDestroy() && c->name.find("Rim") == 0) out.push_back(c);
    return out;
  }
  float WheelCamber() { return ui().CurrentCarWheels.front()->GetComponent<Wheel>()->camber; }
};

TEST_F(CustomiseTest, APickedColourIsStoredAt8BitsAndAppliedOpaque) {
  OpenOnVandal();
  Tap("ColorSelection");
  EXPECT_TRUE(Active(ui().ColorPicker));
  EXPECT_FALSE(Active(ui().BaseUI));
  ui().ColorChanged({1.0f, 0.5f, 0.0f, 0.3f});
  Material& body = *attrs().BodyMaterial;
  EXPECT_FLOAT_EQ(body.color.a, 1) << "shown as it will come back";
  EXPECT_FLOAT_EQ(attrs().BodyDestroyedMaterial->color.r, 1);
  // Half of 255 is 127.5, which rounds up to 128, or 80 in hex. The alpha of 0.3 has no digits in
  // the stored text, which is why the car must be shown opaque straight away.
  EXPECT_EQ(secure->FindString("Vandal(Clone)TR_CC"), "FF8000");
  EXPECT_EQ(inv().CurrentHUDColor, (Color{1, 0.5f, 0, 1}));
  Tap("ConfirmColor");
  EXPECT_FALSE(Active(ui().ColorPicker));
  EXPECT_TRUE(Active(ui().BaseUI));
  // Away and back: the stored paint, rounded to its 8 bits.
  body.color = {0, 0, 0, 1};
  // Showing another car and coming back makes the garage read the paint from the store. The
  // material was blackened just before, so a leftover colour cannot satisfy the checks: green must
  // return as 128/255, about 0.502, not the 0.5 that was picked.
  ShowCar(2);
  ShowCar(1);
  EXPECT_FLOAT_EQ(body.color.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(body.color.a, 1);
}

TEST_F(CustomiseTest, AColourOutOfRangeReachesTheCarAndHUDAsItIsStored) {
  OpenOnVandal();
  ui().ColorChanged({NAN, 2.0f, -1.0f, NAN});
  // NaN red becomes 0, green 2 is cut to 1, blue -1 is raised to 0, and alpha is 1 as for any
  // pick. The store, both materials and the HUD must agree on this one cleaned value, or the car
  // would change colour when shown again.
  const Color stored{0, 1, 0, 1};
  EXPECT_EQ(secure->FindString("Vandal(Clone)TR_CC"), "00FF00");
  EXPECT_EQ(attrs().BodyMaterial->color, stored);
  EXPECT_EQ(attrs().BodyDestroyedMaterial->color, stored);
  EXPECT_EQ(inv().CurrentHUDColor, stored);
}

TEST_F(CustomiseTest, ThePickerReportsCellsHuesAndNamedSwatches) {
  OpenOnVandal();
  Tap("ColorSelection");
  Tap("Swatch_Red");
  EXPECT_EQ(secure->FindString("Vandal(Clone)TR_CC"), "DB1A1A");
  Tap("Hue_6");  // a third of the way round: green
  Color g = attrs().BodyMaterial->color;
  EXPECT_GT(g.g, g.r);
  EXPECT_GT(g.g, g.b);
  Tap("SV_0_7");  // no saturation, full value: white
  EXPECT_EQ(secure->FindString("Vandal(Clone)TR_CC"), "FFFFFF");
  EXPECT_EQ(ColorFromHSV(0, 1, 1), (Color{1, 0, 0, 1}));
  // NaN saturation counts as 0, and without saturation the hue has no effect, so full value gives
  // white.
  EXPECT_EQ(ColorFromHSV(NAN, NAN, 1), (Color{1, 1, 1, 1}));
}

TEST_F(CustomiseTest, AMalformedStoredColourReadsAsNoColour) {
  // The text has the right length but ends in a character that is no hex digit, so a length check
  // alone would let it through.
  secure->SetString("Vandal(Clone)TR_CC", "12345Z");
  OpenOnVandal();
  EXPECT_EQ(attrs().BodyMaterial->color, (Color{0.14f, 0.36f, 0.86f, 1})) << "the car's own paint";
  EXPECT_EQ(secure->FindString("Vandal(Clone)TR_CC"), "12345Z") << "left alone";
}

TEST_F(CustomiseTest, ACarThatCannotBePaintedIgnoresPaintAndFinish) {
  inv().BuyCarwith_coin("Nomad(Clone)");
  inv().SetLastSelectedCar(4);
  OpenGarage();
  ASSERT_FALSE(attrs().CanCustomizeColor);
  EXPECT_FALSE(ui().ColorPicker->activeSelf());
  Color before = attrs().BodyMaterial->color;
  // Both handlers are called directly, because their buttons are out of reach for this car. The
  // refusal therefore has to sit in the handlers too, and it must come before the store is
  // written: neither key may appear.
  ui().ColorChanged({1, 0, 0, 1});
  ui().ChangeMaterial(1);
  EXPECT_EQ(attrs().BodyMaterial->color, before);
  EXPECT_FALSE(secure->HasKey("Nomad(Clone)TR_CC"));
  EXPECT_FALSE(secure->HasKey("Nomad(Clone)TR_CM"));
  // No PAINT to press, and the picker stays shut if asked anyway; RIMS and TUNE stay.
  EXPECT_FALSE(Pressable("ColorSelection"));
  EXPECT_TRUE(Pressable("RimsSettings"));
  ui().ColorSelection();
  EXPECT_FALSE(ui().ColorPicker->activeSelf());
  EXPECT_TRUE(Active(ui().BaseUI));
  inv().BuyCarwith_coin("Vandal(Clone)");
  ShowCar(1);
  EXPECT_TRUE(Pressable("ColorSelection")) << "back for a car that takes paint";
}

TEST_F(CustomiseTest, TheFinishHighlightFollowsTheLastFinishAlsoWhenRestored) {
  OpenOnVandal();
  Tap("ColorSelection");
  Tap("Finish_Metallic");
  const int metallic = 2;
  EXPECT_EQ(inv().GetColorMaterial("Vandal(Clone)"), metallic);
  // Exactly one highlight may be lit, so the loop checks the others are off as well as the chosen
  // one being on.
  for (size_t i = 0; i < ui().ColorMaterialsSelection.size(); ++i)
    EXPECT_EQ(ui().ColorMaterialsSelection[i]->activeSelf(), static_cast<int>(i) == metallic) << i;
  Material& body = *attrs().BodyMaterial;
  EXPECT_FLOAT_EQ(body.GetFloat("_Metallic"), ui().ColorMaterials[metallic]->GetFloat("_Metallic"));
  EXPECT_FLOAT_EQ(body.GetFloat("_Glossiness"), ui().ColorMaterials[metallic]->GetFloat("_Glossiness"));
  Tap("ConfirmColor");
  // The highlights are shared by all cars, so showing a car without a stored finish has to clear
  // them; otherwise Vandal's metallic mark would carry over. Returning to Vandal lights it again
  // from the stored index.
  ShowCar(2);  // no finish stored for this one, nor for Nomad, which takes none
  for (auto& o : ui().ColorMaterialsSelection) EXPECT_FALSE(o->activeSelf()) << shownName();
  ShowCar(4);
  for (auto& o : ui().ColorMaterialsSelection) EXPECT_FALSE(o->activeSelf()) << shownName();
  ShowCar(1);
  EXPECT_TRUE(ui().ColorMaterialsSelection[metallic]->activeSelf());
}

TEST_F(CustomiseTest, AFinishOutsideTheListsIsRefusedAndTheStoredIndexKept) {
  // The bad index goes into the store before the garage opens, so it is the restoring path that
  // has to refuse 40.
  secure->SetInt("Vandal(Clone)TR_CM", 40);
  OpenOnVandal();
  EXPECT_EQ(inv().GetColorMaterial("Vandal(Clone)"), 40);
  for (auto& o : ui().ColorMaterialsSelection) EXPECT_FALSE(o->activeSelf());
  // Lists of unequal length: nothing applied either.
  ui().ColorMaterialsSelection.pop_back();
  float before = attrs().BodyMaterial->GetFloat("_Metallic");
  // Index 0 exists in both lists, yet it is refused because the highlight list is now one shorter
  // than the material list. Neither the material nor the stored 40 may change.
  ui().ChangeMaterial(0);
  EXPECT_FLOAT_EQ(attrs().BodyMaterial->GetFloat("_Metallic"), before);
  EXPECT_EQ(inv().GetColorMaterial("Vandal(Clone)"), 40);
}

TEST_F(CustomiseTest, RimsRingAroundAndConfirmStoresTheShownRim) {
  OpenOnVandal();
  const int rims = static_cast<int>(ui().rimsHolder->Rims.size());
  ASSERT_GE(rims, 6);
  EXPECT_EQ(ui().CurrentRimIndex, 0);
  EXPECT_EQ(FittedRims().size(), 4u);
  Tap("RimsSettings");
  EXPECT_FALSE(ui().Orbit->CanRotate);
  Seconds(1.1f);
  // Going back from rim 0 wraps to the last one. The two steps forward then go from the last to 0
  // and on to 1, so the ring is crossed in both directions.
  Tap("PreviousRim");
  EXPECT_EQ(ui().CurrentRimIndex, rims - 1);
  Frames(1);
  EXPECT_EQ(FittedRims().size(), 4u) << "one rim per wheel";
  Tap("NextRim");
  Tap("NextRim");
  EXPECT_EQ(ui().CurrentRimIndex, 1);
  // Browsing changes the fitted rims but not the profile. Confirming writes rim 1 both to the
  // inventory, for later visits, and to the shared object, for the session.
  EXPECT_EQ(inv().GetCarRims("Vandal(Clone)"), 0) << "nothing stored before confirming";
  Tap("ConfirmRims");
  EXPECT_EQ(inv().GetCarRims("Vandal(Clone)"), 1);
  EXPECT_EQ(shared().CarRimsIndex, 1);
  Seconds(1.1f);
  EXPECT_TRUE(ui().Orbit->CanRotate);
  EXPECT_TRUE(Active(ui().BaseUI));
}

TEST_F(CustomiseTest, APurchaseRefitsOneRimPerWheel) {
  inv().UpdateCash(10000);
  // Rim 3 is stored while the car is still unbought, so the purchase has to fit the stored rim,
  // replacing the earlier set without adding four more.
  inv().SetCarRims("Vandal(Clone)", 3);
  inv().SetLastSelectedCar(1);
  OpenGarage();
  Tap("PurchaseWithCoins");
  Frames(1);
  auto rims = FittedRims();
  ASSERT_EQ(rims.size(), 4u);
  for (Object* r : rims) EXPECT_EQ(r->name, ui().rimsHolder->Rims[3]->name + "(Clone)");
}

TEST_F(CustomiseTest, AStoredRimOutsideTheListShowsRimZeroAndAnEmptyListIsSafe) {
  inv().SetCarRims("Vandal(Clone)", 77);
  OpenOnVandal();
  EXPECT_EQ(ui().CurrentRimIndex, 0);
  EXPECT_EQ(FittedRims().size(), 4u);
  EXPECT_EQ(inv().GetCarRims("Vandal(Clone)"), 77) << "left alone until the player confirms";
  // With no rims there is no count to wrap around, and a remainder by zero would be undefined, so
  // both steps must leave the index at 0.
  ui().rimsHolder->Rims.clear();
  ui().NextRim();
  ui().PreviousRim();
  EXPECT_EQ(ui().CurrentRimIndex, 0);
}

TEST_F(CustomiseTest, StoredValuesOpenInTheirRangeAndConfirmWritesThemBack) {
  // Camber 5 lies within this car's 3..6; set before the range, the slider's own
  // 0..1 would cut it to 1.
  inv().SetCarSettings(PlayerInventory::Camber, "Vandal(Clone)", 5);
  inv().SetCarSettings(PlayerInventory::Suspension, "Vandal(Clone)", 0.3f);
  OpenOnVandal();
  Tap("CarSettingsMode");
  EXPECT_FLOAT_EQ(ui().CamberSlider->value(), 5);
  EXPECT_FLOAT_EQ(ui().CamberSlider->minValue, 3);
  EXPECT_FLOAT_EQ(ui().CamberSlider->maxValue, 6);
  EXPECT_FLOAT_EQ(ui().SuspensionSlider->value(), 0.3f);
  EXPECT_FLOAT_EQ(WheelCamber(), 5);
  Seconds(1.1f);
  Tap("CamberSliderUp");
  // One press adds 0.3, a tenth of the 3 to 6 range.
  EXPECT_FLOAT_EQ(ui().CamberSlider->value(), 5.3f);
  Tap("SuspensionSliderUp");
  // The shell's offset is measured from the car's default suspension, not from the value the
  // screen opened with, and the shell moves by half that difference.
  const float raised = ui().CurrentSuspensionValue - attrs().DefaultSuspensionValue;
  EXPECT_GT(raised, 0);
  EXPECT_FLOAT_EQ(ui().CurrentSelectedCar->transform().Find("Body/NormalBody")->localPosition.y, raised * 0.5f)
      << "the shell shows the ride height";
  // One step down cancels the step up, so confirming should write back the 0.3 that was stored at
  // the start.
  Tap("SuspensionSliderDown");
  Tap("ConfirmSettings");
  EXPECT_FLOAT_EQ(inv().GetCarSettings(PlayerInventory::Camber, "Vandal(Clone)"), 5.3f);
  EXPECT_FLOAT_EQ(inv().GetCarSettings(PlayerInventory::Suspension, "Vandal(Clone)"), 0.3f);
  EXPECT_FLOAT_EQ(shared().CarCamber, 5.3f);
}

TEST_F(CustomiseTest, NothingStoredOpensOnTheDefaultsAndConfirmStoresThem) {
  OpenOnVandal();
  Tap("CarSettingsMode");
  EXPECT_FLOAT_EQ(ui().SuspensionSlider->value(), attrs().DefaultSuspensionValue);
  EXPECT_FLOAT_EQ(ui().CamberSlider->value(), attrs().MinCamberValue);
  Seconds(1.1f);
  Tap("ConfirmSettings");
  // The presence check matters here: reading a value alone could not tell a stored default from a
  // fallback.
  EXPECT_TRUE(inv().HasCarSettings(PlayerInventory::Suspension, "Vandal(Clone)"));
  EXPECT_FLOAT_EQ(inv().GetCarSettings(PlayerInventory::Camber, "Vandal(Clone)"), attrs().MinCamberValue);
}

TEST_F(CustomiseTest, BrokenLimitsAndStoredNaNGiveFiniteValuesAndTheStoreIsLeftAlone) {
  inv().SetCarSettings(PlayerInventory::Suspension, "Vandal(Clone)", NAN);
  inv().SetCarSettings(PlayerInventory::Camber, "Vandal(Clone)", 40);
  OpenOnVandal();
  EXPECT_TRUE(std::isfinite(ui().CurrentSuspensionValue));
  // NaN cannot be clamped into a range in any useful way, so it is treated as nothing stored and
  // the default is used. Camber 40 is a real number and is cut to the limit of 6, while the store
  // keeps 40.
  EXPECT_FLOAT_EQ(ui().CurrentSuspensionValue, attrs().DefaultSuspensionValue);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(shared().CarCamber, 6) << "held to the car's limit";
  EXPECT_FLOAT_EQ(inv().GetCarSettings(PlayerInventory::Camber, "Vandal(Clone)"), 40);
  // The limits are changed on the list's own entry, not on the car now on display, so Vandal has
  // to be shown afresh before they take effect. The reversed 9 and 4 are then read as 4 to 9, and
  // the stored 40 is cut to 9 instead of 6.
  auto* tpl = ui().carHolderScript->cars[1]->GetComponent<CarAttributes>();
  tpl->MinCamberValue = 9;  // reversed limits
  tpl->MaxCamberValue = 4;
  ShowCar(2);
  ShowCar(1);
  Tap("CarSettingsMode");
  EXPECT_FLOAT_EQ(ui().CamberSlider->minValue, 4);
  EXPECT_FLOAT_EQ(ui().CamberSlider->maxValue, 9);
  EXPECT_FLOAT_EQ(ui().CamberSlider->value(), 9);
}

TEST_F(CustomiseTest, WheelAlignHandsTheStoredCamberOrTheCarsOwnMinimum) {
  inv().SetCarSettings(PlayerInventory::Camber, "Tempest(Clone)", 7);
  inv().BuyCarwith_coin("Tempest(Clone)");
  inv().SetLastSelectedCar(2);
  OpenGarage();
  // The wheel values reach the shared object a little after the car appears, so time has to pass
  // before they are read.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(shared().CarCamber, 7);
  EXPECT_FLOAT_EQ(WheelCamber(), 7);
  EXPECT_FLOAT_EQ(shared().CarSuspension, attrs().DefaultSuspensionValue);
  // The next car has nothing stored: it hands its own minimum, not the 7 of before.
  ShowCar(3);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(shared().CarCamber, attrs().MinCamberValue);
  EXPECT_FLOAT_EQ(shared().CarSuspension, attrs().DefaultSuspensionValue);
  // The session's car index follows the car on show, so it must move together with the wheel
  // values; a mismatch would pair one car with another's settings.
  EXPECT_EQ(shared().CarIndex, 3);
}

}  // namespace
}  // namespace tolvan
