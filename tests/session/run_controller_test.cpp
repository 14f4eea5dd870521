// The run's controller: wreck, offer, results, cash and best score, double cash,
// slow-motion pitch, pause and leaving the run.
#include <gtest/gtest.h>

#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

// A store another program holds: no transaction starts while `busy` is set.
class BusyPrefs : public MemoryPrefs {
 public:
  // Set in mid-test, so that earlier writes succeed and later ones are refused.
  bool busy = false;

 protected:
  // Refusing here stops a transaction before it writes. The failure goes into the status because
  // the profile's notice to the player quotes lastFailure.
  bool Begin() override {
    if (!busy) return MemoryPrefs::Begin();
    ++status().failedWrites;
    status().lastFailure = "another program holds the profile";
    return false;
  }
};

// One store serves as the plain prefs and lies beneath the encrypted ones, so a single flag blocks
// both. Call this before the test writes to the profile: the scene's earlier prefs are replaced
// and what they held is no longer read. The returned pointer is for setting busy.
std::shared_ptr<BusyPrefs> PlugBusyStore(RunScene& s) {
  auto store = std::make_shared<BusyPrefs>();
  std::array<uint8_t, KeyMaterial::kSize> bytes{};
  bytes.fill(9);
  s.w.SetPrefs(store, std::make_shared<EncryptedPrefs>(store, KeyMaterial(bytes)));
  return store;
}

TEST(RunCash, OneUnitPerHundredPointsTruncated) {
  struct Case {
    int32_t total, cash;
  } cases[] = {
      {12345, 123},
      {99, 0},
      {100, 1},
      {0, 0},
      {-500, 0},
      // Above 2^24 single precision rounds the total first: 16777299 would pay 167773.
      {16777299, 167772},
      {2147483647, 21474836},
  };
  // Fractions are dropped, so 99 pays nothing and 12345 pays 123. A negative total pays 0 and does
  // not take cash away.
  for (const Case& c : cases) EXPECT_EQ(MiniGameController::CashForScore(c.total), c.cash) << c.total;
}

// Follows one wreck through Wrecked, Offer and Results, checking the car, the panels and the money
// at each step.
TEST(RunWreck, OfferAfterTheWreckThenDecliningPaysTheRun) {
  RunScene s;
  s.Bank(12345);
  s.Wreck();
  EXPECT_EQ(s.run->state(), RunState::Wrecked);
  EXPECT_FALSE(s.controller->canControl);
  EXPECT_TRUE(s.Shown(s.bodies->DamagedBody));
  EXPECT_FALSE(s.Shown(s.bodies->NormalBody));
  EXPECT_NEAR(s.body->drag, 1.5f, 1e-6f);
  // The offer opens between 1.7 s and 1.9 s after the wreck. Other tests wait 1.9 s to be sure of
  // finding it.
  s.Seconds(1.7);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup));
  s.Seconds(0.2);
  EXPECT_TRUE(s.Shown(s.run->SaveMePopup));
  EXPECT_EQ(s.run->state(), RunState::Offer);

  // No ad mediation: asking for the video leaves the offer up; declining ends the run.
  s.run->SecondChance();
  EXPECT_TRUE(s.Shown(s.run->SaveMePopup));
  int before = s.profile->GetCash();
  s.run->FinalGameOver();
  EXPECT_EQ(s.run->state(), RunState::Results);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup));
  EXPECT_EQ(s.profile->GetCash(), before + 123);
  EXPECT_EQ(s.run->EndingCashText->text, "123");
  EXPECT_EQ(s.run->EndingScoreText->text, "12345");
  // The payout resets the running score, so the ending labels above must take their figures before
  // the reset.
  EXPECT_EQ(s.score->TotalScoreCounter, 0);
  EXPECT_EQ(s.score->TotalScoreText->text, "000");
  s.Seconds(1.1);
  EXPECT_TRUE(s.Shown(s.run->ResultScreen));
  EXPECT_FALSE(s.Shown(s.health->GameOverFlash));
}

// Neither GameOver nor another crash may restart the sequence, in the offer or after the results.
// Each wait of two seconds is longer than the offer's delay, so a second offer would have time to
// appear.
TEST(RunWreck, AWreckedCarHitAgainChangesNothing) {
  RunScene s;
  s.Wreck();
  s.Seconds(1.9);
  ASSERT_EQ(s.run->state(), RunState::Offer);
  s.run->GameOver();
  s.Crash();
  s.Seconds(2);
  EXPECT_EQ(s.run->state(), RunState::Offer);
  s.run->FinalGameOver();
  s.run->GameOver();
  s.Seconds(2);
  EXPECT_EQ(s.run->state(), RunState::Results);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup));
}

TEST(RunWreck, SecondChanceOncePerRun) {
  RunScene s(4);
  s.Wreck();
  s.Seconds(1.9);
  s.run->SecondChance();
  // Called directly in place of the video's callback, since no ad is played in the scene.
  s.run->SecondChanceVideoSuccess();
  EXPECT_EQ(s.run->state(), RunState::Driving);
  EXPECT_TRUE(s.controller->canControl);
  EXPECT_TRUE(s.Shown(s.bodies->NormalBody));
  EXPECT_FALSE(s.Shown(s.bodies->DamagedBody));
  // The car's own drag comes back, not a fixed one.
  EXPECT_NEAR(s.body->drag, 0.05f, 1e-6f);
  // One hit out of four: 1 / 4 = 0.25.
  EXPECT_NEAR(s.health->HealthBarFiller->fillAmount, 0.25f, 1e-6f);
  // One hit's worth back: the next hit wrecks again, and the results follow at once.
  s.Seconds(2.1);
  s.Crash();
  EXPECT_EQ(s.run->state(), RunState::Wrecked);
  s.Seconds(1.9);
  // The same wait that brought the offer after the first wreck now ends in the results, as the one
  // chance is spent.
  EXPECT_EQ(s.run->state(), RunState::Results);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup));
}

TEST(RunWreck, APayoutAfterTheResultsDoesNotReviveThePaidRun) {
  RunScene s;
  s.Bank(5000);
  s.Wreck();
  s.Seconds(1.9);
  s.run->SecondChance();
  // Declined while the video is still pending. The run is paid here, so the late success must find
  // it closed; reviving it would let the same run be paid again.
  s.run->FinalGameOver();
  int cash = s.profile->GetCash();
  s.run->SecondChanceVideoSuccess();
  EXPECT_EQ(s.run->state(), RunState::Results);
  EXPECT_FALSE(s.controller->canControl);
  EXPECT_TRUE(s.Shown(s.bodies->DamagedBody));
  EXPECT_EQ(s.profile->GetCash(), cash);
}

// The crash comes first so that the bar is not full and an unwanted refill would show.
TEST(RunWreck, APayoutWhileDrivingRepairsNothing) {
  RunScene s;
  s.Crash();
  float fill = s.health->HealthBarFiller->fillAmount;
  s.run->SecondChanceVideoSuccess();
  EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, fill);
  EXPECT_EQ(s.run->state(), RunState::Driving);
}

TEST(RunResults, BestScoreOnlyWhenStrictlyHigher) {
  struct Case {
    int32_t stored, run, best;
  } cases[] = {{500, 500, 500}, {500, 499, 500}, {500, 501, 501}, {0, 1, 1}};
  for (const Case& c : cases) {
    RunScene s;
    s.profile->UpdateScore(c.stored);
    s.Bank(c.run);
    s.Wreck();
    s.Seconds(1.9);
    s.run->FinalGameOver();
    EXPECT_EQ(s.profile->GetHeighestScore(), c.best) << c.stored << " vs " << c.run;
    // The label shows the stored best, not this run's score: a run of 499 against 500 reads 500.
    EXPECT_EQ(s.run->HScore->text, std::to_string(c.best));
  }
}

TEST(RunResults, DoubleCashPaysOnce) {
  RunScene s;
  s.Bank(12345);
  s.Wreck();
  s.Seconds(1.9);
  s.run->FinalGameOver();
  // Read after the results, so it already includes the first 123. Doubling adds the same amount
  // once more, and the second call adds nothing.
  int cash = s.profile->GetCash();
  s.run->DoubleCoinsSuccess();
  s.run->DoubleCoinsSuccess();
  EXPECT_EQ(s.profile->GetCash(), cash + 123);
  EXPECT_EQ(s.run->EndingCashText->text, "246");
  EXPECT_FALSE(s.Shown(s.run->DoubleCoinsButton));
}

// The screen shows doubled cash only once it is saved; the offer stays for a retry.
TEST(RunResults, DoubleCashThatCannotBeSavedIsNotShownAndTheOfferStays) {
  RunScene s;
  auto store = PlugBusyStore(s);
  s.Bank(12345);
  s.Wreck();
  s.Seconds(1.9);
  s.run->FinalGameOver();
  // The new store starts with 20 in cash. The run's 123 is saved before the store turns busy, so
  // it is the doubling alone that gets refused.
  ASSERT_EQ(s.profile->GetCash(), 20 + 123);
  store->busy = true;
  s.run->DoubleCoinsSuccess();
  EXPECT_EQ(s.profile->GetCash(), 20 + 123);
  EXPECT_EQ(s.run->EndingCashText->text, "123");
  EXPECT_TRUE(s.Shown(s.run->DoubleCoinsButton));
  store->busy = false;
  // The refused attempt must not use up the offer, or this retry would pay nothing.
  s.run->DoubleCoinsSuccess();
  EXPECT_EQ(s.profile->GetCash(), 20 + 246);
  EXPECT_EQ(s.run->EndingCashText->text, "246");
  EXPECT_FALSE(s.Shown(s.run->DoubleCoinsButton));
}

// The run is still being driven, so there is no paid result to double.
TEST(RunResults, DoubleCashBeforeTheResultsPaysNothing) {
  RunScene s;
  int cash = s.profile->GetCash();
  s.run->DoubleCoinsSuccess();
  EXPECT_EQ(s.profile->GetCash(), cash);
}

// The pitch falls from 1 to 0.4 and climbs back in about 1.2 s each, in real time.
TEST(RunMusic, PitchRampsRunOnRealTimeWhateverTheTimeScale) {
  // Scale 0 is the strictest row: a ramp on scaled time would not move at all, and at 0.1 it would
  // take ten times as long.
  for (float scale : {1.0f, 0.1f, 0.0f}) {
    RunScene s;
    auto& music = s.w.CreateObject("MusicPlayers").AddComponent<AudioSource>();
    s.run->PlaySlowMoSoundEffect();
    s.w.time().timeScale = scale;
    // The pitch drops 0.6 in 1.2 s, or 0.5 a second: after 1.1 s it is near 1 - 0.55 = 0.45.
    s.Seconds(1.1);
    EXPECT_GT(music.pitch, 0.4f) << scale;
    EXPECT_LT(music.pitch, 0.5f) << scale;
    // 1.35 s in total, past the end of the fall, so the climb has begun. The 1.3 s below bring the
    // total to 2.65 s, past the 2.4 s both ramps need.
    s.Seconds(0.25);
    EXPECT_FALSE(s.run->isSlowMoStart) << scale;
    EXPECT_TRUE(s.run->isReturnFromSlowMoStart) << scale;
    s.Seconds(1.3);
    EXPECT_FLOAT_EQ(music.pitch, 1.0f) << scale;
    EXPECT_FALSE(s.run->isReturnFromSlowMoStart) << scale;
  }
}

TEST(RunPause, PauseFreezesTimedCallsAndResumeRespectsTheSoundSwitch) {
  RunScene s;
  // The wreck starts the delay before the offer, and the pause follows at once with nearly all of
  // it left. Five seconds at time scale 0 must use up none of it.
  s.Wreck();
  s.run->DisplayPauseMenu();
  s.run->OnPause();
  EXPECT_EQ(s.w.time().timeScale, 0.0f);
  EXPECT_TRUE(s.w.audio().pause);
  s.Seconds(5);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup)) << "the offer must wait while paused";
  // Changed during the pause: resuming has to read the switch again and not simply undo the mute.
  s.profile->SetSoundPrefs(0);
  s.run->RemovePauseMenu();
  s.run->OnResume();
  EXPECT_EQ(s.w.time().timeScale, 1.0f);
  EXPECT_FALSE(s.Shown(s.run->PauseMenu));
  EXPECT_TRUE(s.w.audio().pause) << "the sound switch is off";
  s.Seconds(1.9);
  EXPECT_TRUE(s.Shown(s.run->SaveMePopup));
}

TEST(RunPause, NoDriftPointsWhileTheGameIsPaused) {
  RunScene s;
  s.carObject->transform().SetRotation(Quat::Euler(0, 45, 0));
  s.body->SetVelocity({0, 0, 50 / 3.6f});
  s.Frames(10);
  int32_t points = s.score->ScoreCounter;
  // Proves the slide was earning before the pause; otherwise an unchanged count would show
  // nothing.
  ASSERT_GT(points, 0);
  s.run->OnPause();
  s.Frames(600);
  EXPECT_EQ(s.score->ScoreCounter, points);
}

// Whether the garage then loads is checked in the real game (tests/run).
TEST(RunLeave, NextLevelStoresTheFollowingLevelButNeverOnePastTheLast) {
  // Ten levels end at index 9, so the last one stores itself again while level 3 stores 4.
  RunScene s(4, 1, 9);
  s.run->Nextlevel();
  EXPECT_EQ(s.w.prefs().GetInt("levelNo", 0), 9);
  RunScene t(4, 1, 3);
  t.run->Nextlevel();
  EXPECT_EQ(t.w.prefs().GetInt("levelNo", 0), 4);
}

TEST(RunLevel, RewardPaidOnceAndNoWreckAfterTheFinish) {
  RunScene s(4, 1, 2);
  int cash = s.profile->GetCash();
  // Nothing was banked, so the whole change in cash is the level's reward: 1000 after two calls,
  // not 2000.
  ASSERT_TRUE(s.run->FinishLevel());
  s.run->LevelRewardManager();
  s.run->LevelRewardManager();
  EXPECT_EQ(s.profile->GetCash(), cash + 1000);
  EXPECT_EQ(s.run->levelRewardText->text, "1000");
  s.w.prefs().SetInt("Mode", 0);  // walls would hurt in free mode
  s.Crash();
  s.Seconds(3);
  EXPECT_EQ(s.run->state(), RunState::LevelDone);
  EXPECT_FLOAT_EQ(s.health->HealthBarFiller->fillAmount, 1.0f);
}

// Payouts that cannot be saved keep nothing of themselves and say so; the labels show
// what the profile holds.
TEST(RunPayouts, AResultThatCannotBeSavedKeepsNeitherScoreNorCash) {
  RunScene s;
  auto store = PlugBusyStore(s);
  // Saved while the store still accepts writes, so a best of 100 is there to survive the refused
  // payout.
  s.profile->UpdateScore(100);
  s.Bank(12345);
  s.Wreck();
  s.Seconds(1.9);
  store->busy = true;
  s.run->FinalGameOver();
  EXPECT_EQ(s.profile->GetHeighestScore(), 100);
  EXPECT_EQ(s.profile->GetCash(), 20);
  EXPECT_EQ(s.run->HScore->text, "100");
  EXPECT_EQ(s.profile->StoreNotice(), "Progress could not be saved: another program holds the profile.");
}

TEST(RunPayouts, ALevelFinishThatCannotBeSavedKeepsNeitherUnlockNorReward) {
  RunScene s(4, 1, 2);
  auto store = PlugBusyStore(s);
  // Plugging in the new store dropped the level the scene had chosen, so it is written again
  // before the store turns busy.
  WritePlain(s.w.prefs(), keys::kLevel, 2);
  store->busy = true;
  ASSERT_TRUE(s.run->FinishLevel());
  s.run->LevelRewardManager();
  EXPECT_EQ(ReadPlain(s.w.prefs(), keys::kUnlockedLevel), 0);
  EXPECT_EQ(s.profile->GetCash(), 20);
  // The label shows the 20 still held, without the reward that was refused.
  EXPECT_EQ(s.run->TotalCashText->text, "20");
  EXPECT_FALSE(s.profile->StoreNotice().empty());
}

}  // namespace
}  // namespace tolvan
