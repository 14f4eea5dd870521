// The drift panel on a scripted slide: what it shows while the drift is held, when it
// banks, when a hit throws it away and when the car slides too slowly to score.
#include "content/run/drift_panel.h"

#include <gtest/gtest.h>

#include "content/ui_kit.h"
#include "tests/session/score_fixture.h"

namespace tolvan::testing {
namespace {

struct PanelScene : ScoreScene {
  explicit PanelScene(bool showAngle = true) {
    Object& canvas = ui::MakeCanvas(w, "GameplayCanvas", 1);
    panel = &BuildDriftPanel(w, canvas, *score, false, showAngle);
  }
  bool Shown(const ObjectRef& o) const { return o && o->activeInHierarchy(); }
  Text& Label(const char* path) {
    return *w.Find(std::string("GameplayCanvas/DriftFeedback/") + path)->GetComponent<Text>();
  }
  DriftPanel* panel;
};

TEST(DriftPanel, HeldDriftCountsDownItsBankThenFliesPlusNIntoTheTotal) {
  PanelScene s;
  DriftPanel& p = *s.panel;
  EXPECT_FALSE(s.Shown(p.panel));
  s.Drive(45, 50);
  s.Frames(50);
  s.score->IncreaseMultiplier();
  s.Frames(50);  // 500 points at x2
  ASSERT_TRUE(s.Shown(p.panel));
  EXPECT_EQ(s.Label("DriftPanel/ScoreText").text, "500");
  EXPECT_EQ(p.ring->fillAmount, 1.0f) << "full while the car slides";

  s.Stop();
  s.Seconds(1.5);
  EXPECT_NEAR(p.ring->fillAmount, 0.5f, 0.02f) << "half the 3 s wait is left";
  EXPECT_FALSE(s.Shown(p.bank));
  p.sound->mixerDriven = true;  // keeps the one-shots a mixer would take
  std::vector<AudioClip>& queued = p.sound->oneShots;

  s.Seconds(1.6);  // past the bank
  ASSERT_TRUE(s.Shown(p.bank));
  EXPECT_FALSE(s.Shown(p.panel));
  EXPECT_EQ(p.bankPoints->text, "+1000");
  EXPECT_EQ(p.bankRating->text, Say(drift_text::kRatings[DriftRating(1000)]));
  EXPECT_EQ(s.score->TotalScoreCounter, 1000);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].name, "bank");

  // "+N" travels up to the total and is gone once it lands; the rest leaves after.
  auto* flight = p.bankPoints->object().parent()->GetComponent<RectTransform>();
  float before = flight->anchoredPosition.y;
  s.Seconds(0.3);
  EXPECT_GT(flight->anchoredPosition.y, before);
  s.Seconds(0.5);
  EXPECT_FALSE(p.bankPoints->object().activeInHierarchy());
  EXPECT_NEAR(flight->anchoredPosition.y, p.bankTo.y, 0.01f);
  s.Seconds(1);
  EXPECT_FALSE(s.Shown(p.bank));

  // The bank of nothing a quiet run makes every few seconds says nothing.
  s.Seconds(5);
  EXPECT_FALSE(s.Shown(p.bank));
  EXPECT_EQ(queued.size(), 1u);
}

TEST(DriftPanel, HitLosingADriftSaysCrashedWithThePointsLost) {
  PanelScene s;
  DriftPanel& p = *s.panel;
  s.Drive(45, 50);
  s.Frames(60);  // 300 points
  s.score->IncreaseMultiplier();
  s.score->DropScore();  // what a hard hit does
  s.Frames(1);
  ASSERT_TRUE(s.Shown(p.crashed));
  EXPECT_EQ(p.crashedPoints->text, "-600");
  EXPECT_EQ(s.Label("DriftCrashed/CrashedText").text, Say(drift_text::kCrashed));
  EXPECT_FALSE(s.Shown(p.panel));
  s.Stop();
  s.Seconds(4);
  EXPECT_FALSE(s.Shown(p.crashed));
  EXPECT_FALSE(s.Shown(p.bank)) << "a lost drift never banks";
  EXPECT_EQ(s.score->TotalScoreCounter, 0);

  // A hit with no drift held throws nothing away and says nothing.
  s.score->DropScore();
  s.Frames(1);
  EXPECT_FALSE(s.Shown(p.crashed));
}

TEST(DriftPanel, FasterShowsOnlyWhileSlidingTooSlowlyToScore) {
  struct Case {
    float yaw, kmh;
    bool faster;
  } cases[] = {
      {45, 30, true},     // a slide under the scoring speed
      {45, 39.9f, true},  // just under
      {45, 40, false},    // scores
      {20, 30, false},    // not sideways enough to score at any speed
      {45, 5, false},     // a crawl: the angle means nothing
      {-45, 30, true},    // either way round
  };
  for (const Case& c : cases) {
    PanelScene s;
    s.Drive(c.yaw, c.kmh);
    s.Frames(10);
    EXPECT_EQ(s.Shown(s.panel->faster), c.faster) << c.yaw << " deg at " << c.kmh;
    if (c.faster) {
      EXPECT_EQ(s.panel->fasterSpeed->text, "40 " + Say(hud_text::kKmh));
    }
  }
  // It stays a moment after the slide picks up speed, then goes.
  PanelScene s;
  s.Drive(45, 30);
  s.Frames(10);
  s.Drive(45, 60);
  s.Frames(6);
  EXPECT_TRUE(s.Shown(s.panel->faster));
  s.Seconds(0.5);
  EXPECT_FALSE(s.Shown(s.panel->faster));
}

TEST(DriftPanel, AngleDialSpansTheSlideTowardsTheNoseAndCanBeSwitchedOff) {
  PanelScene s;
  DriftPanel& p = *s.panel;
  s.Drive(0, 5);
  s.Frames(2);
  EXPECT_FALSE(s.Shown(p.angle)) << "hidden at a crawl";
  // The nose 40 degrees off the travel.
  s.Drive(40, 60);
  s.Frames(2);
  ASSERT_TRUE(s.Shown(p.angle));
  EXPECT_NEAR(p.angleArc->fillAmount, 40.0f / 360.0f, 1e-3f);
  EXPECT_EQ(p.angleText->text, "40°");
  EXPECT_EQ(p.angleArc->color, ui::palette::kAccent) << "past the scoring angle";
  bool right = p.angleArc->fillFromEnd;
  s.Drive(-20, 60);
  s.Frames(2);
  EXPECT_NE(p.angleArc->fillFromEnd, right) << "the other way round sweeps the other way";
  EXPECT_EQ(p.angleArc->color, ui::palette::kTeal) << "short of the scoring angle";

  PanelScene off(false);
  off.Drive(40, 60);
  off.Frames(2);
  EXPECT_FALSE(off.panel->angle);
  EXPECT_EQ(off.w.Find("GameplayCanvas")->transform().Find("DriftFeedback/DriftAngle"), nullptr);
}

TEST(DriftPanel, RatingGrowsWithTheBank) {
  const std::pair<int32_t, int> cases[] = {{1, 0},    {1499, 0},  {1500, 1},  {3999, 1},     {4000, 2},
                                           {8000, 3}, {15999, 3}, {16000, 4}, {INT32_MAX, 4}};
  for (auto [points, rating] : cases) EXPECT_EQ(DriftRating(points), rating) << points;
}

}  // namespace
}  // namespace tolvan::testing
