// What a finished drift level pays and which level it unlocks: the reward on top of the
// run's own cash and best score, and the played level's number (a stored number that
// names no level plays, unlocks and pays as level 0).
#include <gtest/gtest.h>

#include "profile/profile_keys.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

TEST(LevelPay, AFinishPaysTheRewardAndTheRunsCashAndNeverLessThanAWreck) {
  struct Case {
    int32_t banked, sliding;  // the banked total, and points of a slide still under way at the line
  } cases[] = {{0, 0}, {99, 0}, {12345, 0}, {40000, 2500}, {INT32_MAX - 10, 5000}};
  for (const Case& c : cases) {
    RunScene fin(4, 1, 2);
    fin.profile->UpdateScore(100);
    int32_t cash = fin.profile->GetCash();
    fin.Bank(c.banked);
    fin.score->ScoreCounter = c.sliding;
    ASSERT_TRUE(fin.run->FinishLevel());
    fin.run->LevelRewardManager();
    int64_t sum = int64_t{c.banked} + c.sliding;
    int32_t total = sum > INT32_MAX ? INT32_MAX : int32_t(sum);
    EXPECT_EQ(fin.profile->GetCash(), cash + 1000 + total / 100) << c.banked;
    EXPECT_EQ(fin.profile->GetHeighestScore(), std::max(100, total)) << c.banked;
    EXPECT_EQ(fin.run->levelRewardText->text, "1000");
    EXPECT_EQ(fin.run->TotalCashText->text, std::to_string(fin.profile->GetCash()));

    // The same total wrecked instead.
    RunScene wreck(4, 1, 2);
    wreck.Bank(total);
    wreck.Wreck();
    wreck.Seconds(1.9);
    wreck.run->FinalGameOver();
    EXPECT_GT(fin.profile->GetCash(), wreck.profile->GetCash()) << c.banked;
  }
}

TEST(LevelPay, UnlockRewardAndNextLevelFollowThePlayedLevel) {
  struct Case {
    int stored, unlocks, reward, next;
  } cases[] = {{2, 3, 1000, 3}, {0, 1, 500, 1}, {42, 1, 500, 1}, {-1, 1, 500, 1}, {INT32_MAX, 1, 500, 1}};
  for (const Case& c : cases) {
    RunScene s(4, 1, c.stored);
    int32_t cash = s.profile->GetCash();
    ASSERT_TRUE(s.run->FinishLevel());
    s.run->LevelRewardManager();
    EXPECT_EQ(ReadPlain(s.w.prefs(), keys::kUnlockedLevel), c.unlocks) << c.stored;
    EXPECT_EQ(s.profile->GetCash(), cash + c.reward) << c.stored;
    EXPECT_EQ(s.run->levelRewardText->text, std::to_string(c.reward)) << c.stored;
    s.run->Nextlevel();
    EXPECT_EQ(ReadPlain(s.w.prefs(), keys::kLevel), c.next) << c.stored;
  }
}

}  // namespace
}  // namespace tolvan
