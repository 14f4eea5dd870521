#pragma once
// A checkpoint's trigger volume. Its kind flags, in any combination:
//   lvl1            a drift gate: a slide at any moment inside counts it sideways; it is
//                   judged when the car leaves it, and the sequence moves on either way
//                   (one left without a slide stays up for another try)
//   lvl2            a collectable: taken on entry, the sequence does not move
//   lvl4, lvl5      taken on entry; advance the sequence
//   judged          part of a judged zone: while the car slides inside, its angle and
//                   how close it keeps to the zone's centre line earn style points
//   LASTcollectable hides `removeableProps` (a gate the collectables open)
#include "platform/runtime/component.h"

namespace tolvan {

class DriftingCheckpointTrigger : public Component {
 public:
  // A drift gate shorter than this along the road would let a slide slip through unseen.
  static constexpr float kMinGateDepth = 8.0f;

  ObjectRef Parent;           // the checkpoint object removed when it is taken
  ObjectRef removeableProps;  // hidden by the last collectable
  bool lvl1 = false, lvl2 = false, lvl4 = false, lvl5 = false, LASTcollectable = false;
  bool judged = false;
  float lineHalfWidth = 7;  // judged: metres off the centre line at which the line earns nothing

  void OnTriggerEnter(Object& other) override;
  void OnTriggerExit(Object& other) override;
  void Update() override;
  bool taken() const { return taken_; }
  bool inside() const { return inside_; }

  // Style points a slide earns per second at this angle (degrees) and distance off the line.
  static float StylePerSecond(float angleDeg, float offMetres, float halfWidth);

 private:
  void Advance();
  void Take();
  bool taken_ = false;     // removed already: later entries (even in the same frame) do nothing
  bool inside_ = false;    // the player's car is in the volume
  bool sideways_ = false;  // drift gate: the car slid while inside
  bool advanced_ = false;  // drift gate: the sequence has moved past it
};

}  // namespace tolvan
