// Rewarded videos and what they pay: every payout path of both networks, the double pay
// that an interstitial watched to its end no longer brings, no video available, the reward
// dispatch in scenes without a controller, and the free-cash ladder across scenes and starts.
#include "ads/reward_user.h"
#include "tests/ads/ad_calls_fixture.h"

namespace tolvan {
namespace {

using test::AdGame;

// Makes a network's loads fail after a short delay. Given to network A alone, it sends the reward
// requests to network B; given to both, it leaves no video at all.
constexpr const char* kNoFill = R"({"loadDelay":0.1,"failLoad":true})";

// Answers the run's rewards, counting them.
struct RunAnswers {
  int secondChances = 0, doubles = 0;
  // Keeps the callbacks registered; once it goes, run rewards find nobody to answer them. The
  // callbacks hold this object's address, so a copy would still count into the original.
  std::shared_ptr<RewardReceiver> token;
  explicit RunAnswers(AdCalls& ads) {
    RewardReceiver r;
    r.SecondChanceVideoSuccess = [this] { ++secondChances; };
    r.DoubleCoinsSuccess = [this] { ++doubles; };
    token = ads.AddRewardReceiver(std::move(r));
  }
};

// Tags are matched whole: another letter case, a trailing space or an unlisted amount such as 1000
// pays nothing.
TEST(RewardTags, OnlyTheExactCashTagsPay) {
  struct Case {
    const char* tag;
    std::optional<int32_t> cash;
  } cases[] = {{"CASH 150", 150}, {"CASH 250", 250}, {"CASH 350", 350},  {"CASH 500", 500},
               {"CASH 750", 750}, {"cash 150", {}},  {"CASH 150 ", {}},  {"CASH 1000", {}},
               {"", {}},          {"SaveMe", {}},    {"DOUBLE CASH", {}}};
  for (const Case& c : cases) EXPECT_EQ(CashForRewardTag(c.tag), c.cash) << '"' << c.tag << '"';
  // The car's name travels inside the tag and must come back unchanged. The bare prefix on the
  // next line names no car, so it yields nothing.
  EXPECT_EQ(CarForRewardTag(CarVideoTag("car3")), "car3");
  EXPECT_EQ(CarForRewardTag("CAR VIDEO "), std::nullopt);
  EXPECT_EQ(CarForRewardTag("CASH 150"), std::nullopt);
}

TEST(RewardVideo, NetworkAWatchedToTheEndPaysOnceAndClosedEarlyPaysNothing) {
  for (bool toEnd : {true, false}) {
    AdGame g;
    // Gives the rewarded ad time to load before it is asked for.
    g.Seconds(1);
    const int cash = g.profile->GetCash();
    g.ads->RewardVideo("CASH 150");
    ASSERT_EQ(g.screen->last.unit, "rewarded-unit");
    EXPECT_EQ(g.ads->rewardedShown(), 1);
    EXPECT_TRUE(g.ads->rewardPending());
    g.screen->Close(toEnd);
    // The payout is checked only after two frames, so that the close has been worked through by
    // then.
    g.Frames(2);
    EXPECT_EQ(g.profile->GetCash(), cash + (toEnd ? 150 : 0)) << toEnd;
    EXPECT_EQ(g.ads->videoAds, toEnd ? 1 : 0);
    EXPECT_FALSE(g.ads->rewardPending());
    // The tag is cleared even when the video was closed early, so a later event cannot pay for it.
    EXPECT_EQ(g.ads->_reward, "") << "nothing is left to pay";
    g.Seconds(1);
    EXPECT_TRUE(g.ads->rewardedAd->IsLoaded()) << "a fresh one is loaded after the close";
  }
}

TEST(RewardVideo, NetworkBPaysOnlyItsRewardedPlacementFinished) {
  struct Case {
    bool toEnd;
    bool failShow;
    int paid;
    bool warned;
  } cases[] = {{true, false, 150, false}, {false, false, 0, false}, {true, true, 0, true}};
  // In the last case the show itself fails, so there is no ad to close and toEnd plays no part.
  // That case must log the error, while an early close pays nothing and logs nothing.
  for (const Case& c : cases) {
    AdGame g({.knobsA = kNoFill, .knobsB = c.failShow ? R"({"loadDelay":0.1,"failShow":true})" : "{}"});
    std::vector<std::string> log;
    g.w.log().SetSink([&](const std::string& l) { log.push_back(l); });
    g.Seconds(1.5);
    const int cash = g.profile->GetCash();
    g.ads->RewardVideo("CASH 150");
    if (!c.failShow) {
      ASSERT_EQ(g.screen->last.unit, AdNetworkB::kRewardedPlacement);
      g.screen->Close(c.toEnd);
    }
    g.Frames(2);
    EXPECT_EQ(g.profile->GetCash(), cash + c.paid);
    EXPECT_FALSE(g.ads->rewardPending());
    EXPECT_EQ(std::count(log.begin(), log.end(), "The ad did not finish due to an error."), c.warned ? 1 : 0);
  }
}

// Network B shows interstitials and rewarded videos alike, and either can be watched to its end.
// Only the rewarded placement may pay, so finishing the interstitial must leave the last tag's
// reward alone.
TEST(RewardVideo, AnInterstitialWatchedToTheEndNeverPaysTheLastTagAgain) {
  AdGame g({.knobsA = kNoFill, .knobsB = "{}"});
  g.AllowAll();
  RunAnswers run(*g.ads);
  g.Seconds(1.5);
  g.ads->RewardVideo("SaveMe");
  g.screen->Close(true);
  g.Frames(2);
  EXPECT_EQ(run.secondChances, 1);
  g.Seconds(1.5);
  g.ads->ShowInterstitialB();
  ASSERT_EQ(g.screen->last.unit, AdNetworkB::kDefaultPlacement);
  g.screen->Close(true);
  g.Frames(2);
  EXPECT_EQ(run.secondChances, 1) << "the interstitial paid the second chance again";

  // The same with a cash tag: neither the cash nor the ladder moves again.
  g.Load("Menu");
  g.ads->RewardVideo("CASH 150");
  g.screen->Close(true);
  g.Frames(2);
  // Read after the video has paid, so the 150 is already in the baseline and any further payout
  // would show.
  const int cash = g.profile->GetCash();
  g.Seconds(1.5);
  g.ads->ShowInterstitialB();
  g.screen->Close(true);
  g.Frames(2);
  EXPECT_EQ(g.profile->GetCash(), cash);
  EXPECT_EQ(g.ads->videoAds, 1);
  // The one rewarded video moved the ladder from 10000 to 01000; a second count would have made it
  // 00100.
  EXPECT_EQ(g.Rungs(), "01000");
}

// With heldScreen off the ad ends by itself, without a Close from the test. Having shown one ad
// and paid once, the request must not go on to raise the no-video note.
TEST(RewardVideo, AnAdPlayedOutAtOnceStillPaysOnce) {
  for (bool fromB : {false, true}) {
    AdGame g({.knobsA = fromB ? kNoFill : R"({"loadDelay":0.1})", .knobsB = "{}", .heldScreen = false});
    g.Seconds(1.5);
    const int cash = g.profile->GetCash();
    g.ads->RewardVideo("CASH 500");
    g.Frames(3);
    EXPECT_EQ(g.profile->GetCash(), cash + 500) << fromB;
    EXPECT_EQ(g.ads->rewardedShown(), 1) << fromB;
    EXPECT_FALSE(g.noVideo->activeSelf()) << fromB;
  }
}

TEST(RewardVideo, WithNoVideoReadyThePlayerIsToldAndNothingIsPaid) {
  AdGame g({.knobsA = kNoFill, .knobsB = kNoFill});
  g.Seconds(1);
  const int cash = g.profile->GetCash();
  g.ads->RewardVideo("CASH 150");
  EXPECT_TRUE(g.noVideo->activeSelf());
  EXPECT_EQ(g.screen->presented, 0);
  // A failed request leaves neither a pending flag nor a tag behind, so it cannot be paid later by
  // another video.
  EXPECT_FALSE(g.ads->rewardPending());
  EXPECT_EQ(g.ads->_reward, "");
  g.Seconds(1.5);
  EXPECT_FALSE(g.noVideo->activeSelf()) << "the note hides itself";
  EXPECT_EQ(g.profile->GetCash(), cash);
  EXPECT_EQ(g.ads->videoAds, 0);
}

TEST(RewardVideo, TheCrossPromotionCheckPaysAtOnceWithoutAnAd) {
  AdGame g({.checkCrossPromo = true});
  g.Seconds(1);
  const int cash = g.profile->GetCash();
  g.ads->RewardVideo("CASH 750");
  // Read with no frame in between, so the payout happens inside the call.
  EXPECT_EQ(g.profile->GetCash(), cash + 750);
  EXPECT_EQ(g.screen->presented, 0);
}

TEST(RewardVideo, ASecondRequestWhileOneIsOnScreenDoesNotChangeWhatItPays) {
  AdGame g;
  RunAnswers run(*g.ads);
  g.Seconds(1);
  const int cash = g.profile->GetCash();
  g.ads->RewardVideo("CASH 150");
  // Comes while the first video is still on screen. The close must pay the 150 that video was
  // started for, not the second chance asked for here.
  g.ads->RewardVideo("SaveMe");
  g.screen->Close(true);
  g.Frames(2);
  EXPECT_EQ(g.profile->GetCash(), cash + 150);
  EXPECT_EQ(run.secondChances, 0);
}

TEST(RewardUser, EachTagGrantsItsOwnThing) {
  AdGame g({.memoryMB = 1024});  // every request pays at once
  g.Load("Menu");
  RunAnswers run(*g.ads);
  int32_t shownTotal = -1;
  RewardReceiver labels;
  // A receiver fills in only the callbacks it answers. The run, the labels and later the garage
  // are all registered together, and each reward reaches the one that handles it.
  labels.CashPaid = [&](int32_t, int32_t total) { shownTotal = total; };
  auto labelsToken = g.ads->AddRewardReceiver(labels);
  const int cash = g.profile->GetCash();

  g.ads->RewardVideo("CASH 350");
  EXPECT_EQ(g.profile->GetCash(), cash + 350);
  EXPECT_EQ(shownTotal, cash + 350) << "the scene's labels hear the new total";
  EXPECT_EQ(g.ladder->Reward_text->text, "CASH 350");
  EXPECT_TRUE(g.ladder->RewardPanel->activeSelf());

  g.ladder->RewardPanel->SetActive(false);
  g.ads->RewardVideo("SaveMe");
  EXPECT_EQ(run.secondChances, 1);
  EXPECT_EQ(g.ladder->Reward_text->text, "2nd Chance");

  std::vector<std::string> cars;
  RewardReceiver garage;
  garage.CarVideoWatched = [&](const std::string& car) { cars.push_back(car); };
  auto garageToken = g.ads->AddRewardReceiver(garage);
  g.ads->RewardVideo(CarVideoTag("car2"));
  EXPECT_EQ(cars, std::vector<std::string>{"car2"}) << "the video counts for the car it was asked for";

  // Hidden by hand first, so that the check below sees what this reward does and not a panel left
  // open by an earlier one.
  g.ladder->RewardPanel->SetActive(false);
  g.ads->RewardVideo("DOUBLE CASH");
  EXPECT_EQ(run.doubles, 1);
  EXPECT_FALSE(g.ladder->RewardPanel->activeSelf()) << "doubled cash shows no panel";

  for (const char* other : {"", "cash 150", "SAVEME", "CASH 100"}) g.ads->RewardVideo(other);
  EXPECT_EQ(g.profile->GetCash(), cash + 350);
  EXPECT_EQ(run.secondChances, 1);
  EXPECT_EQ(run.doubles, 1);
  // Of all the requests in this test only CASH 350 counts as a ladder video; the second chance,
  // the car, the doubled cash and the unknown tags do not. It adds one, although 350 is the third
  // rung's amount.
  EXPECT_EQ(g.ads->videoAds, 1);
}

TEST(RewardUser, CashIsPaidInASceneWithoutControllersAndRunRewardsWithoutARunOnlyLog) {
  AdGame g({.memoryMB = 1024});
  g.Load("Bare");
  std::vector<std::string> log;
  g.w.log().SetSink([&](const std::string& l) { log.push_back(l); });
  const int cash = g.profile->GetCash();
  g.ads->RewardVideo("CASH 250");
  EXPECT_EQ(g.profile->GetCash(), cash + 250) << "paid through the profile with no garage or menu";
  EXPECT_EQ(g.ads->videoAds, 1);
  {
    RunAnswers gone(*g.ads);  // a run controller that has since ended
  }
  // The receiver went with the block above, so these two tags have nobody to answer them: cash
  // stays as it was and each leaves its own log line.
  g.ads->RewardVideo("SaveMe");
  g.ads->RewardVideo("DOUBLE CASH");
  EXPECT_EQ(g.profile->GetCash(), cash + 250);
  EXPECT_NE(std::find(log.begin(), log.end(), "RewardUser: 'SaveMe' with no run to go on"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "RewardUser: 'DOUBLE CASH' with no run to pay"), log.end());
}

// Rungs() gives one digit per rung, with a 1 at the rung now on offer. Each finished video moves
// it one place to the right, from 10000 to 01000 and so on, until the fifth leaves 00000.
TEST(FreeCashLadder, ClimbsOneRungAVideoAcrossScenesAndStartsAgainOnANewStart) {
  {
    AdGame g;
    g.Load("Menu");
    EXPECT_EQ(g.Rungs(), "10000");
    const int cash = g.profile->GetCash();
    g.Seconds(1);
    g.ladder->RewardVideo1();
    g.screen->Close(true);
    g.Frames(2);
    EXPECT_EQ(g.Rungs(), "01000");
    EXPECT_EQ(g.ladder->Reward_text->text, "CASH 150");
    EXPECT_EQ(g.profile->GetCash(), cash + 150);

    g.Load("Other");  // a new scene rebuilds its ladder from the count
    EXPECT_EQ(g.Rungs(), "01000");
    const char* want[] = {"00100", "00010", "00001", "00000"};
    // Pointers to the rung methods let one loop press rungs two to five in order, each paired with
    // the ladder expected afterwards.
    void (VideoAd::*rungs[])() = {&VideoAd::RewardVideo2, &VideoAd::RewardVideo3, &VideoAd::RewardVideo4,
                                  &VideoAd::RewardVideo5};
    for (int i = 0; i < 4; ++i) {
      // A video is used up by each showing, so every rung waits for the next one to load.
      g.Seconds(1);
      (g.ladder->*rungs[i])();
      ASSERT_TRUE(g.screen->Close(true)) << i;
      g.Frames(2);
      EXPECT_EQ(g.Rungs(), want[i]) << i;
    }
    // All five rungs together pay 2000, each of them once.
    EXPECT_EQ(g.profile->GetCash(), cash + 150 + 250 + 350 + 500 + 750);
    g.Load("Menu");
    EXPECT_EQ(g.Rungs(), "00000") << "the ladder stays climbed for the run";
  }
  AdGame restarted;  // the count is not stored: a new start begins at the first rung
  restarted.Load("Menu");
  EXPECT_EQ(restarted.Rungs(), "10000");
}

}  // namespace
}  // namespace tolvan
