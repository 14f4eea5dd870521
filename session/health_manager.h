#pragma once
// The player car's health bar. Hard hits cost a fixed share of it, throw away the
// drift in progress and make the car immune for a moment; an empty bar wrecks the
// car and hands the run to its controller.
#include <string>

#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class HealthManager : public Component {
 public:
  static inline InstanceSlot<HealthManager> Instance;

  Ref<Image> HealthBarFiller;        // full is 1; its object's animator has the trigger "Red"
  float CurrentCarHealthPoints = 0;  // the car's rating: each hit takes 1/rating off the bar
  bool canRecieveDamage = true;
  float timer = 2;                   // game time since the last hit
  float timeout = 2;                 // immunity after a hit
  float MinmumDamageTolerance = 25;  // m/s of relative speed a hit must exceed
  ObjectRef GameOverFlash;

  void Awake() override { ClaimInstance(Instance, this); }
  void Start() override;
  void Update() override;

  void GotHit();
  void FullyDamaged();
  void Respawn();
  // The damage rule for a contact of the player's car with `otherName`.
  void OnPlayerCollision(const std::string& otherName, float relativeSpeed);
  // Whether a contact of the player's car with `otherName` at `relativeSpeed` damages it
  // in the stored mode and level (before immunity).
  bool Damages(const std::string& otherName, float relativeSpeed) const;

  // Hits since the bar was last full, counted exactly: the bar shows them, the wreck
  // comes when they reach the rating.
  int hits() const { return hits_; }
  void Refill();  // a full bar again (a new run)

 private:
  void ShowBar();
  void HitEffects();
  int hits_ = 0;
};

}  // namespace tolvan
