/*
 * Plays a fixed list of timed control changes through a freshly built track world and compares the
 * final physics hash and car pose between runs, so a drive that isn't repeatable shows up as a
 * mismatch.
 */
#include <gtest/gtest.h>

#include "content/cars.h"
#include "content/maps/drift_track.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/object.h"

namespace tolvan {
namespace {

struct Step {
  int frame;
  Control control;
  bool on;
};

// A recorded drive on the drift track: throttle, a handbrake kick into the first bend,
// counter-steer, a brake, with props and barriers within reach.
uint64_t Replay(const std::vector<Step>& script, int frames, Pose* end = nullptr) {
  World world;
  world.log().SetSink([](const std::string&) {});
  PhysicsWorld& physics = InstallPhysics(world);
  BuildDriftTrack(world, *world.scenes().GetActiveScene());
  Object* start = world.Find("CarPos");
  Object& car =
      world.Instantiate(*BuildCarTemplates(world)[1], start->transform().position(), start->transform().rotation());
  size_t next = 0;
  for (int f = 0; f < frames; ++f) {
    // Steps must be sorted by frame: next moves on only when its step's frame equals f, so one
    // listed too late would block itself and those after it. Steps sharing a frame, such as the
    // two at 280, are applied together before that frame runs.
    while (next < script.size() && script[next].frame == f) {
      world.input().SetHeld(script[next].control, script[next].on);
      ++next;
    }
    world.Frame(1.0f / 60.0f);
  }
  if (end) *end = car.transform().pose();
  return physics.StateHash();
}

TEST(Replay, SameInputsGiveTheSameStateDifferentInputsDoNot) {
  std::vector<Step> script = {
      {0, Control::Gas, true},          {280, Control::Right, true},  {280, Control::Handbrake, true},
      {300, Control::Handbrake, false}, {330, Control::Right, false}, {330, Control::Left, true},
      {380, Control::Left, false},      {520, Control::Gas, false},   {520, Control::Brake, true}};
  Pose a, b;
  uint64_t h1 = Replay(script, 660, &a);
  uint64_t h2 = Replay(script, 660, &b);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.rotation, b.rotation);
  // Both steps move together; with only the first at 281, the second, still at 280, would be
  // missed and block the rest.
  script[1].frame = script[2].frame = 281;  // turning one frame later
  EXPECT_NE(Replay(script, 660), h1);
}

}  // namespace
}  // namespace tolvan
