/*
 * Lays out the driving HUD once on a new canvas and hands its live readouts to the objects that
 * work with them. The run total goes to the score manager, the health fill to the health manager,
 * the nitro fill to the run controller, and both fills with their tracks and base colours to the
 * tint applier; the speed text and drift panel go back to the caller. Plates are created before
 * what stands on them, since later siblings draw on top. Language and the angle setting are read
 * during the build, so changing either needs a rebuild.
 */
#include "content/run/hud.h"

#include "content/label_animations.h"
#include "content/run/drift_panel.h"
#include "content/run/run_texts.h"
#include "content/ui_kit.h"
#include "flow/hud_color_applier.h"
#include "platform/runtime/animator.h"
#include "profile/profile_keys.h"
#include "session/health_manager.h"
#include "session/mini_game_controller.h"
#include "session/score_manager.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kHealthIcon{0.85f, 0.18f, 0.16f, 1};
constexpr Color kNitroIcon{0.20f, 0.95f, 0.85f, 1};

Image& Plate(World& w, const std::string& name, Object& parent, const Rect& r) {
  Image& p = MakePanel(w, name, parent, r, palette::kPanel);
  p.raycastTarget = false;
  return p;
}

// The bars and their icons stand in one group at the top left; right to left, the icons
// move to the group's right end and the bars fill from the right.
struct BarRow {
  bool rightToLeft;
  static constexpr float kLeft = 34, kRight = 510;
  Rect At(float x, float top, float w, float h) const {
    // Mirrors about the group's middle: kLeft + kRight is 544, so the health bar at 90, 420 wide,
    // lands at 544 - 510 = 34, and its icon at 34, 40 wide, at 544 - 74 = 470. Both stay within 34
    // to 510.
    if (rightToLeft) x = kLeft + kRight - (x + w);
    return AnchoredAt({0, 1}, w, h, x, -top);
  }
};

// Returns the fill, not the track; the track is the fill's parent object, and the build reaches it
// that way for the tint.
Image& Bar(World& w, const std::string& name, Object& canvas, const Rect& r, Color c, bool fromRight) {
  Image& fill = MakeBar(w, name, canvas, r, c);
  fill.fillAmount = 1;
  fill.fillFromEnd = fromRight;
  // Opaque, so the contrast the fill keeps with it holds over any ground.
  if (Object* track = fill.object().parent())
    if (auto* img = track->GetComponent<Image>()) img->color = hud_colors::kTrack;
  return fill;
}

}  // namespace

DrivingHud BuildDrivingHud(World& w, ScoreManager& score, HealthManager& health, HUDColorApplier& tint,
                           MiniGameController& run) {
  const bool rtl = SaysArabic();
  Object& canvas = MakeCanvas(w, "GameplayCanvas", 1);

  // The run total, top centre.
  Image& scorePlate = Plate(w, "ScorePlate", canvas, AnchoredAt({0.5f, 1}, 420, 130, 0, -20));
  MakeLabel(w, "ScoreCaption", scorePlate.object(), AnchoredAt({0.5f, 1}, 400, 34, 0, -8), Say(hud_text::kScore), 26,
            palette::kMuted)
      .bold = true;
  // A sibling of the plate, not its child, so moving the plate means moving this too.
  Text& total =
      MakeLabel(w, "TotalScoreText", canvas, AnchoredAt({0.5f, 1}, 420, 90, 0, -56), "000", 76, palette::kText);
  total.bold = true;
  total.object().AddComponent<Animator>();
  // A gentle swell on a bank, so the number stays on its plate.
  total.object().AddComponent<LabelAnimation>().swell = 1.15f;
  score.TotalScoreText = &total;

  // Health and nitro, each with its icon.
  BarRow row{rtl};
  Plate(w, "BarsPlate", canvas, AnchoredAt({0, 1}, 504, 116, 20, -30));
  // Each bar shares a centre line with its icon: 50 + 34/2 and 47 + 40/2 are both 67 here, and the
  // nitro pair meets at 112.
  Image& healthBar = Bar(w, "HealthBar", canvas, row.At(90, 50, 420, 34), hud_colors::kHealth, rtl);
  healthBar.object().AddComponent<Animator>();
  health.HealthBarFiller = &healthBar;
  Image& nitroBar = Bar(w, "FillableNitro", canvas, row.At(90, 100, 420, 24), hud_colors::kNitro, rtl);
  run.FillableNitro = &nitroBar;
  // These three lists run in one order, health then nitro; a new bar needs an entry at the same
  // place in each.
  tint.HUDElements = {&healthBar, &nitroBar};
  tint.Tracks = {healthBar.object().parent()->GetComponent<Image>(), nitroBar.object().parent()->GetComponent<Image>()};
  tint.FixedColors = {hud_colors::kHealth, hud_colors::kNitro};
  Image& hIcon = MakePanel(w, "HealthIcon", canvas, row.At(34, 47, 40, 40), kHealthIcon);
  hIcon.cornerRadius = 20;
  MakeLabel(w, "Text", hIcon.object(), Fill(), Say(hud_text::kHealthIcon), 34, palette::kText).bold = true;
  Image& nIcon = MakePanel(w, "NitroIcon", canvas, row.At(34, 92, 40, 40), kNitroIcon);
  nIcon.cornerRadius = 8;
  MakeLabel(w, "Text", nIcon.object(), Fill(), Say(hud_text::kNitroIcon), 28, palette::kInk).bold = true;

  // The speed, bottom centre.
  Image& speedPlate = Plate(w, "SpeedPlate", canvas, AnchoredAt({0.5f, 0}, 300, 170, 0, 22));
  MakeLabel(w, "SpeedCaption", speedPlate.object(), AnchoredAt({0.5f, 1}, 280, 34, 0, -8), Say(hud_text::kSpeed), 26,
            palette::kMuted)
      .bold = true;
  Text& speed = MakeLabel(w, "SpeedText", canvas, AnchoredAt({0.5f, 0}, 300, 90, 0, 70), "0", 80, palette::kText);
  speed.bold = true;
  MakeLabel(w, "SpeedUnit", canvas, AnchoredAt({0.5f, 0}, 300, 40, 0, 32), Say(hud_text::kKmh), 30, palette::kMuted);

  const bool showAngle = ReadPlain(w.prefs(), keys::kDriftAngleReadout) != 0;
  DriftPanel& drift = BuildDriftPanel(w, canvas, score, rtl, showAngle);
  return {&canvas, &speed, &drift};
}

}  // namespace tolvan
