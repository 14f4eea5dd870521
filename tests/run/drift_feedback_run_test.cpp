// The drift feedback in the real game: the autopilot's drifts on the track show the
// panel, bank with the "+N" they add to the total, and a hard hit mid-drift says what it
// cost. The HUD's rows read from the right in Arabic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/run/drift_panel.h"
#include "platform/runtime/ui_layout.h"
#include "session/health_manager.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

const Text* Label(World& w, const std::string& path) {
  Object* o = w.Find("GameplayCanvas/" + path);
  return o && o->activeInHierarchy() ? o->GetComponent<Text>() : nullptr;
}

TEST(DriftFeedbackRun, AutopilotDriftsShowThePanelBankTheirPlusNAndAHitSaysWhatItCost) {
  testing::RealGame g("drift-feedback");
  World& w = g.world();
  PlayerInventory::Instance->SetLanguage(1);
  ASSERT_TRUE(g.Drive(0, 0));
  w.input().autopilot = true;
  ScoreManager& s = *ScoreManager::instance;

  // Every frame of the first drift shows its points on the panel; its bank shows what it added.
  int panelFrames = 0, wrongFrames = 0;
  int32_t before = s.TotalScoreCounter;
  ASSERT_TRUE(g.Until(120, [&] {
    if (s.ScoreCounter > 0 && !s.DriftPenalty) {
      const Text* points = Label(w, "DriftFeedback/DriftPanel/ScoreText");
      ++(points && points->text == std::to_string(s.ScoreCounter) ? panelFrames : wrongFrames);
    }
    return s.BankCount > 0;
  })) << "no drift banked";
  EXPECT_GT(panelFrames, 30);
  EXPECT_EQ(wrongFrames, 0);
  const Text* plus = Label(w, "DriftFeedback/DriftBank/BankPointsPlate/BankPoints");
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(s.LastBanked, s.TotalScoreCounter - before);
  EXPECT_EQ(plus->text, "+" + std::to_string(s.TotalScoreCounter - before));
  EXPECT_EQ(Label(w, "TotalScoreText")->text, std::to_string(s.TotalScoreCounter));
  ASSERT_NE(Label(w, "DriftFeedback/DriftBank/BankRatingPlate/BankRating"), nullptr);

  // The next drift, hit hard a second in.
  ASSERT_TRUE(g.Until(120, [&] { return s.isDrifting && s.ScoreCounter > 300; })) << "no second drift";
  const int32_t lost = s.ScoreCounter * s.ScoreMultiplier;
  const int32_t total = s.TotalScoreCounter;
  HealthManager::Instance->OnPlayerCollision("MapEdgeWall", 30);
  w.Frame(testing::kFrame);
  const Text* crashed = Label(w, "DriftFeedback/DriftCrashed/CrashedPoints");
  ASSERT_NE(crashed, nullptr);
  EXPECT_EQ(crashed->text, "-" + std::to_string(lost));
  EXPECT_EQ(Label(w, "DriftFeedback/DriftCrashed/CrashedText")->text, "CRASHED");
  EXPECT_EQ(Label(w, "DriftFeedback/DriftPanel/ScoreText"), nullptr);
  EXPECT_EQ(s.TotalScoreCounter, total);
}

// Right to left, each bar's icon leads from the right and the bar fills from there; the
// drift panel's ring moves to the right of its points. The angle dial follows the setting.
TEST(DriftFeedbackRun, ArabicHudRunsRightToLeftAndTheAngleDialFollowsItsSetting) {
  const ScreenInfo screen{1280, 720};
  for (bool arabic : {true, false}) {
    SCOPED_TRACE(arabic ? "Arabic" : "English");
    testing::RealGame g(arabic ? "hud-ar" : "hud-en");
    World& w = g.world();
    PlayerInventory::Instance->SetLanguage(arabic ? 0 : 1);
    if (arabic) w.prefs().SetInt("DriftAngleReadout", 0);
    ASSERT_TRUE(g.Drive(0, 0));
    ASSERT_TRUE(g.Until(3, [&] { return w.Find("GameplayCanvas") != nullptr; }));
    // Shown or not yet: the panel waits for a drift, the dial for the car to move.
    Transform& hud = w.Find("GameplayCanvas")->transform();
    auto element = [&](const char* path) -> Object& {
      Transform* t = hud.Find(path);
      EXPECT_NE(t, nullptr) << path;
      return t->object();
    };
    auto rect = [&](const char* path) { return ScreenRect(element(path), screen); };
    UiRect bar = rect("HealthBarTrack"), icon = rect("HealthIcon");
    UiRect ring = rect("DriftFeedback/DriftPanel/BankRingTrack"), points = rect("DriftFeedback/DriftPanel/ScoreText");
    EXPECT_EQ(icon.x > bar.x, arabic);
    EXPECT_EQ(ring.x > points.x, arabic);
    EXPECT_EQ(element("HealthBarTrack/HealthBarFill").GetComponent<Image>()->fillFromEnd, arabic);
    EXPECT_EQ(hud.Find("DriftFeedback/DriftAngle") != nullptr, !arabic);

    // On every shape each readout lies on the screen and clear of every driving control.
    std::vector<const char*> readouts{"ScorePlate", "BarsPlate", "SpeedPlate", "DriftFeedback/DriftPanel",
                                      "DriftFeedback/DriftFaster"};
    if (!arabic) readouts.push_back("DriftFeedback/DriftAngle");
    const char* controls[] = {"SteerLeft", "SteerRight",  "HandbrakeButton", "BrakeButton",
                              "GasButton", "NitroButton", "PauseButton",     "ViewButton"};
    for (ScreenInfo shape : {ScreenInfo{1024, 768}, ScreenInfo{1280, 720}, ScreenInfo{1680, 720}}) {
      for (const char* r : readouts) {
        UiRect a = ScreenRect(element(r), shape);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= float(shape.width) && a.y + a.h <= float(shape.height))
            << r << " at " << shape.width << "x" << shape.height;
        for (const char* c : controls) {
          UiRect b = ScreenRect(element((std::string("DrivingControls/") + c).c_str()), shape);
          EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
              << r << " overlaps " << c << " at " << shape.width << "x" << shape.height;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolvan
