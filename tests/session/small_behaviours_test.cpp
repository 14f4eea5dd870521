// The chase camera at a fixed height, the two spinners and the indicator blinker.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/world.h"
#include "session/active_deactive.h"
#include "session/iso_camera.h"
#include "session/rotate.h"
#include "session/rotator.h"

namespace tolvan {
namespace {

// Same orientation, whatever angles describe it.
void ExpectFacing(const Object& o, Quat want) {
  // Forward and up together fix a rotation, and up catches a roll that forward alone would miss.
  // Comparing quaternion parts would fail on q and -q, which are the same orientation.
  Quat q = o.transform().rotation();
  EXPECT_LT(Distance(q.Forward(), want.Forward()), 1e-3f);
  EXPECT_LT(Distance(q.Up(), want.Up()), 1e-3f);
}

struct CameraCase {
  const char* what;
  float maximumDistance, dt;
  Vec3 player;
  Vec3 expected;  // camera after one frame, starting at (0, 7, 0)
};

// The first two rows expect a twentieth of the gap to be closed. A player at x = 15 puts the point
// at 10, and 10 * 0.05 = 0.5; one at x = 9 puts it at 4, which gives 0.2, while the z gap of -4
// gives -0.2. The player's height of -3 must not show in the result.
TEST(IsoCamera, ClosesItsShareOfTheGapAtItsOwnHeight) {
  // The default offset puts the point 5 m behind the player along x.
  const CameraCase cases[] = {
      {"10 m gap, 0.01 s frame", 2, 0.01f, {15, 0, 0}, {0.5f, 7, 0}},
      {"gap along x and z", 2, 0.01f, {9, -3, -4}, {0.2f, 7, -0.2f}},
      {"a long frame stops on the point", 2, 0.5f, {15, 0, 0}, {10, 7, 0}},
      {"no maximum distance: on the point", 0, 0.01f, {15, 0, 4}, {10, 7, 4}},
      {"a negative maximum distance: on the point, not pushed away", -2, 0.01f, {15, 0, 4}, {10, 7, 4}},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Object& player = w.CreateObject("Player");
    player.transform().SetPosition(c.player);
    Object& cam = w.CreateObject("Camera");
    cam.transform().SetPosition({0, 7, 0});
    auto& iso = cam.AddComponent<IsoCamera>();
    iso.player = &player;
    iso.maximumDistance = c.maximumDistance;
    w.Frame(c.dt);
    Vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    // Compared exactly, unlike x and z, because the height must not be recomputed at all.
    EXPECT_EQ(p.y, 7);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    // A division by a zero maximumDistance could leave infinity or NaN in these fields even when
    // the position comes out right.
    EXPECT_TRUE(std::isfinite(iso.movementX) && std::isfinite(iso.movementZ));
  }
}

// The start is away from the origin, so a jump to zero would show as well.
TEST(IsoCamera, WithoutAPlayerItStaysPut) {
  World w;
  Object& cam = w.CreateObject("Camera");
  cam.transform().SetPosition({1, 2, 3});
  cam.AddComponent<IsoCamera>();
  w.Frame(0.01f);
  EXPECT_EQ(cam.transform().position(), (Vec3{1, 2, 3}));
}

TEST(Rotate, SpinsAHundredDegreesASecondKeepingPitchAndRoll) {
  World w;
  Object& sign = w.CreateObject("Sign");
  sign.transform().SetRotation(Quat::Euler(20, 30, 10));
  auto& spin = sign.AddComponent<Rotate>();
  for (int i = 0; i < 4; ++i) w.Frame(0.25f);
  // Four quarter-second frames make one second, so the yaw goes from 30 to 130.
  ExpectFacing(sign, Quat::Euler(20, 130, 10));
  for (int i = 0; i < 40; ++i) w.Frame(0.25f);  // ten turns and more: the yaw stays small
  ExpectFacing(sign, Quat::Euler(20, 130 + 1000, 10));
  // ExpectFacing cannot tell 1130 degrees from 50, so the size of the stored angle needs its own
  // check.
  EXPECT_LT(std::abs(spin.angle.y), 360);
}

// The turn counts per frame, not per second: curve value 1 times speed 2 is 2 degrees, though the
// frame lasts only 0.01 s. So 175 becomes 177 and, two frames later, 181.
TEST(Rotator, TurnsTheCurveTimesSpeedEachFrameWithPitchAndRollAtZero) {
  World w;
  Object& pickup = w.CreateObject("Pickup");
  pickup.transform().SetRotation(Quat::Euler(30, 175, 15));
  auto& r = pickup.AddComponent<Rotator>();
  r.curve.keys = {{0, 1}};
  r.speed = 2;
  w.Frame(0.01f);
  ExpectFacing(pickup, Quat::Euler(0, 177, 0));
  w.Frame(0.01f);
  w.Frame(0.01f);  // across the half turn
  ExpectFacing(pickup, Quat::Euler(0, 181, 0));
  EXPECT_NEAR(r.time, 0.03f, 1e-6f);
}

TEST(Rotator, ReadsTheCurveAtTheTimeSinceItStarted) {
  World w;
  Object& pickup = w.CreateObject("Pickup");
  auto& r = pickup.AddComponent<Rotator>();
  r.curve.keys = {{0, 0, 0, 4}, {1, 4, 4, 0}};  // a straight ramp from 0 to 4 over a second
  r.speed = 1;
  float yaw = 0;
  for (float t : {0.25f, 0.5f, 0.75f, 1.0f, 1.25f}) {
    w.Frame(0.25f);
    // The curve is read after the frame's time is added, so the first turn is 1 degree and not 0.
    // The turns are 1, 2, 3, 4 and, past the last key, 4 again, for a yaw of 1, 3, 6, 10 and 14.
    yaw += std::min(t, 1.0f) * 4;
    ExpectFacing(pickup, Quat::Euler(0, yaw, 0));
  }
}

// Quarter seconds add up exactly in binary, so the frames land right on the 1 s and 2 s marks. The
// eighth and sixteenth frames, at 2 s and 4 s, already belong to the next cycle and show the
// indicators.
TEST(ACTIVEDEACTIVE, ShowsTheIndicatorsForTheFirstSecondOfEveryTwo) {
  World w;
  Object& a = w.CreateObject("ArrowLeft");
  Object& b = w.CreateObject("ArrowRight");
  auto& blink = w.CreateObject("Blinker").AddComponent<ACTIVEDEACTIVE>();
  blink.indicator1 = &a;
  blink.indicator2 = &b;
  // Quarter-second frames; at exactly one second the indicators keep their state.
  const bool shown[] = {true, true, true, true, false, false, false, true,
                        true, true, true, true, false, false, false, true};
  for (size_t i = 0; i < std::size(shown); ++i) {
    w.Frame(0.25f);
    SCOPED_TRACE(::testing::Message() << "after " << (i + 1) * 0.25 << " s");
    EXPECT_EQ(a.activeSelf(), shown[i]);
    EXPECT_EQ(b.activeSelf(), shown[i]);
  }
  EXPECT_EQ(blink.currentTime, 0);
}

TEST(ACTIVEDEACTIVE, HidesBothWhenItStartsAndCopesWithAMissingOne) {
  World w;
  Object& a = w.CreateObject("Arrow");
  auto& blink = w.CreateObject("Blinker").AddComponent<ACTIVEDEACTIVE>();
  blink.indicator1 = &a;
  blink.currentTime = 0.75f;  // the first frame ends on the second mark, which changes nothing
  w.Frame(0.25f);
  // That frame switches nothing, so the arrow can only have been hidden at the start.
  EXPECT_FALSE(a.activeSelf());
  // These frames reach 1.25, 1.5 and 1.75 s, all in the hidden half; the next one reaches 2 s and
  // shows the arrow. indicator2 stays unset throughout.
  for (int i = 0; i < 3; ++i) w.Frame(0.25f);
  EXPECT_FALSE(a.activeSelf());
  w.Frame(0.25f);
  EXPECT_TRUE(a.activeSelf());
}

}  // namespace
}  // namespace tolvan
