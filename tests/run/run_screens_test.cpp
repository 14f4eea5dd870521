// The run's screens in the real game: the controls wait for the intro, the pause menu's
// settings and its way out through the results, the level-failed banner that goes by
// itself, the mission said once, and the level-complete dialog's rating.
#include <gtest/gtest.h>

#include "platform/runtime/audio.h"
#include "platform/runtime/pointer.h"
#include "session/finish_line.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "session/player_car.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

bool Up(World& w, const char* path) {
  Object* o = w.Find(path);
  return o && o->activeInHierarchy();
}

void Tap(testing::RealGame& g, const char* control) {
  Object* o = FindActiveControl(g.world(), control);
  ASSERT_NE(o, nullptr) << control;
  g.world().pointers().Tap(*o);
  g.world().Frame(testing::kFrame);
}

// Into a drift level with its intro skipped.
void DriveLevel(testing::RealGame& g, int level) {
  ASSERT_TRUE(g.Drive(1, level));
  g.Seconds(0.5);
  EXPECT_FALSE(Up(g.world(), "GameplayCanvas/DrivingControls")) << "the controls show over the intro";
  Tap(g, "SkipIntroButton");
  EXPECT_TRUE(Up(g.world(), "GameplayCanvas/DrivingControls"));
}

TEST(RunScreens, PauseSettingsThenGarageThroughThePaidResults) {
  testing::RealGame g("pause");
  World& w = g.world();
  DriveLevel(g, 0);
  ScoreManager::instance->TotalScoreCounter = 2345;
  const int cash = PlayerInventory::Instance->GetCash();
  const int sound = PlayerInventory::Instance->GetSoundsPrefs();

  Tap(g, "PauseButton");
  ASSERT_TRUE(Up(w, "RunCanvas/PauseMenu"));
  Tap(g, "PauseQuality0");
  EXPECT_EQ(w.prefs().GetInt("QualitySetting", -1), 0);
  EXPECT_TRUE(Up(w, "RunCanvas/PauseMenu/Card/qualityselected0"));
  EXPECT_FALSE(Up(w, "RunCanvas/PauseMenu/Card/qualityselected1"));
  Tap(g, "SoundsImage");
  EXPECT_NE(PlayerInventory::Instance->GetSoundsPrefs(), sound);
  EXPECT_TRUE(w.audio().pause) << "a paused game stays silent";
  ASSERT_NE(FindActiveControl(w, "MusicImage"), nullptr);
  ASSERT_NE(FindActiveControl(w, "PauseRestartButton"), nullptr);

  Tap(g, "HomeButton");
  EXPECT_FALSE(Up(w, "RunCanvas/PauseMenu"));
  EXPECT_TRUE(Up(w, "RunCanvas/ResultScreen"));
  EXPECT_EQ(PlayerInventory::Instance->GetCash(), cash + 23);
  EXPECT_GE(PlayerInventory::Instance->GetHeighestScore(), 2345);
  Tap(g, "ReturnToGarage");
  EXPECT_TRUE(g.Until(20, [&] { return g.Active("Garage"); }));
}

TEST(RunScreens, TheLevelFailedBannerGoesByItself) {
  testing::RealGame g("failed");
  World& w = g.world();
  DriveLevel(g, 1);
  g.run().LevelFAiled();
  EXPECT_TRUE(Up(w, "RunCanvas/LevelFailed"));
  g.Seconds(5);
  EXPECT_TRUE(Up(w, "RunCanvas/LevelFailed"));
  g.Seconds(1.5);
  EXPECT_FALSE(Up(w, "RunCanvas/LevelFailed"));
}

// The mission is said once: the objective strip takes the banner's place when it has gone.
TEST(RunScreens, TheObjectiveShowsOnceTheMissionBannerHasGone) {
  testing::RealGame g("objective");
  World& w = g.world();
  DriveLevel(g, 2);
  LEVELMANAGER* lm = LEVELMANAGER::instance.get();
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->levelsObjective.size(), 10u);
  Object* objective = lm->levelsObjective[2].get();
  ASSERT_NE(objective, nullptr);
  g.Seconds(1);
  EXPECT_TRUE(Up(w, "RunCanvas/MissionObjIMg"));
  EXPECT_FALSE(objective->activeInHierarchy());
  g.Seconds(7);
  EXPECT_FALSE(Up(w, "RunCanvas/MissionObjIMg"));
  EXPECT_TRUE(objective->activeInHierarchy());
}

TEST(RunScreens, LevelCompleteRatesTheScoreAgainstTheTarget) {
  testing::RealGame g("complete");
  World& w = g.world();
  DriveLevel(g, 1);
  // The finish line shows once the checkpoints are passed; here it is simply reached.
  fINISH* finish = w.FindObjectOfType<fINISH>(/*includeInactive=*/true);
  ASSERT_NE(finish, nullptr);
  finish->object().SetActive(true);
  // The level's own goal met, so only the points are judged.
  level1* lv = level1::instance.get();
  ASSERT_NE(lv, nullptr);
  lv->progress.gatesPassed = lv->progress.gatesSideways = lv->goal.gates;
  lv->progress.coinsTaken = lv->goal.coins;
  lv->progress.style = float(lv->goal.style);
  const int32_t target = std::max(finish->PointsRequired(), lv->goal.points);
  ScoreManager::instance->TotalScoreCounter = std::max(target, 1000) * 2;
  finish->OnTriggerEnter(*PlayerCar(w));
  ASSERT_TRUE(g.Until(12, [&] { return Up(w, "RunCanvas/levelCOmpleteDialogue"); }));
  for (const char* star : {"Star1", "Star2", "Star3"})
    EXPECT_TRUE(Up(w, (std::string("RunCanvas/levelCOmpleteDialogue/Card/") + star + "/Lit").c_str())) << star;
  EXPECT_EQ(g.run().LevelTargetText->text, target > 0 ? std::to_string(target) : "-");
  EXPECT_EQ(g.run().LevelBestText->text, std::to_string(PlayerInventory::Instance->GetHeighestScore()));
  EXPECT_GE(PlayerInventory::Instance->GetHeighestScore(), std::max(target, 1000) * 2);
  EXPECT_TRUE(Up(w, "RunCanvas/levelCOmpleteDialogue/Card/NewBest"));
}

}  // namespace
}  // namespace tolvan
