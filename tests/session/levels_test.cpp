// Drift levels: the finish requirements, the unlock, level selection, the checkpoint
// kinds and the level manager's choice of level.
#include <gtest/gtest.h>

#include "session/drift_level_selection.h"
#include "session/drifting_checkpoint_trigger.h"
#include "session/finish_line.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "tests/session/session_scene.h"

namespace tolvan {
namespace {

using testing::RunScene;

// Health 4 and timer 1 satisfy the other conditions, so the points alone decide: with Lvl6 set,
// 85000 passes and 84999 fails.
TEST(FinishFlags, EachAtItsThresholdAndOneBelow) {
  struct Case {
    // A pointer to member lets a row name its flag, which the loop then sets with f.*(c.flag).
    bool fINISH::*flag;
    int32_t points;
  } cases[] = {{&fINISH::lvl2, 25000},  {&fINISH::lvl3, 50000},  {&fINISH::Lvl6, 85000},
               {&fINISH::Lvl7, 100000}, {&fINISH::Lvl9, 115000}, {&fINISH::Lvl10, 175000}};
  for (const Case& c : cases) {
    // A fresh finish for each row: a flag left set by the row before would add its own requirement
    // to this one.
    fINISH f;
    f.*(c.flag) = true;
    EXPECT_TRUE(f.RequirementsMet(c.points, 4, 1)) << c.points;
    EXPECT_FALSE(f.RequirementsMet(c.points - 1, 4, 1)) << c.points;
    EXPECT_EQ(f.PointsRequired(), c.points);
  }
  // With no flag set nothing is asked, so zero points, health and timer still pass.
  fINISH none;
  EXPECT_TRUE(none.RequirementsMet(0, 0, 0));
}

TEST(FinishFlags, PointsReadAsTheMissionsWriteThem) {
  // The rows cover no separator, one and several, and the minus sign. INT32_MIN has no positive
  // int32_t counterpart, so code that negated it in 32 bits before grouping the digits would
  // overflow.
  const std::pair<int32_t, const char*> cases[] = {{0, "0"},
                                                   {999, "999"},
                                                   {1000, "1,000"},
                                                   {175000, "175,000"},
                                                   {-1234567, "-1,234,567"},
                                                   {INT32_MIN, "-2,147,483,648"}};
  for (auto& [points, text] : cases) EXPECT_EQ(PointsText(points), text);
  // Both placeholders are replaced, not just the first. With no flag there is no figure to put in,
  // so the text below keeps its placeholder.
  EXPECT_EQ(WithRequiredPoints("bank {points}, then {points}", FinishFlag::Lvl6), "bank 85,000, then 85,000");
  EXPECT_EQ(WithRequiredPoints("no {points}", FinishFlag::None), "no {points}");
}

// Points sit exactly at each flag's threshold, which leaves health or the timer to decide. The
// same health of 0.01 passes Lvl6 and fails Lvl9.
TEST(FinishFlags, HealthAndTimerTests) {
  fINISH six, nine, ten;
  six.Lvl6 = nine.Lvl9 = ten.Lvl10 = true;
  EXPECT_FALSE(six.RequirementsMet(85000, 0, 1));
  EXPECT_TRUE(six.RequirementsMet(85000, 0.01, 1));
  EXPECT_FALSE(nine.RequirementsMet(115000, 0.01, 1));  // strictly more than 0.01
  EXPECT_TRUE(nine.RequirementsMet(115000, 0.02, 1));
  EXPECT_FALSE(ten.RequirementsMet(175000, 4, 0));
  EXPECT_TRUE(ten.RequirementsMet(175000, 4, 1));
}

// A finish line in a scene: the player's car crosses it.
struct FinishScene : RunScene {
  FinishScene(int mode, int level) : RunScene(4, mode, level) {
    Object& o = w.CreateObject("fINISH");
    finish = &o.AddComponent<fINISH>();
    finish->levelCOmpleteDialogue = Panel("levelCOmpleteDialogue");
  }
  // Calls the trigger handler directly, so no physics step is needed to bring the car to the line.
  // Delayed effects still need time to run afterwards.
  void Cross() { finish->OnTriggerEnter(*carObject); }
  fINISH* finish;
};

// Level 1 with exactly the 25000 points lvl2 asks for. Cash is read before the crossing, so the
// difference is what the finish paid.
TEST(FinishLine, CompletingUnlocksTheNextLevelAndPaysOnce) {
  FinishScene s(1, 1);
  s.finish->lvl2 = true;
  s.Bank(25000);
  int cash = s.profile->GetCash();
  s.Cross();
  EXPECT_EQ(s.run->state(), RunState::LevelDone);
  // The drag changes at the crossing itself, before any time has passed; the dialog comes later.
  EXPECT_NEAR(s.body->drag, 2.0f, 1e-6f);
  // 1.4 s and then 0.2 s more bracket the delay: the dialog opens between 1.4 s and 1.6 s after
  // the crossing.
  s.Seconds(1.4);
  EXPECT_FALSE(s.Shown(s.finish->levelCOmpleteDialogue));
  s.Seconds(0.2);
  EXPECT_TRUE(s.Shown(s.finish->levelCOmpleteDialogue));
  EXPECT_EQ(s.w.prefs().GetInt("unlockedlevel", 0), 2);
  // 750 + 250 = 1000 in all.
  const int paid = 750 + 25000 / 100;  // the reward and the run's cash
  EXPECT_EQ(s.profile->GetCash(), cash + paid);
  // The level is already done, so a second crossing must start nothing. The two seconds give a
  // second delayed payment time to show up.
  s.Cross();
  s.Seconds(2);
  EXPECT_EQ(s.profile->GetCash(), cash + paid);
}

// Finishing level 1 would store 2, and writing that over the 6 would lock levels already opened.
// No flag is set on this finish, so the car passes without points.
TEST(FinishLine, ReplayingAnEarlierLevelKeepsLaterLevelsOpen) {
  FinishScene s(1, 1);
  s.w.prefs().SetInt("unlockedlevel", 6);
  s.Cross();
  s.Seconds(2);
  EXPECT_EQ(s.w.prefs().GetInt("unlockedlevel", 0), 6);
}

// One point short of 25000. A failed attempt leaves the run in Driving, with neither unlock nor
// cash, so the player can go on.
TEST(FinishLine, FailingShowsThePanelAndTheCarDrivesOn) {
  FinishScene s(1, 1);
  s.finish->lvl2 = true;
  s.Bank(24999);
  int cash = s.profile->GetCash();
  s.Cross();
  s.Seconds(2);
  EXPECT_TRUE(s.Shown(s.run->LevelFailed));
  EXPECT_EQ(s.run->state(), RunState::Driving);
  EXPECT_EQ(s.w.prefs().GetInt("unlockedlevel", 0), 0);
  EXPECT_EQ(s.profile->GetCash(), cash);
}

// The requirements of the set flags add up: 30000 meets 25000 but not 175000, so the finish as a
// whole fails. One crossing must not open both the failure panel and the completion dialog.
TEST(FinishLine, SeveralFlagsGiveOneOutcome) {
  FinishScene s(1, 9);
  s.finish->lvl2 = s.finish->Lvl10 = true;
  s.Bank(30000);  // the first passes, the second does not
  s.Cross();
  s.Seconds(2);
  EXPECT_TRUE(s.Shown(s.run->LevelFailed));
  EXPECT_EQ(s.run->state(), RunState::Driving);
  EXPECT_FALSE(s.Shown(s.finish->levelCOmpleteDialogue));
}

// Two separate reasons to ignore the line: Mode 0 has no levels to finish, and a wrecked run goes
// on to its offer instead of being completed.
TEST(FinishLine, NothingInFreeModeOrAfterAWreck) {
  FinishScene s(0, 0);
  int cash = s.profile->GetCash();
  s.Cross();
  s.Seconds(2);
  EXPECT_EQ(s.profile->GetCash(), cash);
  EXPECT_EQ(s.run->state(), RunState::Driving);
  FinishScene t(1, 0);
  t.run->GameOver();
  t.Cross();
  t.Seconds(2);
  EXPECT_EQ(t.run->state(), RunState::Offer);
  EXPECT_FALSE(t.Shown(t.finish->levelCOmpleteDialogue));
}

TEST(LevelSelection, OnlyUnlockedLevelsCanBeChosen) {
  // The stored number is the highest index open, so 0 opens one button and 3 opens four. With 10
  // stored the count stops at the ten buttons there are.
  struct Case {
    int unlocked, pick;
    bool ok;
    int open;  // buttons made usable
  } cases[] = {{0, 0, true, 1},   {0, 1, false, 1},    {3, 3, true, 4},
               {10, 9, true, 10}, {10, 10, false, 10}, {2, -1, false, 3}};
  for (const Case& c : cases) {
    RunScene s;
    s.w.prefs().SetInt("unlockedlevel", c.unlocked);
    // No accepted row picks 5, so finding 5 afterwards means the refused pick stored nothing.
    s.w.prefs().SetInt("levelNo", 5);
    Object& screen = s.w.CreateObject("DriftLevelSelection");
    auto& sel = screen.AddComponent<DriftLevelSelection>();
    for (int i = 0; i < 10; ++i) {
      Object& b = s.w.CreateObject("Level" + std::to_string(i));
      auto& button = b.AddComponent<Button>();
      // Starts unusable, so a button counted below was opened by the selection screen and not by
      // its own default.
      button.interactable = false;
      sel.levels.emplace_back(&button);
      sel.LockImage.emplace_back(s.Panel("Lock", true));
    }
    s.Frames(1);
    int open = 0;
    for (auto& b : sel.levels) open += b->interactable ? 1 : 0;
    EXPECT_EQ(open, c.open) << c.unlocked;
    // Pick 10 with 10 unlocked is within the unlock but past the last index, 9, and must be
    // refused as well.
    EXPECT_EQ(sel.onLevelSelect(c.pick), c.ok) << c.unlocked << " pick " << c.pick;
    EXPECT_EQ(s.w.prefs().GetInt("levelNo", 0), c.ok ? c.pick : 5);
  }
}

// A level with three checkpoints: drift, gate, gate.
struct CheckpointScene : RunScene {
  CheckpointScene() : RunScene(4, 1, 0) {
    Object& level = w.CreateObject("Level0");
    seq = &level.AddComponent<level1>();
    for (int i = 0; i < 3; ++i) {
      Object& cp = w.CreateObject("Checkpoint" + std::to_string(i), &level);
      auto& t = cp.AddComponent<DriftingCheckpointTrigger>();
      // The conditional below yields a reference to one of two flags: checkpoint 0 gets lvl1, the
      // other two lvl4.
      t.Parent = cp;
      (i == 0 ? t.lvl1 : t.lvl4) = true;
      // Hidden at first, so a checkpoint seen later was shown by the sequence.
      cp.SetActive(false);
      seq->chkPoints.emplace_back(cp);
      // Plain pointers: do not use one after its checkpoint has been removed, since the trigger
      // goes with its object.
      triggers.push_back(&t);
    }
    Frames(1);
  }
  // Tests the reference before using it, because a removed checkpoint leaves it false. The name
  // hides RunScene's own Shown inside this type.
  bool Shown(int i) { return seq->chkPoints[size_t(i)] && seq->chkPoints[size_t(i)]->activeSelf(); }
  level1* seq;
  std::vector<DriftingCheckpointTrigger*> triggers;
};

// A drift gate counts a slide at any moment while the car is inside it and is judged as
// the car leaves: the sequence moves on either way, and a gate left without a slide
// stays up for another try.
TEST(Checkpoints, ADriftGateCountsASlideAnywhereInsideAndIsJudgedOnLeaving) {
  // The speeds are nearly equal, so it is the angle that tells the two apart.
  const Vec3 straight{0, 0, 15}, sideways{11, 0, 11};  // 54 km/h and 56 km/h at 45°
  struct Case {
    const char* what;
    Vec3 atEntry, inside, atExit;
    bool counted;
  } cases[] = {
      {"sliding all through", sideways, sideways, sideways, true},
      {"a slide begun inside", straight, sideways, straight, true},
      {"a slide ended inside", sideways, straight, straight, true},
      {"no slide", straight, straight, straight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckpointScene s;
    // The velocity is set and a frame run before the entry, so the car is already sliding or
    // straight when it reaches the gate.
    s.body->SetVelocity(c.atEntry);
    s.Frames(1);
    s.triggers[0]->OnTriggerEnter(*s.carObject);
    s.Frames(3);
    s.body->SetVelocity(c.inside);
    s.Frames(3);
    // Three frames pass at the exit velocity before the car leaves. A slide that ended inside must
    // therefore be remembered, not read off at the exit.
    s.body->SetVelocity(c.atExit);
    s.Frames(3);
    EXPECT_TRUE(s.Shown(0)) << "judged only as the car leaves";
    EXPECT_FALSE(s.Shown(1));
    s.triggers[0]->OnTriggerExit(*s.carObject);
    s.Frames(1);
    EXPECT_EQ(s.seq->x, 1);
    EXPECT_TRUE(s.Shown(1));
    EXPECT_EQ(s.seq->progress.gatesSideways, c.counted ? 1 : 0);
    EXPECT_EQ(s.seq->lastGate, c.counted ? 1 : -1);
    EXPECT_EQ(s.Shown(0), !c.counted) << "a gate missed stays up";
    if (c.counted) continue;
    // Taken sideways on the next lap: counted, removed, and the sequence does not move twice.
    s.body->SetVelocity(sideways);
    s.triggers[0]->OnTriggerEnter(*s.carObject);
    s.Frames(2);
    s.triggers[0]->OnTriggerExit(*s.carObject);
    s.Frames(1);
    EXPECT_EQ(s.seq->x, 1);
    EXPECT_EQ(s.seq->progress.gatesSideways, 1);
    // Both laps count as passes, though just the second was sideways.
    EXPECT_EQ(s.seq->progress.gatesPassed, 2);
    EXPECT_FALSE(s.Shown(0));
  }
}

// Setting x and calling ActiveNextPoint starts at the second checkpoint directly. No frame runs
// between the two entries, so the guard cannot depend on the gate being gone by the second;
// without it x would reach 3.
TEST(Checkpoints, TwoEntriesInOneFrameAdvanceOnce) {
  CheckpointScene s;
  s.seq->x = 1;
  s.seq->ActiveNextPoint();
  s.triggers[1]->OnTriggerEnter(*s.carObject);
  s.triggers[1]->OnTriggerEnter(*s.carObject);
  EXPECT_EQ(s.seq->x, 2);
  EXPECT_TRUE(s.seq->chkPoints[2]->activeSelf());
}

TEST(Checkpoints, TheLastOneShowsNothingMore) {
  CheckpointScene s;
  s.seq->x = 2;
  s.seq->ActiveNextPoint();
  s.triggers[2]->OnTriggerEnter(*s.carObject);
  s.Frames(1);
  // One past the last index, 2: the sequence is over and must not look up a checkpoint there.
  EXPECT_EQ(s.seq->x, 3);
  EXPECT_FALSE(s.seq->chkPoints[2]);
}

TEST(Checkpoints, OthersThanThePlayerPassUnseen) {
  CheckpointScene s;
  s.score->isDrifting = true;
  Object& traffic = s.w.CreateObject("Traffic");
  traffic.tag = "Traffic";
  s.triggers[0]->OnTriggerEnter(traffic);
  EXPECT_EQ(s.seq->x, 0);
}

// Ten levels make 0 to 9 valid; 12 and -1 fall outside and keep level 0.
TEST(LevelManager, KeepsOnlyTheStoredLevelAndFallsBackToTheFirst) {
  struct Case {
    int stored, kept;
  } cases[] = {{3, 3}, {0, 0}, {12, 0}, {-1, 0}};
  for (const Case& c : cases) {
    World w;
    w.log().SetSink([](const std::string&) {});
    w.prefs().SetInt("Mode", 1);
    w.prefs().SetInt("levelNo", c.stored);
    std::vector<ObjectRef> levels;
    for (int i = 0; i < 10; ++i) {
      Object& l = w.CreateObject("Level" + std::to_string(i));
      // The levels start inactive, so the kept one must be switched on by the manager and not
      // merely spared.
      l.SetActive(false);
      levels.emplace_back(l);
    }
    Object& manager = w.CreateObject("LEVELMANAGER");
    manager.SetActive(false);  // wakes once its lists are authored
    manager.AddComponent<LEVELMANAGER>().levels = levels;
    manager.SetActive(true);
    w.Frame(1.0f / 60);
    for (int i = 0; i < 10; ++i) {
      if (i == c.kept) {
        ASSERT_TRUE(levels[size_t(i)]) << c.stored;
        EXPECT_TRUE(levels[size_t(i)]->activeSelf()) << c.stored;
      } else {
        // A false reference means the level's object is destroyed, not just hidden.
        EXPECT_FALSE(levels[size_t(i)]) << c.stored << " level " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tolvan
