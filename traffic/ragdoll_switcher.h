#pragma once
// On a pedestrian's root, beside its box trigger: the player's car touching it swaps the
// walking figure for a physics ragdoll that takes the walker's motion plus a push from the
// car. The fallen ragdoll is left lying in the world's pile of them, off the walking root;
// enabling the root again brings the figure back with a fresh ragdoll ready.
#include <vector>

#include "platform/physics/colliders.h"
#include "platform/runtime/handle.h"

namespace tolvan {

// Where the fallen ragdolls of a world lie. Only the most recent `maxLying` stay: an
// older one is removed when another falls, so a long drive does not fill the streets.
class RagdollPile : public Component {
 public:
  int maxLying = 8;
  // Takes a fallen ragdoll (keeping where it is) and removes the oldest beyond the bound.
  void Add(Object& ragdoll);
  // The ragdolls lying now, oldest first.
  std::vector<Object*> lying() const;
  // The world's pile, made at the active scene's root the first time one is needed.
  static RagdollPile& Of(World& w);
};

class RagdollSwitcher : public Component {
 public:
  ObjectRef NoramlPed;     // the walking figure
  ObjectRef RagdollPed;    // the ragdoll to drop at the next hit; inactive until then
  ObjectRef RagdollClone;  // the spare made at a hit; empty until the first
  // Share of the car's velocity the ragdoll is thrown with, and the lift it gets.
  float pushShare = 0.6f;
  float pushLift = 1.5f;

  // Hit and not yet brought back.
  bool fallen() const { return fallen_; }

  void OnEnable() override;
  void OnTriggerEnter(Object& other) override;

 private:
  bool fallen_ = false;
};

}  // namespace tolvan
