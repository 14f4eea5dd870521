// Each drift level played from its spawn point to its finish, by the autopilot and by a
// button player who reacts 150 ms late: the goal met within 240 s of game time, the
// reward and the run's cash paid into the profile and the next level opened.
#include "content/levels/drift_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <tuple>

#include "content/levels/level_texts.h"
#include "platform/physics/colliders.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "session/drifting_checkpoint_trigger.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "session/player_car.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

enum class Player { kAutopilot, kButtons150ms };

// Presses the autopilot's buttons (steer left/right, gas, brake, handbrake) as a touch
// player would, each one 150 ms after the autopilot would have.
class LateButtons {
 public:
  LateButtons(World& w, CarController& car, const std::vector<Vec3>& route) : car_(car) {
    Object& o = w.CreateObject("ButtonPlayer");
    brain_ = &o.AddComponent<Autopilot>();
    brain_->digital = true;
    brain_->path = route;
    car.useExternalInputs = true;
  }
  void Step() {
    late_.push_back(brain_->Drive(car_, testing::kFrame));
    if (late_.size() > kDelayFrames) late_.pop_front();
    car_.externalInputs = late_.size() == kDelayFrames ? late_.front() : CarInputs{};
  }

 private:
  static constexpr size_t kDelayFrames = 9;  // 150 ms at 60 frames a second
  CarController& car_;
  Autopilot* brain_;
  std::deque<CarInputs> late_;
};

class DriftLevel : public ::testing::TestWithParam<std::tuple<int, Player>> {};

TEST_P(DriftLevel, FinishedWithinFourMinutesAndPaid) {
  const auto [level, player] = GetParam();
  testing::RealGame g("level" + std::to_string(level) + (player == Player::kAutopilot ? "a" : "b"));
  World& w = g.world();
  w.prefs().SetInt("unlockedlevel", level);
  int cashBefore = PlayerInventory::Instance->GetCash();
  ASSERT_TRUE(g.Drive(1, level));
  Object* car = PlayerCar(w);
  ASSERT_NE(car, nullptr);
  for (DriftingCheckpointTrigger* t : w.FindObjectsOfType<DriftingCheckpointTrigger>(true))
    if (t->lvl1) {
      EXPECT_GE(t->GetComponent<BoxCollider>()->size.z, DriftingCheckpointTrigger::kMinGateDepth);
    }
  std::unique_ptr<LateButtons> buttons;
  if (player == Player::kAutopilot) {
    w.input().autopilot = true;
  } else {
    g.Until(0.1, [] { return true; });  // the level's set-up starts
    ASSERT_NE(level1::instance.get(), nullptr);
    buttons = std::make_unique<LateButtons>(w, *car->GetComponent<CarController>(), level1::instance->route);
  }
  double start = w.time().time;
  bool done = g.Until(1e9, [&] {
    if (buttons) buttons->Step();
    return g.run().state() != RunState::Driving || w.time().time - start > 240;
  });
  ASSERT_TRUE(done);
  ScoreManager* score = ScoreManager::instance.get();
  level1* lv = level1::instance.get();
  ASSERT_NE(lv, nullptr);
  const LevelProgress& p = lv->progress;
  std::printf("level %d (%s): %s after %.0f s, total %d, gates %d/%d sideways of %d, coins %d/%d, style %.0f, %.0f s\n",
              level, player == Player::kAutopilot ? "autopilot" : "buttons", RunStateName(g.run().state()),
              w.time().time - start, score ? score->TotalScoreCounter : -1, p.gatesSideways, p.gatesPassed, p.gates,
              p.coinsTaken, p.coins, p.style, p.seconds);
  ASSERT_EQ(g.run().state(), RunState::LevelDone) << "not finished within 240 s, or wrecked";
  // The dialog comes 1.5 s after the line, or once a drift still running there has banked.
  g.Until(12, [&] {
    Object* d = w.Find("RunCanvas/levelCOmpleteDialogue");
    return d && d->activeInHierarchy();
  });
  const LevelPlan& plan = DriftLevelPlans()[size_t(level)];
  EXPECT_EQ(PlayerInventory::Instance->GetCash(),
            cashBefore + plan.reward + MiniGameController::CashForScore(score->TotalScoreCounter));
  EXPECT_EQ(w.prefs().GetInt("unlockedlevel", 0), level + 1);
  Object* dialog = w.Find("RunCanvas/levelCOmpleteDialogue");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, DriftLevel,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::Values(Player::kAutopilot, Player::kButtons150ms)),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Player::kAutopilot ? "Autopilot" : "Buttons150ms");
                         });

// A level failed in the real game says on its panel what was missing: here the sweeper's
// clock runs out on a car that never moves.
TEST(DriftLevelFailed, ThePanelNamesWhatWasMissing) {
  testing::RealGame g("failed");
  World& w = g.world();
  ASSERT_TRUE(g.Drive(1, 3));
  const LevelPlan& plan = DriftLevelPlans()[3];
  ASSERT_GT(plan.goal.seconds, 0);
  ASSERT_TRUE(g.Until(plan.goal.seconds + 30, [&] { return g.run().LevelFailed->activeSelf(); }));
  Object* body = w.Find("RunCanvas/LevelFailed/Body");
  ASSERT_NE(body, nullptr);
  g.Seconds(0.1);
  EXPECT_EQ(body->GetComponent<Text>()->text, MissingText({{Shortfall::kTime, 0}}));
  EXPECT_EQ(w.Find("RunCanvas/LevelFailed/Title")->GetComponent<Text>()->text, Say(level_progress_text::kFailed))
      << "not a points shortfall";
  EXPECT_EQ(g.run().state(), RunState::Driving);
}

// The ten levels are not one template: every objective kind is there, on all three
// routes, and no two levels share a checkpoint layout.
TEST(DriftLevelPlans, SixObjectivesOnThreeRoutesEachWithItsOwnLayout) {
  const auto& plans = DriftLevelPlans();
  ASSERT_EQ(plans.size(), 10u);
  std::set<LevelObjective> objectives;
  std::set<LevelRoute> routes;
  std::set<std::tuple<LevelRoute, int, std::vector<int>, std::vector<int>, std::vector<int>, int>> layouts;
  for (const LevelPlan& p : plans) {
    objectives.insert(p.objective);
    routes.insert(p.route);
    layouts.insert({p.route, p.start, p.gates, p.coins, p.judged, p.finish});
    const size_t n = RouteCourse(p.route).size();
    for (const std::vector<int>* places : {&p.gates, &p.coins, &p.judged})
      for (int at : *places) EXPECT_LT(size_t(at), n);
    EXPECT_LE(p.goal.gates, int(p.gates.size()));
    EXPECT_EQ(p.goal.coins, int(p.coins.size())) << "every coin a level names is required";
  }
  EXPECT_GE(objectives.size(), 6u);
  EXPECT_EQ(routes.size(), 3u);
  EXPECT_EQ(layouts.size(), plans.size());
}

// The sweeper is a real fast bend: at least 90 degrees at a radius of 120 m or more.
TEST(DriftLevelPlans, TheSweeperTurnsAQuarterAtOver120Metres) {
  float turned = 0, best = 0;
  for (const CoursePoint& p : SweeperCourse(2.0f)) {
    bool wide = p.curvature != 0 && 1.0f / std::fabs(p.curvature) >= 120.0f;
    turned = wide ? turned + 2.0f * std::fabs(p.curvature) * kRad2Deg : 0;
    best = std::max(best, turned);
  }
  EXPECT_GE(best, 89.0f);
}

// Each mission names its goal's figures, in both languages, from the goal the finish checks.
TEST(DriftLevelPlans, MissionsNameTheirGoal) {
  for (const LevelPlan& plan : DriftLevelPlans()) {
    for (const char* text : {plan.mission.en, plan.mission.ar}) {
      LevelPlan one = plan;
      one.mission = {text, text};
      const std::string shown = MissionText(one);
      EXPECT_EQ(shown.find('{'), std::string::npos) << shown;
      std::vector<std::string> figures;
      if (plan.goal.points > 0) figures.push_back(PointsText(plan.goal.points));
      if (plan.goal.seconds > 0) figures.push_back(std::to_string(int(plan.goal.seconds)));
      if (plan.goal.gates > 0) figures.push_back(std::to_string(plan.goal.gates));
      for (const std::string& f : figures) EXPECT_NE(shown.find(f), std::string::npos) << shown << " lacks " << f;
    }
  }
}

}  // namespace
}  // namespace tolvan
