/*
 * Runs in the animator's IK pass and either zeroes the hand and look-at weights or gives each
 * present target full weight and its current position and rotation.
 */
#include "traffic/ik.h"

#include "platform/runtime/object.h"

namespace tolvan {

void Ik::Start() { animator = GetComponent<Animator>(); }

void Ik::OnAnimatorIK() {
  Animator* a = animator.get();
  if (!a) return;
  if (!ikActive) {
    for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
      a->SetIKPositionWeight(g, 0);
      a->SetIKRotationWeight(g, 0);
    }
    a->SetLookAtWeight(0);
    return;
  }
  auto follow = [a](AvatarIKGoal g, const ObjectRef& target) {
    Object* t = target.get();
    // An absent target is skipped without writing a weight, so one hand can be pinned while the
    // other is left alone.
    if (!t) return;
    a->SetIKPositionWeight(g, 1);
    a->SetIKRotationWeight(g, 1);
    a->SetIKPosition(g, t->transform().position());
    a->SetIKRotation(g, t->transform().rotation());
  };
  follow(AvatarIKGoal::RightHand, rightHandObj);
  follow(AvatarIKGoal::LeftHand, lefHandObj);
}

}  // namespace tolvan
