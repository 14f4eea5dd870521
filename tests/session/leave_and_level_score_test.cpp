// Leaving a run from the pause menu pays what it earned; a finished level is rated and
// counts for the best; its dialog waits for the last drift to bank; a wrecked car's
// controls go away.
#include <gtest/gtest.h>

#include "session/finish_line.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

// 12345 banked and a drift of 200 at x2 still counting down: 12745 in all.
void EarnPoints(RunScene& s) {
  s.Bank(12345);
  s.score->ScoreCounter = 200;
  s.score->ScoreMultiplier = 2;
}

void Pause(RunScene& s) {
  s.run->DisplayPauseMenu();
  s.run->OnPause();
}

TEST(PauseLeave, EitherWayOutPaysTheRunAndShowsTheResults) {
  for (auto to : {MiniGameController::Leave::Garage, MiniGameController::Leave::Restart}) {
    RunScene s;
    s.profile->UpdateScore(500);
    const int cash = s.profile->GetCash();
    EarnPoints(s);
    Pause(s);
    s.run->LeaveFromPause(to);
    EXPECT_EQ(s.run->state(), RunState::Results);
    EXPECT_TRUE(s.Shown(s.run->ResultScreen));
    EXPECT_FALSE(s.Shown(s.run->PauseMenu));
    EXPECT_EQ(s.w.time().timeScale, 1.0f);
    EXPECT_FALSE(s.controller->canControl);
    EXPECT_EQ(s.profile->GetCash(), cash + 127);
    EXPECT_EQ(s.profile->GetHeighestScore(), 12745);
    EXPECT_EQ(s.run->EndingScoreText->text, "12745");
    EXPECT_EQ(s.run->HScore->text, "12745");
  }
}

TEST(PauseLeave, NothingEarnedOrAlreadyPaidGoesStraightOnWithoutPaying) {
  // Nothing earned: no results to show.
  RunScene empty;
  const int cash = empty.profile->GetCash();
  Pause(empty);
  empty.run->LeaveFromPause(MiniGameController::Leave::Garage);
  EXPECT_EQ(empty.run->state(), RunState::Driving);
  EXPECT_FALSE(empty.Shown(empty.run->ResultScreen));
  EXPECT_EQ(empty.profile->GetCash(), cash);

  // A wrecked run already paid by its results is not paid twice.
  RunScene paid;
  EarnPoints(paid);
  paid.Wreck();
  paid.Seconds(2);
  paid.run->FinalGameOver();
  const int afterResults = paid.profile->GetCash();
  paid.Bank(5000);
  Pause(paid);
  paid.run->LeaveFromPause(MiniGameController::Leave::Restart);
  EXPECT_EQ(paid.profile->GetCash(), afterResults);
}

TEST(PauseLeave, LeavingDuringTheWreckOfferPaysOnce) {
  RunScene s;
  s.Bank(12345);  // a hit drops the drift in progress, so only the banked points stay
  const int cash = s.profile->GetCash();
  s.Wreck();
  s.Seconds(2);
  ASSERT_EQ(s.run->state(), RunState::Offer);
  Pause(s);
  s.run->LeaveFromPause(MiniGameController::Leave::Garage);
  EXPECT_FALSE(s.Shown(s.run->SaveMePopup));
  EXPECT_EQ(s.profile->GetCash(), cash + 123);
  s.run->FinalGameOver();  // a late decline changes nothing
  EXPECT_EQ(s.profile->GetCash(), cash + 123);
}

TEST(PauseSettings, SoundSwitchedOnUnderThePauseWaitsForResume) {
  RunScene s;
  s.profile->SetSoundPrefs(0);
  Pause(s);
  s.run->SoundsButtonToggle();
  EXPECT_EQ(s.profile->GetSoundsPrefs(), 1);
  EXPECT_TRUE(s.w.audio().pause) << "the paused game stays silent";
  s.run->RemovePauseMenu();
  s.run->OnResume();
  EXPECT_FALSE(s.w.audio().pause);
}

TEST(PauseSettings, OnlyTheChosenQualityIsMarked) {
  RunScene s;
  for (const char* name : {"q0", "q1", "q2"}) s.run->graphicsquality.emplace_back(&s.Panel(name));
  s.run->QualitySettingsManager(2);
  s.run->QualitySettingsManager(0);
  EXPECT_TRUE(s.Shown(s.run->graphicsquality[0]));
  EXPECT_FALSE(s.Shown(s.run->graphicsquality[1]));
  EXPECT_FALSE(s.Shown(s.run->graphicsquality[2]));
  EXPECT_EQ(s.w.prefs().GetInt("QualitySetting", -1), 0);
}

TEST(LevelStars, OneForFinishingTwoAtOneAndAHalfTargetsThreeAtTwo) {
  struct Case {
    int32_t score, target;
    int stars;
  } cases[] = {
      {1000, 1000, 1},
      {1499, 1000, 1},
      {1500, 1000, 2},
      {1999, 1000, 2},
      {2000, 1000, 3},
      {-50, 1000, 1},
      // No points asked: rated against the par.
      {0, 0, 1},
      {1500, 0, 2},
      {2000, -7, 3},
      // Large totals compare without overflow.
      {INT32_MAX, INT32_MAX, 1},
      {INT32_MAX, INT32_MAX / 2, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MiniGameController::LevelStarsFor(c.score, c.target), c.stars) << c.score << " / " << c.target;
}

// A drift level's scene with its finish line (asking for points, or for nothing) and the
// dialog's figures and stars.
struct LevelScene : RunScene {
  explicit LevelScene(bool asksForPoints = true) : RunScene(4, 1, 1) {
    dialog = &Panel("levelCOmpleteDialogue");
    finish = &w.CreateObject("Finish").AddComponent<fINISH>();
    finish->lvl2 = asksForPoints;
    finish->levelCOmpleteDialogue = *dialog;
    run->LevelScoreText = Label("LevelScoreText");
    run->LevelTargetText = Label("LevelTargetText");
    run->LevelBestText = Label("LevelBestText");
    run->NewBestBadge = Panel("NewBest");
    for (int i = 0; i < 3; ++i) {
      Object& star = w.CreateObject("Star" + std::to_string(i));
      w.CreateObject("Lit", &star).SetActive(false);
      run->LevelStars.emplace_back(&star);
    }
  }
  int Lit() {
    int n = 0;
    for (const ObjectRef& s : run->LevelStars) n += s->transform().Find("Lit")->object().activeSelf();
    return n;
  }
  Object* dialog;
  fINISH* finish;
};

TEST(LevelScore, TheDialogShowsScoreTargetBestAndStarsAndTheScoreCountsForBest) {
  LevelScene s;
  const int32_t target = s.finish->PointsRequired();
  ASSERT_GT(target, 0);
  const int32_t below = target / 10 * 16, above = target / 10 * 21;
  s.profile->UpdateScore(target / 10 * 18);
  s.Bank(below);
  s.run->ShowLevelScore();
  EXPECT_EQ(s.run->LevelScoreText->text, std::to_string(below));
  EXPECT_EQ(s.run->LevelTargetText->text, std::to_string(target));
  EXPECT_EQ(s.run->LevelBestText->text, std::to_string(target / 10 * 18));
  EXPECT_FALSE(s.Shown(s.run->NewBestBadge));
  EXPECT_EQ(s.Lit(), 2);

  s.Bank(above);
  s.run->ShowLevelScore();
  EXPECT_EQ(s.profile->GetHeighestScore(), above);
  EXPECT_EQ(s.run->LevelBestText->text, std::to_string(above));
  EXPECT_TRUE(s.Shown(s.run->NewBestBadge));
  EXPECT_EQ(s.Lit(), 3);
}

TEST(LevelScore, TheDialogWaitsForTheLastDriftToBank) {
  struct Case {
    const char* what;
    int32_t pending;
    bool sliding;     // the car keeps sliding past the line
    double notYet;    // seconds after the crossing: still closed
    double openedBy;  // ... and open
  } cases[] = {
      {"nothing pending", 0, false, 1.4, 1.6},
      {"a drift counting down", 600, false, 2.9, 3.2},
      {"a car that never stops sliding", 600, true, 9.3, 9.7},
  };
  for (const Case& c : cases) {
    LevelScene s(/*asksForPoints=*/false);
    s.Bank(2500);
    s.score->ScoreCounter = c.pending;
    if (c.sliding) {
      s.carObject->transform().SetRotation(Quat::Euler(0, 45, 0));
      s.body->SetVelocity({0, 0, 60 / 3.6f});
    }
    s.finish->OnTriggerEnter(*s.carObject);
    ASSERT_EQ(s.run->state(), RunState::LevelDone) << c.what;
    s.Seconds(c.notYet);
    EXPECT_FALSE(s.Shown(*s.dialog)) << c.what;
    s.Seconds(c.openedBy - c.notYet);
    EXPECT_TRUE(s.Shown(*s.dialog)) << c.what;
    EXPECT_FALSE(s.score->DriftPending()) << c.what;
    EXPECT_GE(s.score->TotalScoreCounter, 2500 + c.pending) << c.what;
  }
}

TEST(RunControls, AWreckedCarsControlsGoUntilTheSecondChance) {
  RunScene s;
  s.run->DrivingControls = &s.Panel("DrivingControls", true);
  s.Wreck();
  EXPECT_FALSE(s.Shown(s.run->DrivingControls));
  // A pause over the wreck does not bring them back.
  Pause(s);
  s.run->RemovePauseMenu();
  EXPECT_FALSE(s.Shown(s.run->DrivingControls));
  s.Seconds(2);
  ASSERT_EQ(s.run->state(), RunState::Offer);
  s.run->SecondChanceVideoSuccess();
  EXPECT_TRUE(s.Shown(s.run->DrivingControls));
}

}  // namespace
}  // namespace tolvan
