#pragma once
// Pins an animated character's hands to target objects (a bag's handle, a phone) in the
// animator's IK pass, while `ikActive` is on.
#include "platform/runtime/animator.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class Ik : public Component {
 public:
  Ref<Animator> animator;  // the character's own, found when it starts
  bool ikActive = false;
  ObjectRef rightHandObj;  // may be absent
  ObjectRef lefHandObj;    // may be absent

  void Start() override;
  void OnAnimatorIK() override;
};

}  // namespace tolvan
