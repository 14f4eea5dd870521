#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace tolvan {
namespace {

using testing_physics::PhysicsFixture;

// A pile of bodies knocked over by a ball: chaotic enough that any hidden
// nondeterminism (ordering by address, uninitialised state) shows in the hash.
uint64_t RunPile(float ballSpeed) {
  PhysicsFixture f;
  f.StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) f.Crate("Crate", {float(x) * 1.05f, 0.5f + float(y) * 1.01f, 0}, {1, 1, 1}, 5);
  Rigidbody& ball = f.Ball("Ball", {1.5f, 1.5f, -8}, 0.6f, 40);
  ball.SetVelocity({0, 0, ballSpeed});
  f.Frames(240);
  return f.physics.StateHash();
}

TEST(Determinism, SameInputsSameHashDifferentInputsDifferentHash) {
  uint64_t a = RunPile(14);
  EXPECT_EQ(a, RunPile(14));
  EXPECT_NE(a, RunPile(14.01f));
}

}  // namespace
}  // namespace tolvan
