#include "content/run/drift_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/label_animations.h"
#include "content/ui_kit.h"
#include "platform/audio/clips.h"
#include "platform/runtime/animator.h"
#include "session/score_manager.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kGold{1.00f, 0.83f, 0.26f, 1};
constexpr Color kCrashRed{1.00f, 0.36f, 0.30f, 1};
constexpr Color kWarnYellow{1.00f, 0.90f, 0.32f, 1};
constexpr Color kDialTrack{0.30f, 0.33f, 0.40f, 1};
constexpr Color kHole{0.08f, 0.09f, 0.13f, 1};

// Where the panel and its pop-ups stand: below the run total and the band under it
// that the level's progress line uses, above the car.
constexpr float kPanelTop = -250;
constexpr float kFasterTop = -450;
// The run total's middle, where "+N" lands.
constexpr float kTotalTop = -48;

void SetShown(const ObjectRef& o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

Image& Disc(World& w, const std::string& name, Object& parent, const Rect& r, Color c) {
  Image& d = MakePanel(w, name, parent, r, c);
  d.cornerRadius = std::min(r.size.x, r.size.y) / 2;
  d.raycastTarget = false;
  return d;
}

Image& Plate(World& w, const std::string& name, Object& parent, const Rect& r) {
  Image& p = MakePanel(w, name, parent, r, palette::kPanel);
  p.raycastTarget = false;
  return p;
}

Text& Bold(Text& t) {
  t.bold = true;
  return t;
}

// A label the score manager pulses or drops through its animator.
Text& AnimatedLabel(World& w, const std::string& name, Object& parent, const Rect& r, float size, Color c) {
  Text& t = Bold(MakeLabel(w, name, parent, r, "", size, c));
  t.object().AddComponent<Animator>();
  t.object().AddComponent<LabelAnimation>();
  return t;
}

}  // namespace

int DriftRating(int32_t points) {
  constexpr int32_t kFloors[] = {1500, 4000, 8000, 16000};
  int r = 0;
  for (int32_t f : kFloors)
    if (points >= f) ++r;
  return r;
}

void DriftPanel::Start() {
  // What happened before the HUD came up (a restart keeps the manager) is not news.
  if (ScoreManager* s = score.get()) {
    seenBanks_ = s->BankCount;
    seenDrops_ = s->DropCount;
  }
}

void DriftPanel::ShowBank(int32_t points) {
  int rating = DriftRating(points);
  if (bankPoints) bankPoints->text = "+" + std::to_string(points);
  if (bankRating) bankRating->text = Say(drift_text::kRatings[rating]);
  bankAge_ = 0;
  crashAge_ = -1;
  SetShown(crashed, false);
  SetShown(bank, true);
  // Bigger drifts ring higher. A muted game queues nothing to burst out later.
  if (AudioSource* a = sound.get(); a && !world().audio().pause) {
    a->pitch = 1.0f + 0.1f * static_cast<float>(rating);
    a->PlayOneShot(SynthClip("bank"));
  }
}

void DriftPanel::ShowCrash(int32_t points) {
  if (crashedPoints) crashedPoints->text = "-" + std::to_string(points);
  crashAge_ = 0;
  SetShown(crashed, true);
}

void DriftPanel::Update() {
  ScoreManager* s = score.get();
  if (!s) return;
  const Time& t = world().time();
  // Paused, the pop-ups wait with the game; in slow motion they keep a readable pace.
  const float dt = t.timeScale > 0 ? t.unscaledDeltaTime : 0;

  if (s->BankCount != seenBanks_) {
    seenBanks_ = s->BankCount;
    ShowBank(s->LastBanked);
  }
  if (s->DropCount != seenDrops_) {
    seenDrops_ = s->DropCount;
    ShowCrash(s->LastDropped);
  }

  SetShown(panel, s->ScoreCounter > 0 && !s->DriftPenalty);
  if (Image* r = ring.get()) r->fillAmount = s->BankProgress();

  if (bankAge_ >= 0) {
    bankAge_ += dt;
    if (bankAge_ >= kBankShow) {
      bankAge_ = -1;
      SetShown(bank, false);
    } else if (bankPoints) {
      // Eased in: it leaves slowly and lands fast in the total, then waits there.
      float k = std::min(1.0f, bankAge_ / kBankFlight);
      k *= k;
      Object* plate = bankPoints->object().parent();
      if (auto* rt = plate ? plate->GetComponent<RectTransform>() : nullptr)
        rt->anchoredPosition = {bankFrom.x + (bankTo.x - bankFrom.x) * k, bankFrom.y + (bankTo.y - bankFrom.y) * k};
      SetShown(ObjectRef(plate), bankAge_ < kBankFlight);
    }
  }
  if (crashAge_ >= 0) {
    crashAge_ += dt;
    if (crashAge_ >= kCrashShow) {
      crashAge_ = -1;
      SetShown(crashed, false);
    }
  }

  slowLeft_ = s->TooSlow ? kSlowLinger : std::max(0.0f, slowLeft_ - dt);
  SetShown(faster, slowLeft_ > 0 && crashAge_ < 0);
  if (fasterSpeed)
    fasterSpeed->text = std::to_string(static_cast<int>(std::lround(s->DriftSpeed))) + " " + Say(hud_text::kKmh);

  if (angle) {
    const float a = std::fabs(s->SlideAngle);
    SetShown(angle, s->SpeedKmh >= 10);
    if (Image* arc = angleArc.get()) {
      // The arc spans the slide's own angle, towards the side the nose points; it turns
      // the score's colour once the angle counts.
      arc->fillAmount = std::min(a, 180.0f) / 360.0f;
      arc->fillFromEnd = s->SlideAngle > 0;
      arc->color = a > s->DriftAngleOffset ? palette::kAccent : palette::kTeal;
    }
    if (angleText) angleText->text = std::to_string(static_cast<int>(std::lround(a))) + "°";
  }
}

DriftPanel& BuildDriftPanel(World& w, Object& canvas, ScoreManager& score, bool rightToLeft, bool showAngle) {
  const float side = rightToLeft ? -1.0f : 1.0f;  // +1: the ring on the left, the points to its right
  Object& root = MakeNode(w, "DriftFeedback", canvas, Fill());
  auto& dp = root.AddComponent<DriftPanel>();
  dp.score = &score;
  dp.sound = &root.AddComponent<AudioSource>();

  // The drift in progress.
  Image& panel = Plate(w, "DriftPanel", root, AnchoredAt({0.5f, 1}, 580, 170, 0, kPanelTop));
  Object& p = panel.object();
  Image& ringTrack = Disc(w, "BankRingTrack", p, Centered(132, 132, -205 * side, 0), kDialTrack);
  Image& ring = Disc(w, "BankRing", ringTrack.object(), Fill(), palette::kAccent);
  ring.cornerRadius = 66;
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillAmount = 0;
  Image& hole = Disc(w, "BankRingHole", ringTrack.object(), Centered(100, 100), kHole);
  score.ScoreMultiplierText = &AnimatedLabel(w, "ScoreMultiplierText", hole.object(), Fill(), 42, palette::kTeal);
  MakeLabel(w, "DriftCaption", p, Centered(400, 40, 70 * side, 52), Say(drift_text::kDrift), 30, palette::kMuted);
  score.ScoreText = &AnimatedLabel(w, "ScoreText", p, Centered(400, 100, 70 * side, -16), 80, palette::kAccent);
  dp.panel = p;
  dp.ring = &ring;

  // A bank: "+N" leaves the panel for the total; the rating stays under it a moment.
  Object& bank = MakeNode(w, "DriftBank", root, Fill());
  dp.bankFrom = {0, kPanelTop + 30};
  dp.bankTo = {0, kTotalTop};
  Image& pointsPlate = Plate(w, "BankPointsPlate", bank, AnchoredAt({0.5f, 1}, 420, 110, 0, dp.bankFrom.y));
  dp.bankPoints = &Bold(MakeLabel(w, "BankPoints", pointsPlate.object(), Fill(), "", 84, kGold));
  Image& ratingPlate = Plate(w, "BankRatingPlate", bank, AnchoredAt({0.5f, 1}, 520, 96, 0, kPanelTop - 80));
  dp.bankRating = &Bold(MakeLabel(w, "BankRating", ratingPlate.object(), Fill(), "", 64, kGold));
  dp.bank = bank;

  // A hit that threw the drift away.
  Image& crash = Plate(w, "DriftCrashed", root, AnchoredAt({0.5f, 1}, 520, 170, 0, kPanelTop));
  Bold(MakeLabel(w, "CrashedText", crash.object(), Centered(500, 80, 0, 32), Say(drift_text::kCrashed), 72, kCrashRed));
  dp.crashedPoints = &Bold(MakeLabel(w, "CrashedPoints", crash.object(), Centered(500, 60, 0, -44), "", 56, kCrashRed));
  dp.crashed = crash.object();

  // Sliding, but too slowly to score.
  Image& faster = Plate(w, "DriftFaster", root, AnchoredAt({0.5f, 1}, 460, 130, 0, kFasterTop));
  Bold(
      MakeLabel(w, "FasterText", faster.object(), Centered(440, 70, 0, 24), Say(drift_text::kFaster), 60, kWarnYellow));
  dp.fasterSpeed = &MakeLabel(w, "FasterSpeed", faster.object(), Centered(440, 46, 0, -36), "", 38, palette::kText);
  dp.faster = faster.object();

  // The slide's angle, beside the speed on the side a reader starts from.
  if (showAngle) {
    Image& dial = Disc(w, "DriftAngle", root, AnchoredAt({0.5f, 0}, 150, 150, -255 * side, 40), kDialTrack);
    Image& arc = Disc(w, "DriftAngleArc", dial.object(), Fill(), palette::kTeal);
    arc.cornerRadius = 75;
    arc.fillMethod = Image::FillMethod::Radial360;
    arc.fillAmount = 0;
    Image& dialHole = Disc(w, "DriftAngleHole", dial.object(), Centered(112, 112), kHole);
    dp.angleText = &Bold(MakeLabel(w, "DriftAngleText", dialHole.object(), Fill(), "0°", 40, palette::kText));
    dp.angle = dial.object();
    dp.angleArc = &arc;
    dial.object().SetActive(false);
  }

  panel.object().SetActive(false);
  bank.SetActive(false);
  crash.object().SetActive(false);
  faster.object().SetActive(false);
  return dp;
}

}  // namespace tolvan
