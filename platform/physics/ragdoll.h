#pragma once
// A jointed figure of capsule and box bodies that falls under physics: pelvis, torso,
// head, upper and lower arms, upper and lower legs. Built standing, feet at its root's
// origin, facing the root's +Z. The parts are flat children of the root, each its own
// body, so the root stays where it was put while the parts fall.
#include <vector>

#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class World;
class Object;

struct RagdollShape {
  float height = 1.8f;  // m, feet to crown
  float mass = 70.0f;   // kg, shared among the parts by their usual weight
  float friction = 0.8f;
};

// On the ragdoll's root: its parts and joints, copied along when the root is copied.
class Ragdoll : public Component {
 public:
  std::vector<Ref<Rigidbody>> bodies;  // pelvis first, then torso and head, arms, legs
  std::vector<Ref<Joint>> joints;

  // Every part moves at `velocity`, plus the spin's share about the pelvis: how a walking
  // figure hands its motion over as it falls.
  void SetVelocity(Vec3 velocity, Vec3 angularVelocity = {});
  // Fastest linear speed of any part.
  float MaxSpeed() const;
};

// Builds a ragdoll named "Ragdoll" under `parent`, at the parent's origin.
Ragdoll& BuildRagdoll(World& world, Object& parent, const RagdollShape& shape = {});

}  // namespace tolvan
