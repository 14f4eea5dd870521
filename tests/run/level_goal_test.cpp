// What a level's finish asks for beyond its points, what a failed level says it was
// missing, and the progress line the HUD shows on the way.
#include <gtest/gtest.h>

#include "content/levels/level_texts.h"
#include "session/finish_line.h"
#include "session/level1.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

TEST(LevelGoal, WhatIsMissingNamesEachShortfall) {
  LevelGoal goal;
  goal.points = 5000;
  goal.gates = 2;
  goal.coins = 3;
  goal.style = 40;
  goal.seconds = 60;
  struct Case {
    int32_t total;
    int gates, coins;
    float style, seconds;
    const char* said;  // in English
  } cases[] = {
      {5000, 2, 3, 40, 60, ""},
      {4000, 2, 3, 40, 10, "Missing: 1,000 points"},
      {6000, 1, 1, 40.5f, 10, "Missing: 1 gates taken sideways, 2 coins"},
      {6000, 2, 3, 39.9f, 10, "Missing: 1 style points in the judged zone"},
      {6000, 2, 3, 40, 61.2f, "Missing: the time: 2 s too slow"},
      {-5, 0, 0, 0, 0, "Missing: 5,005 points, 2 gates taken sideways, 3 coins, 40 style points in the judged zone"},
  };
  RunScene s;  // an English profile
  s.profile->SetLanguage(1);
  for (const Case& c : cases) {
    LevelProgress p;
    p.gatesSideways = c.gates;
    p.coinsTaken = c.coins;
    p.style = c.style;
    p.seconds = c.seconds;
    EXPECT_EQ(MissingText(WhatIsMissing(goal, p, c.total)), c.said);
  }
  EXPECT_EQ(MissingText({{Shortfall::kTime, 0}}), "Missing: the time: it ran out");
  EXPECT_EQ(
      ProgressText(
          goal, {.gates = 4, .gatesSideways = 1, .coins = 3, .coinsTaken = 2, .style = 12.7f, .seconds = 17.5f}, 2500),
      "POINTS 2,500 / 5,000   GATES 1/2   COINS 2/3   STYLE 12 / 40   TIME 0:43");
  EXPECT_EQ(ProgressText({}, {}, 0), "REACH THE FINISH");
}

// A level set-up in the run: its finish fails for what its goal lacks, and its clock
// fails it when it runs out, once.
struct GoalScene : RunScene {
  GoalScene() : RunScene(4, 1, 1) {
    Object& level = w.CreateObject("Level1");
    lv = &level.AddComponent<level1>();
    lv->goal.coins = 2;
    lv->goal.seconds = 30;
    Object& f = w.CreateObject("fINISH", &level);
    finish = &f.AddComponent<fINISH>();
    finish->levelCOmpleteDialogue = Panel("levelCOmpleteDialogue");
    lv->chkPoints.emplace_back(f);
    Frames(1);
  }
  level1* lv;
  fINISH* finish;
};

TEST(LevelGoal, TheFinishFailsForWhatIsMissingAndPassesOnceItIsThere) {
  GoalScene s;
  s.lv->progress.coinsTaken = 1;
  s.finish->OnTriggerEnter(*s.carObject);
  EXPECT_TRUE(s.Shown(s.run->LevelFailed));
  EXPECT_EQ(s.run->state(), RunState::Driving);
  ASSERT_EQ(s.lv->missing.size(), 1u);
  EXPECT_EQ(s.lv->missing[0].what, Shortfall::kCoins);
  EXPECT_EQ(s.lv->missing[0].amount, 1);
  s.lv->progress.coinsTaken = 2;
  s.finish->OnTriggerEnter(*s.carObject);
  EXPECT_EQ(s.run->state(), RunState::LevelDone);
}

TEST(LevelGoal, TheClockFailsTheLevelWhenItRunsOut) {
  GoalScene s;
  s.Seconds(29.5);
  EXPECT_FALSE(s.Shown(s.run->LevelFailed));
  s.Seconds(1);
  EXPECT_TRUE(s.Shown(s.run->LevelFailed));
  ASSERT_EQ(s.lv->missing.size(), 1u);
  EXPECT_EQ(s.lv->missing[0].what, Shortfall::kTime);
  // Paused, the clock stands still.
  GoalScene t;
  t.Seconds(10);
  t.run->OnPause();
  t.Seconds(30);
  EXPECT_NEAR(t.lv->progress.seconds, 10, 0.1);
}

}  // namespace
}  // namespace tolvan
