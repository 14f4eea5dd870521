#pragma once
// The live drift score: every frame the player car's slide is tested; points of the
// drift in progress pile up, are scaled by the multiplier and are banked into the run
// total a few seconds of game time after the last drifting frame.
//
// Points accrue per frame, so the frame rate sets points per second: the game steps
// its logic at a fixed 60 frames a second whatever the display does (World::Frame is
// always 1/60 s), which makes a drift worth the same on every device.
#include <cstdint>
#include <string>

#include "platform/runtime/animator.h"
#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class ScoreManager : public Component {
 public:
  static inline InstanceSlot<ScoreManager> instance;

  ObjectRef PlayerCar;
  float DriftAngleOffset = 30;  // degrees between heading and travel, exclusive
  float DriftSpeed = 40;        // km/h, inclusive
  float TimeoutThreshold = 3;   // seconds of game time from the last drifting frame to the bank
  Ref<Text> ScoreText;
  Ref<Text> TotalScoreText;
  Ref<Text> ScoreMultiplierText;
  int32_t ScoreCounter = 0;
  int32_t ScoreMultiplier = 1;
  int32_t TotalScoreCounter = 0;
  float ScoreCounterTimeout = 0;
  bool isDrifting = false;
  bool DriftPenalty = false;

  // What the HUD's drift feedback reads. Counters rather than callbacks: the panel
  // compares them with what it saw last, so a bank or a drop is never missed or doubled.
  int32_t LastBanked = 0;   // points the last non-empty bank added, multiplier included
  int32_t BankCount = 0;    // banks that added points
  int32_t LastDropped = 0;  // points a hit threw away, multiplier included
  int32_t DropCount = 0;    // hits that threw a drift away
  float SlideAngle = 0;     // this frame's angle between nose and travel, degrees, signed (+ travel to the right)
  float SpeedKmh = 0;       // this frame's speed
  bool TooSlow = false;     // sliding past the angle but under DriftSpeed: nothing scores
  // 1 while drifting, running down to 0 as the bank's wait passes; 0 with nothing to bank.
  float BankProgress() const;

  void Awake() override { ClaimInstance(instance, this); }
  void Update() override;

  void IncreaseMultiplier();
  void DropScore();
  void EndCounting();
  void ReturnTotalScoreScale();
  void ReturnToNormalAnimation();
  void ReturnDriftPenalty();

 private:
  bool IsDriftingFrame(Vec3 forward, Vec3 velocity, float speedKmh) const;
  void Bank();  // adds the drift in progress, times its multiplier, to the total
  void ReadCar(Vec3& forward, Vec3& velocity, float& speedKmh);
  void NoteSlide(Vec3 forward, Vec3 velocity, float speedKmh);
  static void SetText(const Ref<Text>& label, const std::string& s);
  static void SetBools(const Ref<Text>& label, const char* on, const char* off);
  bool loggedBadCar_ = false;
};

}  // namespace tolvan
