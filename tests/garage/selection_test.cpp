// The ring of cars, the owned/locked refresh, the stat bars and the stored switches.
#include <climits>
#include <cmath>

#include "flow/load_scene.h"
#include "garage/garage_texts.h"
#include "session/cars_holder.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Compares what the garage shows with what the profile stores: the place in the ring of cars, the
// owned or locked panels, the stat bars, the switches and the cash labels. Tests of the first
// display write the profile before OpenGarage, because the scene takes its state from there on
// arrival. Later changes go through a press or a direct call, after which labels and stored values
// are read again. The ring test steps left from car 0 to the last one and right again to 0.
TEST_F(GarageTest, TheRingWrapsBothWaysAndRemembersTheShownCar) {
  OpenGarage();
  const int last = static_cast<int>(ui().carHolderScript->cars.size()) - 1;
  EXPECT_EQ(ui().CurrentIndex, 0);
  EXPECT_EQ(shownName(), "Sparrow(Clone)");
  Tap("SwitchLeftSelection");
  EXPECT_EQ(ui().CurrentIndex, last);
  EXPECT_EQ(shownName(), "Nomad(Clone)");
  EXPECT_EQ(inv().GetLastSelectedCar(), last);  // kept although not owned
  EXPECT_EQ(shared().CarIndex, last);
  Tap("SwitchRightSelection");
  EXPECT_EQ(ui().CurrentIndex, 0);
  EXPECT_TRUE(Active(ui().SwitchFlasher));
  Seconds(0.4f);
  EXPECT_FALSE(Active(ui().SwitchFlasher));
  // By now the cars replaced by the two switches must be gone from the world, or the count below
  // exceeds 1.
  Frames(2);
  int cars = 0;
  for (Object* o : world.AllObjects())
    if (o->GetComponent<CarAttributes>()) ++cars;
  EXPECT_EQ(cars, 1) << "exactly one car on the stand";
}

TEST_F(GarageTest, ASingleCarListRecreatesThatCarOnEachSwitch) {
  OpenGarage();
  // With one entry, the next car after index 0 is index 0 again, so an unchanged index must not be
  // taken as nothing to do.
  ui().carHolderScript->cars.resize(1);
  Object* before = ui().CurrentSelectedCar.get();
  ui().SwitchRightSelection();
  // The old pointer is only compared, not followed, since the switch replaced its car.
  EXPECT_NE(ui().CurrentSelectedCar.get(), before);
  EXPECT_EQ(ui().CurrentIndex, 0);
  EXPECT_TRUE(ui().StartLineFilling);
}

TEST_F(GarageTest, ANextVisitStartsOnTheLastCarLockedWithItsPrice) {
  inv().SetLastSelectedCar(1);
  OpenGarage();
  EXPECT_EQ(shownName(), "Vandal(Clone)");
  EXPECT_TRUE(Active(ui().PurchaseOptionsHolder));
  EXPECT_TRUE(Active(ui().LockImage));
  EXPECT_FALSE(Active(ui().PlayButton));
  EXPECT_EQ(ui().CoinsPriceText->text, "5000");
  EXPECT_TRUE(Active(ui().VideoButton));
  for (auto& o : ui().LockedObjects) EXPECT_FALSE(o->activeSelf());
}

TEST_F(GarageTest, AStoredLastCarOutsideTheListShowsTheFirstCar) {
  // One value past the end of the list and one before its start.
  for (int stored : {99, -1}) {
    inv().SetLastSelectedCar(stored);
    // Without this, the message logged for 99 would also satisfy the check for -1.
    world.log().Clear();
    OpenGarage();
    EXPECT_EQ(ui().CurrentIndex, 0) << stored;
    EXPECT_EQ(shownName(), "Sparrow(Clone)");
    bool logged = false;
    for (auto& l : world.log().history()) logged |= l.find("outside the car list") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

TEST_F(GarageTest, OwnedCarsShowPlayAndCustomisingShareCarsNoVideo) {
  OpenGarage();
  // The starter is owned with no flag stored.
  EXPECT_FALSE(inv().IsCarBought("Sparrow(Clone)"));
  EXPECT_FALSE(Active(ui().PurchaseOptionsHolder));
  EXPECT_TRUE(Active(ui().PlayButton));
  EXPECT_FALSE(Active(ui().LockImage));
  for (auto& o : ui().LockedObjects) EXPECT_TRUE(Active(o));

  ShowCar(4);  // had by sharing: the price alone, no "or" and no videos
  ASSERT_TRUE(attrs().CanPurchaseWithShare);
  EXPECT_TRUE(Active(ui().PurchaseOptionsHolder));
  EXPECT_FALSE(Active(ui().VideoButton));
  EXPECT_EQ(ui().CoinsPriceText->text, std::to_string(attrs().CoinsPrice));
  EXPECT_FALSE(Active(ui().OrTextArabic));
  EXPECT_FALSE(Active(ui().OrTextEnglish));

  ShowCar(1);  // a car with videos: the "or" of the profile's language between the two
  ASSERT_FALSE(attrs().CanPurchaseWithShare);
  EXPECT_TRUE(Active(ui().VideoButton));
  EXPECT_TRUE(Active(ui().OrTextArabic));  // a new profile reads Arabic
  EXPECT_FALSE(Active(ui().OrTextEnglish));
  inv().SetLanguage(1);
  ui().CheckOrText();
  EXPECT_TRUE(Active(ui().OrTextEnglish));
  EXPECT_FALSE(Active(ui().OrTextArabic));
  inv().SetLanguage(7);  // neither language: left as it was
  ui().CheckOrText();
  EXPECT_TRUE(Active(ui().OrTextEnglish));
}

TEST_F(GarageTest, AnUnknownStoredLanguageShowsOneOrLabelInEnglish) {
  // Opening with an unknown language has no earlier label to keep, unlike the change to 7 in an
  // open garage above, so one has to be chosen.
  inv().SetLanguage(2);
  inv().SetLastSelectedCar(1);
  OpenGarage();
  ASSERT_TRUE(Active(ui().PurchaseOptionsHolder));
  EXPECT_TRUE(Active(ui().OrTextEnglish));
  EXPECT_FALSE(Active(ui().OrTextArabic));
}

TEST_F(GarageTest, StoreBarsStopAtTheirTargetsAndAZeroScaleGivesAnEmptyTarget) {
  OpenGarage();
  ShowCar(2);
  float health = static_cast<float>(attrs().HealthPoints) / ui().MaxHealth;
  EXPECT_FLOAT_EQ(ui().TargetHealthFillAmount, health);
  EXPECT_FLOAT_EQ(ui().TargetSpeedFillAmount, 220.0f / ui().MaxSpeed);
  Seconds(1);
  EXPECT_FALSE(ui().StartFillingHealth);
  EXPECT_FALSE(ui().StartFillingSpeed);
  // The bars grow by 2 a second, about 0.033 a frame, so a full bar takes half a second. A bar
  // stops on the first step at or past its target: for 0.51, fifteen steps give 0.5 and the
  // sixteenth stops it at 0.533.
  float step = 2 * kDt;
  EXPECT_GE(ui().StoreHealthFiller->fillAmount, health);
  EXPECT_LT(ui().StoreHealthFiller->fillAmount, health + step + 1e-4f) << "the first fill to reach the target";
  // Intro bars: the line pair, then the box pair, then both stop.
  EXPECT_FALSE(ui().StartLineFilling);
  EXPECT_FALSE(ui().StartBoxFilling);
  EXPECT_FLOAT_EQ(ui().HealthBoxFiller->fillAmount, 1);

  // Dividing by this scale would give infinity or NaN, and a bar comparing itself with NaN would
  // never find its target reached.
  ui().MaxHealth = 0;
  ui().SwitchRightSelection();
  EXPECT_FLOAT_EQ(ui().TargetHealthFillAmount, 0) << "not NaN";
  Frames(1);
  EXPECT_FALSE(ui().StartFillingHealth) << "stops after one step";
  // The switch starts the bar from 0 and one step is added before the target is tested, so it
  // rests at one step, not at 0.
  EXPECT_NEAR(ui().StoreHealthFiller->fillAmount, step, 1e-5f);
}

TEST_F(GarageTest, SwitchesShowTheStoredSettingsSoTheFirstPressFlipsThem) {
  inv().SetSlowMo(0);
  inv().SetHDMode(0);
  OpenGarage();
  EXPECT_FALSE(ui().SlowMoToggleEffect->isOn());
  Tap("SlowMoToggleEffect");
  EXPECT_EQ(inv().GetSlowMo(), 1);
  Tap("SlowMoToggleEffect");
  EXPECT_EQ(inv().GetSlowMo(), 0);

  Tap("MusicButtonToggle");
  EXPECT_EQ(inv().GetMusicPrefs(), 0);
  Tap("SoundsButtonToggle");
  EXPECT_EQ(inv().GetSoundsPrefs(), 0);
  // The sounds switch pauses the whole audio output, not just its own stored flag.
  EXPECT_TRUE(world.audio().pause);
  Tap("SoundsButtonToggle");
  EXPECT_FALSE(world.audio().pause);
  inv().SetMusicPrefs(5);  // neither on nor off: reads as off, so a press turns it on
  Tap("MusicButtonToggle");
  EXPECT_EQ(inv().GetMusicPrefs(), 1);
}

TEST_F(GarageTest, CashLabelsFollowEveryChange) {
  OpenGarage();
  Tap("freeCOinByAD");
  for (Text* t : {ui().CurrentCashText.get(), ui().MyCash.get(), ui().RewardPanelCashText.get()})
    if (t) {
      EXPECT_EQ(t->text, "10020");
    }
  // Three amounts in turn: 20 + 10000 = 10020, less 30 is 9990, and the second button's 20000
  // makes 29990.
  ui().UpdateCash(-30);
  EXPECT_EQ(ui().CurrentCashText->text, "9990");
  Tap("freeCOinByAD2");
  EXPECT_EQ(inv().GetCash(), 29990);
  // Every grant goes through the profile's sum, which stops at the int's end.
  inv().UpdateCash(INT_MAX);
  Tap("freeCOinByAD2");
  EXPECT_EQ(inv().GetCash(), INT_MAX);
  EXPECT_EQ(ui().CurrentCashText->text, std::to_string(INT_MAX));
}

TEST_F(GarageTest, BackLeadsToTheMenuThroughTheLoadingScreenAndTheBackKeyPressesIt) {
  OpenGarage();
  EXPECT_EQ(FindBackControl(world), FindActiveControl(world, "BackButton"));
  Tap("ColorSelection");
  EXPECT_EQ(FindBackControl(world), FindActiveControl(world, "ConfirmColor")) << "a mode's own way out first";
  Tap("ConfirmColor");
  Tap("BackButton");
  EXPECT_TRUE(Active(ui().LoadingScreen));
  EXPECT_EQ(ui().LoadingScreen->GetComponent<LoadScene>()->SceneName, "MainMenu");
  // Stops after 300 frames, or five seconds, so a load that never ends is reported by the check
  // below.
  for (int i = 0; i < 300 && world.scenes().GetActiveScene()->name != "MainMenu"; ++i) Frames(1);
  EXPECT_EQ(world.scenes().GetActiveScene()->name, "MainMenu");
}

TEST(GarageTexts, EveryTextHasBothLanguages) {
  for (const std::string& key : GarageTextKeys()) {
    const std::string& en = GarageText(key, 1);
    const std::string& ar = GarageText(key, 0);
    EXPECT_FALSE(en.empty()) << key;
    EXPECT_FALSE(ar.empty()) << key;
    // Catches a text entered once and copied to the other language.
    EXPECT_NE(en, ar) << key;
  }
  // An unknown key comes back as its own text.
  EXPECT_EQ(GarageText("NoSuchKey", 1), "NoSuchKey");
}

}  // namespace
}  // namespace tolvan
