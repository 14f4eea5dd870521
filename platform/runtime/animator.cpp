#include "platform/runtime/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

namespace {

float Weight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

// The shortest rotation taking direction a onto direction b.
Quat FromTo(Vec3 a, Vec3 b) {
  float la = a.Length(), lb = b.Length();
  if (la < 1e-6f || lb < 1e-6f) return Quat::Identity();
  a = a / la;
  b = b / lb;
  float d = Dot(a, b);
  if (d > 0.99999f) return Quat::Identity();
  if (d < -0.99999f) {
    Vec3 axis = std::fabs(a.x) < 0.9f ? Cross(a, {1, 0, 0}) : Cross(a, {0, 1, 0});
    return Quat::AxisAngle(axis, 180);
  }
  Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

// Blend of two rotations along the shorter way, by t in 0..1.
Quat Blend(Quat a, Quat b, float t) {
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.Normalized();
}

}  // namespace

void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) { goals_[Index(g)].positionWeight = Weight(w); }
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) { goals_[Index(g)].rotationWeight = Weight(w); }
void Animator::SetLookAtWeight(float w) { lookAtWeight_ = Weight(w); }

void Animator::OnEnable() {
  auto& list = world().animators_;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Animator::OnDisable() {
  auto& list = world().animators_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Animator::RunIK() {
  for (const auto& c : object().components())
    if (c.get() != this && c->isActiveAndEnabled()) c->OnAnimatorIK();
  Solve(leftArm, goals_[0]);
  Solve(rightArm, goals_[1]);
}

// Two bones, shoulder to elbow to hand: the shoulder turns so the elbow sits where the
// two lengths meet the goal, bent towards the hint, then the elbow turns the hand onto it.
void Animator::Solve(const IkLimb& limb, const Goal& goal) const {
  Object *upper = limb.upper.get(), *lower = limb.lower.get(), *end = limb.end.get();
  if (!upper || !lower || !end) return;
  Transform &tu = upper->transform(), &tl = lower->transform(), &te = end->transform();
  if (goal.positionWeight > 0) {
    Vec3 s = tu.position(), e = tl.position(), h = te.position();
    float a = Distance(s, e), b = Distance(e, h);
    Vec3 target = Lerp(h, goal.position, goal.positionWeight);
    Vec3 toTarget = target - s;
    float d = toTarget.Length();
    if (a > 1e-4f && b > 1e-4f && d > 1e-4f && std::isfinite(d)) {
      // Out of reach the arm points straight at the goal; too near, it folds fully.
      d = std::clamp(d, std::fabs(a - b) + 1e-4f, a + b - 1e-4f);
      Vec3 dir = toTarget / toTarget.Length();
      Vec3 bend = e - s;
      bend -= dir * Dot(bend, dir);
      if (bend.SqrLength() < 1e-8f) {
        bend = transform().TransformDirection(limb.bendHint);
        bend -= dir * Dot(bend, dir);
      }
      if (bend.SqrLength() > 1e-8f) {
        bend = bend.Normalized();
        float cosA = std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0f, 1.0f);
        Vec3 elbow = s + dir * (a * cosA) + bend * (a * std::sqrt(1 - cosA * cosA));
        tu.SetRotation(FromTo(e - s, elbow - s) * tu.rotation());
        Vec3 hand = te.position(), el = tl.position();
        tl.SetRotation(FromTo(hand - el, (s + dir * d) - el) * tl.rotation());
      }
    }
  }
  if (goal.rotationWeight > 0) te.SetRotation(Blend(te.rotation(), goal.rotation.Normalized(), goal.rotationWeight));
}

}  // namespace tolvan
