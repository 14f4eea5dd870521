// Buying with cash in one transaction, unlocking by videos, the share reward.
#include "garage/share_manager.h"
#include "platform/share/share_sheet.h"
#include "session/cars_holder.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Drives purchases and the share reward through the garage's own buttons, then checks the profile,
// the labels and the panels against one another. A fresh profile already holds 20 cash, so a test
// that needs an exact balance adds the difference before OpenGarage: here 4980 + 20 = 5000, which
// the price takes down to 0. Failures come from the fixture's store, where Arm drops one text
// write and busy refuses a transaction; both are reset before the retry. The share reward is paid
// on a delay, so those tests run frames with Seconds before they read the cash.
TEST_F(GarageTest, ExactCashBuysTheCarLeavesNothingAndRefreshesEveryLabel) {
  inv().UpdateCash(5000 - 20);
  OpenGarage();
  ShowCar(1);
  Tap("PurchaseWithCoins");
  EXPECT_TRUE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 0);
  // A label that is null is skipped; the others must all show the new balance.
  for (Text* t : {ui().CurrentCashText.get(), ui().MyCash.get(), ui().RewardPanelCashText.get()})
    if (t) {
      EXPECT_EQ(t->text, "0");
    }
  EXPECT_FALSE(Active(ui().PurchaseOptionsHolder));
  EXPECT_TRUE(Active(ui().PlayButton));
  for (auto& o : ui().LockedObjects) EXPECT_TRUE(Active(o));
}

TEST_F(GarageTest, TooLittleCashShowsThePopupAndChangesNothing) {
  // One short of the price: 4979 + 20 = 4999 against 5000.
  inv().UpdateCash(4999 - 20);
  OpenGarage();
  ShowCar(1);
  Tap("PurchaseWithCoins");
  EXPECT_TRUE(Active(ui().NotEnoughCashPopup));
  EXPECT_FALSE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 4999);
  Tap("CloseNotEnoughCash");
  EXPECT_FALSE(Active(ui().NotEnoughCashPopup));
}

TEST_F(GarageTest, APurchaseThatCannotPayLeavesTheCarUnowned) {
  inv().UpdateCash(10000);
  OpenGarage();
  ShowCar(1);
  // The second write of the purchase (the cash) does not land.
  plain->Arm(2);
  Tap("PurchaseWithCoins");
  // Zero turns the failure off and also stops the counting, since failAt > 0 is tested before
  // writes_ is raised.
  plain->Arm(0);
  // The first write did land, so an unowned car shows that it was not kept without the second.
  EXPECT_FALSE(inv().IsCarBought("Vandal(Clone)")) << "no free car";
  EXPECT_EQ(inv().GetCash(), 10020);
  EXPECT_TRUE(Active(ui().PurchaseOptionsHolder));
  // And the first write failing leaves the cash.
  plain->Arm(1);
  Tap("PurchaseWithCoins");
  plain->Arm(0);
  EXPECT_FALSE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 10020);
  Tap("PurchaseWithCoins");
  EXPECT_TRUE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 5020);
}

TEST_F(GarageTest, APurchaseWhileAnotherProgramHoldsTheStoreChangesNothingAndSaysSo) {
  inv().UpdateCash(10000);
  OpenGarage();
  ShowCar(1);
  // Begin now refuses before anything is written, and the reason it records has the same words the
  // notice below ends with.
  plain->busy = true;
  Tap("PurchaseWithCoins");
  plain->busy = false;
  EXPECT_FALSE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 10020);
  EXPECT_EQ(ui().CurrentCashText->text, "10020");
  EXPECT_TRUE(Active(ui().PurchaseOptionsHolder));
  EXPECT_EQ(inv().StoreNotice(), "Progress could not be saved: another program holds the profile.");
  Tap("PurchaseWithCoins");
  EXPECT_TRUE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_EQ(inv().GetCash(), 5020);
}

TEST_F(GarageTest, AShareRewardThatCannotBeSavedIsPaidOnTheNextShare) {
  inv().SetLanguage(1);
  OpenGarage();
  plain->busy = true;
  Tap("ShareButtonForCash");
  Seconds(5.5f);
  plain->busy = false;
  EXPECT_EQ(inv().GetCash(), 20);
  // Flag and cash have to fail together: a claimed flag beside 20 cash would lose the reward for
  // good.
  EXPECT_FALSE(inv().IsShareClaimed());
  EXPECT_FALSE(inv().StoreNotice().empty());
  EXPECT_EQ(ui().ShareLabel->text, "SHARE: 500 CASH") << "still to be had";
  Tap("ShareButtonForCash");
  Seconds(5.5f);
  EXPECT_EQ(inv().GetCash(), 520);
  EXPECT_TRUE(inv().IsShareClaimed());
  EXPECT_EQ(ui().ShareLabel->text, "SHARE") << "paid: no more promise";
}

TEST_F(GarageTest, APaidShareRewardIsNotPromisedInEitherLanguage) {
  inv().ClaimShareReward(500);
  for (int lang : {1, 0}) {
    inv().SetLanguage(lang);
    OpenGarage();
    EXPECT_EQ(ui().ShareLabel->text, lang == 0 ? "شارك" : "SHARE");
    EXPECT_TRUE(Pressable("ShareButtonForCash")) << "sharing itself still works";
  }
}

TEST_F(GarageTest, AnOwnedCarIsNotSoldAgain) {
  inv().UpdateCash(20000);
  OpenGarage();
  ShowCar(1);
  Tap("PurchaseWithCoins");
  ASSERT_EQ(inv().GetCash(), 15020);
  // Tap fails on a control that cannot be pressed, so this goes straight to the handler and relies
  // on its own check of ownership.
  ui().PurchaseWithCoins();  // a second press that slipped through
  EXPECT_EQ(inv().GetCash(), 15020);
  ShowCar(0);
  // The starter has no bought flag in the profile, so a check of that flag alone would charge for
  // it here.
  ui().PurchaseWithCoins();  // the starter, owned by default
  EXPECT_EQ(inv().GetCash(), 15020);
}

TEST_F(GarageTest, ANegativePriceBuysForNothingRatherThanPaying) {
  OpenGarage();
  // Set on the list's entry before ShowCar, so that the car created from it carries the price.
  // Subtracting -500 from 20 would give 520.
  ui().carHolderScript->cars[3]->GetComponent<CarAttributes>()->CoinsPrice = -500;
  ShowCar(3);
  Tap("PurchaseWithCoins");
  EXPECT_TRUE(inv().IsCarBought("Kestrel(Clone)"));
  EXPECT_EQ(inv().GetCash(), 20);
}

TEST_F(GarageTest, VideosCountFromTheCarsNumberAndPayTheCarTheyWereFor) {
  OpenGarage();
  ShowCar(1);
  Tap("VideoButton");
  EXPECT_EQ(ui().VideoRequestCar, 1) << "the request names its car";
  const int videos = attrs().VideosToUnlock;
  ASSERT_GT(videos, 1);
  EXPECT_EQ(ui().VideosPriceText->text, std::to_string(videos)) << "before the first video";
  // The argument is the car's index, not a number of videos; each call counts as one video.
  ui().PurchaseWithVideosSuccess(1);
  EXPECT_FALSE(inv().IsCarBought("Vandal(Clone)")) << "one video is not all of them";
  EXPECT_EQ(ui().VideosPriceText->text, std::to_string(videos - 1));
  // A payout arriving after the player moved on still goes to the car it was for.
  ShowCar(2);
  // Starts at 1 because one video is already counted.
  for (int i = 1; i < videos; ++i) ui().PurchaseWithVideosSuccess(1);
  EXPECT_TRUE(inv().IsCarBought("Vandal(Clone)"));
  EXPECT_FALSE(inv().IsCarBought("Tempest(Clone)"));
  EXPECT_TRUE(Active(ui().PurchaseOptionsHolder)) << "the shown car stays locked";
  ui().PurchaseWithVideosSuccess(1);  // one more video: the label never shows below 0
  ShowCar(1);
  EXPECT_EQ(ui().VideosPriceText->text, "0");
  EXPECT_FALSE(Active(ui().PurchaseOptionsHolder));
  ui().PurchaseWithVideosSuccess(99);  // no such car: nothing
}

TEST_F(GarageTest, TwoSharePressesPayTheRewardOnceFiveSecondsLater) {
  OpenGarage();
  Tap("ShareButtonForCash");
  Seconds(1);
  Tap("ShareButtonForCash");
  // About 4.5 s after the first press. The next second passes that press's deadline, and the two
  // seconds after it pass the second press's.
  Seconds(3.5f);
  EXPECT_EQ(inv().GetCash(), 20) << "not before 5 s";
  Seconds(1);
  EXPECT_EQ(inv().GetCash(), 520);
  EXPECT_TRUE(inv().IsShareClaimed());
  EXPECT_EQ(ui().CurrentCashText->text, "520");
  Seconds(2);
  EXPECT_EQ(inv().GetCash(), 520) << "the second check finds the flag set";
  Tap("ShareButtonForCash");
  Seconds(6);
  EXPECT_EQ(inv().GetCash(), 520);

  auto* sheet = world.FindObjectOfType<ShareSheet>(true);
  ASSERT_NE(sheet, nullptr);
  // Three presses opened the sheet three times, though only one of them paid.
  EXPECT_EQ(sheet->shareCount(), 3);
  EXPECT_EQ(sheet->lastShared(),
            "جرب هذي اللعبة مرة حلوة\n #TolvanRacer#Qarvend\n" + ShareManager::Instance->GameSmartLink);
  EXPECT_EQ(ShareManager::Instance->ShareText(true),
            "جرب هذي اللعبة مرة حلوة\n #TolvanRacer #Qarvend\n" + ShareManager::Instance->GameSmartLink);
}

TEST_F(GarageTest, TheShareNoticeShowsAndGoes) {
  OpenGarage();
  auto* sheet = world.FindObjectOfType<ShareSheet>(true);
  ASSERT_TRUE(sheet && sheet->notice);
  Tap("ShareButtonForCash");
  EXPECT_TRUE(sheet->notice->object().activeInHierarchy());
  Seconds(sheet->noticeSeconds + 0.2f);
  EXPECT_FALSE(sheet->notice->object().activeInHierarchy());
}

}  // namespace
}  // namespace tolvan
