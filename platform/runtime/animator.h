#pragma once
// Animation controller: named booleans and triggers the game sets and the animations
// (drawn by the renderer) react to, and inverse-kinematics goals for the two hands.
//
// The IK pass runs once a frame after the updates and routines, before the late updates
// (frame.cpp): each enabled animator calls OnAnimatorIK on the components of its object,
// which set the goals, then bends each arm it was given towards its goal by the weights.
#include <map>
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace tolvan {

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// The three joints of an arm: shoulder, elbow and hand, each the parent of the next.
// The elbow bends towards `bendHint`, a direction in the animator object's space.
struct IkLimb {
  ObjectRef upper, lower, end;
  Vec3 bendHint{0, 0, -1};
};

class Animator : public Component {
 public:
  void SetBool(const std::string& p, bool v) { bools_[p] = v; }
  bool GetBool(const std::string& p) const {
    auto it = bools_.find(p);
    return it != bools_.end() && it->second;
  }
  void SetTrigger(const std::string& p) { triggers_[p] = true; }
  void ResetTrigger(const std::string& p) { triggers_[p] = false; }
  bool GetTrigger(const std::string& p) const {
    auto it = triggers_.find(p);
    return it != triggers_.end() && it->second;
  }
  // A trigger stays set until an animation consumes it.
  bool ConsumeTrigger(const std::string& p) {
    bool was = GetTrigger(p);
    triggers_[p] = false;
    return was;
  }
  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, bool>& triggers() const { return triggers_; }

  // ---- hand goals, in world space; weights are clamped to 0..1
  void SetIKPositionWeight(AvatarIKGoal g, float w);
  void SetIKRotationWeight(AvatarIKGoal g, float w);
  void SetIKPosition(AvatarIKGoal g, Vec3 p) { goals_[Index(g)].position = p; }
  void SetIKRotation(AvatarIKGoal g, Quat r) { goals_[Index(g)].rotation = r; }
  float GetIKPositionWeight(AvatarIKGoal g) const { return goals_[Index(g)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal g) const { return goals_[Index(g)].rotationWeight; }
  Vec3 GetIKPosition(AvatarIKGoal g) const { return goals_[Index(g)].position; }
  Quat GetIKRotation(AvatarIKGoal g) const { return goals_[Index(g)].rotation; }
  void SetLookAtWeight(float w);
  float lookAtWeight() const { return lookAtWeight_; }

  // The arms the goals move; an arm left empty keeps its animated pose.
  IkLimb leftArm, rightArm;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;
  struct Goal {
    float positionWeight = 0, rotationWeight = 0;
    Vec3 position;
    Quat rotation;
  };
  static int Index(AvatarIKGoal g) { return g == AvatarIKGoal::RightHand ? 1 : 0; }
  // The hooks of this object, then the arm solves.
  void RunIK();
  void Solve(const IkLimb& limb, const Goal& goal) const;
  std::map<std::string, bool> bools_;
  std::map<std::string, bool> triggers_;
  Goal goals_[2];
  float lookAtWeight_ = 0;
};

}  // namespace tolvan
