#pragma once
// The drift feedback on the driving HUD: a panel while a drift is held (its points, its
// multiplier and a ring running down the wait until it banks), a "+N" with a rating
// word flying into the total when it banks, "CRASHED -N" when a hit throws it away,
// "FASTER!" while the car slides too slowly to score, and the slide's angle on a dial.
// It reads the drift score every frame and never changes it.
#include <cstdint>

#include "content/run/run_texts.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class ScoreManager;

// The rating word for a bank of `points` (multiplier included): an index into
// drift_text::kRatings, bigger drifts, better words.
int DriftRating(int32_t points);

class DriftPanel : public Component {
 public:
  Ref<ScoreManager> score;
  ObjectRef panel;  // the drift in progress; holds the score's points and multiplier labels
  Ref<Image> ring;  // the bank's countdown, full while sliding
  ObjectRef bank;   // "+N" and the rating, shown when a drift banks
  Ref<Text> bankPoints, bankRating;
  ObjectRef crashed;  // "CRASHED" and "-N", shown when a hit loses a drift
  Ref<Text> crashedPoints;
  ObjectRef faster;  // "FASTER!" and the speed that scores
  Ref<Text> fasterSpeed;
  ObjectRef angle;  // the slide's angle dial; absent when the player switched it off
  Ref<Image> angleArc;
  Ref<Text> angleText;
  Ref<AudioSource> sound;
  // Where "+N" starts and lands (its node's anchored position, reference pixels): from
  // the panel to the run total.
  Vec2 bankFrom, bankTo;

  static constexpr float kBankShow = 1.6f;    // seconds "+N" and its rating stay
  static constexpr float kBankFlight = 0.7f;  // of which "+N" spends flying to the total
  static constexpr float kCrashShow = 1.6f;
  static constexpr float kSlowLinger = 0.4f;  // "FASTER!" outlasts the slow slide this long, so it does not flicker

  void Start() override;
  void Update() override;

 private:
  void ShowBank(int32_t points);
  void ShowCrash(int32_t points);
  int32_t seenBanks_ = 0, seenDrops_ = 0;
  float bankAge_ = -1, crashAge_ = -1, slowLeft_ = 0;
};

// Builds the panel and its pop-ups on the driving HUD's canvas and points the score's
// drift labels at the panel's. `rightToLeft` mirrors the rows; `showAngle` adds the dial.
DriftPanel& BuildDriftPanel(World& w, Object& canvas, ScoreManager& score, bool rightToLeft, bool showAngle);

}  // namespace tolvan
