// Each drift level played by the autopilot from its spawn point to its finish: the
// requirement met, the level's reward paid into the profile and the next level opened.
#include "content/levels/drift_levels.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "session/level_manager.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

class DriftLevel : public ::testing::TestWithParam<int> {};

TEST_P(DriftLevel, AutopilotFinishesItAndIsPaid) {
  const int level = GetParam();
  testing::RealGame g("level" + std::to_string(level));
  World& w = g.world();
  w.prefs().SetInt("unlockedlevel", level);
  int cashBefore = PlayerInventory::Instance->GetCash();
  ASSERT_TRUE(g.Drive(1, level));
  w.input().autopilot = true;
  double start = w.time().time, realStart = w.time().unscaledTime;
  bool done = g.Until(900, [&] { return g.run().state() != RunState::Driving; });
  ScoreManager* score = ScoreManager::instance.get();
  std::printf("level %d: %s after %.0f s of game time (%.0f s real), total %d\n", level, RunStateName(g.run().state()),
              w.time().time - start, w.time().unscaledTime - realStart, score ? score->TotalScoreCounter : -1);
  ASSERT_TRUE(done) << "the level did not end";
  ASSERT_EQ(g.run().state(), RunState::LevelDone) << "the car was wrecked";
  // The dialog comes 1.5 s after the line, or once a drift still running there has banked.
  g.Until(12, [&] {
    Object* d = w.Find("RunCanvas/levelCOmpleteDialogue");
    return d && d->activeInHierarchy();
  });
  const LevelPlan& plan = DriftLevelPlans()[size_t(level)];
  EXPECT_EQ(PlayerInventory::Instance->GetCash(), cashBefore + plan.reward);
  EXPECT_EQ(w.prefs().GetInt("unlockedlevel", 0), level + 1);
  Object* dialog = w.Find("RunCanvas/levelCOmpleteDialogue");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, DriftLevel, ::testing::Range(0, 10));

// Each mission names the points its finish asks for, in both languages, from the one
// table the finish line checks.
TEST(DriftLevelMissions, NameThePointsTheirFinishAsksFor) {
  for (const LevelPlan& plan : DriftLevelPlans()) {
    const FinishRequirement* r = FindFinishRequirement(plan.flag);
    for (const char* text : {plan.mission.en, plan.mission.ar}) {
      const std::string shown = WithRequiredPoints(text, plan.flag);
      EXPECT_EQ(shown.find("{points}"), std::string::npos) << shown;
      if (r) {
        EXPECT_NE(shown.find(PointsText(r->points)), std::string::npos) << shown;
      } else {
        EXPECT_EQ(shown.find_first_of("0123456789"), std::string::npos)
            << "a number with no finish to back it: " << shown;
      }
    }
  }
}

}  // namespace
}  // namespace tolvan
