// The television, the camera's moves, the drag orbit and the fold-out menu.
#include <cmath>

#include "flow/load_scene.h"
#include "garage/colorchanger.h"
#include "garage/orbit_listener.h"
#include "garage/tv_switch.h"
#include "platform/runtime/render_components.h"
#include "tests/garage/garage_fixture.h"

namespace tolvan {
namespace {

// Follows the garage's camera to the television, the rims, the settings and home again, and checks
// what depends on it: the drag orbit and the stats panel, beside the fold-out menu and the stand's
// glow. A button starts a move by setting a flag and journeyLength, and the frames then carry the
// camera along. Tests wait for journeyLength / CameraLerpingSpeed seconds and a little more before
// they compare positions, so both values must be read after the move has begun.
Transform& Cam(UIManager& ui) { return ui.CameraObject->transform(); }

// Catches the NaN or infinity that dividing by a journey length of zero would put into the
// position.
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST_F(GarageTest, PlayWaitsForAMapAndTheLastChoiceSetsTheMode) {
  OpenGarage();
  Tap("PlayButton");
  Seconds(1.1f);
  auto* tv = world.FindObjectOfType<TVSwitch>();
  ASSERT_NE(tv, nullptr);
  EXPECT_FALSE(Pressable("TVPlay")) << "no map chosen yet";
  tv->Play();  // even called directly: nothing to load
  EXPECT_FALSE(Active(ui().LoadingScreen));

  Tap("FreeRide_DriftTrack");
  // Free ride stores mode 0 and a level stores 1, so the later press of Level1 has to overwrite
  // this value.
  EXPECT_EQ(world.prefs().GetInt("Mode", -1), 0);
  EXPECT_TRUE(Pressable("TVPlay"));
  Tap("NextChannel");
  EXPECT_TRUE(tv->ChannelsTexts[0]->activeSelf());
  Seconds(0.6f);
  EXPECT_FALSE(tv->ChannelsTexts[0]->activeSelf());
  EXPECT_FALSE(Pressable("Level2")) << "locked until level 1 is won";
  Tap("Level1");
  EXPECT_EQ(world.prefs().GetInt("Mode", -1), 1);
  // Levels are stored counting from 0, so Level1 is 0.
  EXPECT_EQ(world.prefs().GetInt("levelNo", -1), 0);
  EXPECT_EQ(tv->envName, "DriftTrack");

  // Back to the car and to the screen again: the choice stays.
  Tap("ReturnFromTVToSelection");
  EXPECT_FALSE(Active(ui().TVUI[0]));
  Seconds(1.1f);
  EXPECT_TRUE(Active(ui().BaseUI));
  Tap("PlayButton");
  Seconds(1.1f);
  EXPECT_TRUE(Pressable("TVPlay"));
  Tap("TVPlay");
  EXPECT_EQ(ui().LoadingScreen->GetComponent<LoadScene>()->SceneName, "DriftTrack");
  EXPECT_TRUE(Active(ui().LoadingScreen));
}

TEST_F(GarageTest, TheCameraArrivesAtTheTelevisionAndComesAllTheWayHome) {
  OpenGarage();
  Tap("PlayButton");
  EXPECT_TRUE(ui().isStartLerping);
  EXPECT_FALSE(ui().Orbit->CanRotate);
  // Length over speed gives the travel time: 6 units at 2 a second would take 3 s. The extra 0.1 s
  // covers rounding to whole frames.
  Seconds(ui().journeyLength / ui().CameraLerpingSpeed + 0.1f);
  EXPECT_LT(Distance(Cam(ui()).position(), ui().TVCameraPos->transform().position()), 1e-4f);
  EXPECT_TRUE(ui().isStartLerping) << "held at the screen while it is open";

  Tap("ReturnFromTVToSelection");
  float home = ui().journeyLength / ui().CameraLerpingSpeed;
  // Only a move that is still under way when the timed steps are over can show that they leave its
  // flag alone.
  ASSERT_GT(home, 2.1f) << "a return longer than the timed steps";
  Seconds(2.2f);
  EXPECT_FALSE(ui().isStartLerping);
  EXPECT_TRUE(ui().isStartLerpingReverse) << "not cleared part-way";
  // Waits the full length once more, which is enough whatever part of the way was left.
  Seconds(home);
  EXPECT_FALSE(ui().isStartLerpingReverse);
  EXPECT_LT(Distance(Cam(ui()).position(), ui().CameraOriginalObject->transform().position()), 1e-4f);
}

TEST_F(GarageTest, RimsAndSettingsMovesArriveAndAZeroLengthMoveCompletesAtOnce) {
  // Customising is offered only for an owned car, so the car is given to the profile before the
  // garage opens.
  inv().BuyCarwith_coin("Vandal(Clone)");
  inv().SetLastSelectedCar(1);
  OpenGarage();
  Tap("CarSettingsMode");
  Seconds(ui().journeyLength / ui().CameraLerpingSpeed + 0.1f);
  EXPECT_LT(Distance(Cam(ui()).position(), ui().CarSettingsCameraPos->transform().position()), 1e-4f);
  Tap("ConfirmSettings");
  // A new move ends the one under way: they share one start and one length.
  ui().RimsSettings();
  EXPECT_FALSE(ui().isStartLerpingCarSettingsModeReverse);
  Seconds(ui().journeyLength / ui().CameraLerpingSpeed + 0.1f);
  EXPECT_LT(Distance(Cam(ui()).position(), ui().RimsSettingsCameraPos->transform().position()), 1e-4f);
  Tap("ConfirmRims");

  // Already home: no length to go, no NaN, done in one frame.
  Seconds(40);
  // Placed by hand on the end point, so that the distance is exactly 0 and not merely small.
  ui().CameraObject->transform().SetPositionAndRotation(ui().CameraOriginalObject->transform().position(),
                                                        ui().CameraOriginalObject->transform().rotation());
  ui().ReturnFromTVToSelection();
  EXPECT_FLOAT_EQ(ui().journeyLength, 0);
  Frames(1);
  EXPECT_TRUE(Finite(Cam(ui()).position()));
  EXPECT_FALSE(ui().isStartLerpingReverse);
}

TEST_F(GarageTest, AMoveBetweenOppositeSignsOfOneTurnStaysATurn) {
  OpenGarage();
  Transform& home = ui().CameraOriginalObject->transform();
  Quat q = home.rotation();
  // A quaternion and its negative stand for the same turn. Blending them part by part would pass
  // through zero halfway, (q + -q) / 2, which is no rotation at all; the length and angle checks
  // below would show it.
  Cam(ui()).SetRotation({-q.x, -q.y, -q.z, -q.w});  // the same turn, signs flipped
  // Two units away, so the move has some way to go and does not finish at once.
  Cam(ui()).SetPosition(home.position() + Vec3{0, 0, 2});
  ui().ReturnFromTVToSelection();
  Frames(30);
  Quat r = Cam(ui()).rotation();
  float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  EXPECT_NEAR(len, 1, 1e-4f);
  EXPECT_LT(AngleDeg(r.Forward(), q.Forward()), 0.1f);
}

TEST_F(GarageTest, DragOrbitsOnlyWhileTouchedAndAllowedAndThePitchIsHeld) {
  OpenGarage();
  auto* gate = ui().Orbit.get();
  OrbitGarage* orbit = gate->orbit.get();
  Frames(1);
  EXPECT_FALSE(orbit->enabled()) << "no finger on the screen";
  Object* area = gate->touchArea->objectPtr();
  world.pointers().Press(*area);
  Frames(2);
  EXPECT_TRUE(orbit->enabled());
  // The first drag is purely vertical and the second purely sideways, so each axis can be checked
  // alone although both arrive before the next frame.
  world.pointers().Drag(*area, {0, -1000});
  world.pointers().Drag(*area, {5, 0});
  Frames(1);
  // The pitch stays between -20 and 80 however far the drag goes; the drag of 1000 the other way
  // ends at the lower limit.
  EXPECT_FLOAT_EQ(orbit->orbitY, 80);
  EXPECT_FLOAT_EQ(orbit->orbitX, 7.5f * 5 * orbit->areaPixels.x * 0.02f) << "no limit sideways";
  world.pointers().Drag(*area, {0, 1000});
  Frames(1);
  EXPECT_FLOAT_EQ(orbit->orbitY, -20);
  Vec3 fwd = orbit->Target->transform().rotation().Right();
  EXPECT_NEAR(fwd.y, 0, 1e-5f) << "no roll";
  // The finger is still down here, so only CanRotate can stop the orbit. Further down the finger
  // is lifted and CanRotate is true again, which tests the other condition alone.
  gate->CanRotate = false;
  Frames(1);
  EXPECT_FALSE(orbit->enabled());
  world.pointers().Release(area, false);
  gate->CanRotate = true;
  Frames(2);
  EXPECT_FALSE(orbit->enabled());
}

TEST_F(GarageTest, WithoutStoreAddressesTheGarageLinksOpenNothing) {
  OpenGarage();
  Tap("OtherButton");
  Tap("RateUS");
  Tap("MoreGames");
  EXPECT_EQ(world.device().lastOpenedURL(), "");
  EXPECT_TRUE(world.log().Contains("UIManager: RateUS: no address in the settings"));
  EXPECT_TRUE(world.log().Contains("UIManager: MoreGames: no address in the settings"));
}

TEST_F(GarageTest, TheFoldOutMenuTogglesAndFoldingInWhileInOnlyClearsTheFlag) {
  world.device().packageIdentifier = "com.example.drift";
  world.device().settings["storeAppPageAddress"] = "https://store.example/app?id=";
  world.device().settings["storeDeveloperPage"] = "https://store.example/dev/maker";
  OpenGarage();
  Tap("OtherButton");
  EXPECT_TRUE(ui().isReverese);
  for (auto& a : ui().OtherLines) {
    EXPECT_TRUE(a->GetBool("Normal"));
    EXPECT_TRUE(a->object().activeSelf());
  }
  EXPECT_TRUE(Pressable("RateUS"));
  // The store links are the settings' ones, as on the main menu.
  Tap("RateUS");
  // The address is the stored prefix with the package identifier joined to its end.
  EXPECT_EQ(world.device().lastOpenedURL(), "https://store.example/app?id=com.example.drift");
  Tap("MoreGames");
  EXPECT_EQ(world.device().lastOpenedURL(), "https://store.example/dev/maker");
  Tap("OtherButton");
  EXPECT_FALSE(ui().isReverese);
  for (auto& a : ui().OtherLines) EXPECT_TRUE(a->GetBool("Reverese"));
  // Folding in is animated first and the lines are switched off afterwards, hence the wait.
  Seconds(0.5f);
  for (auto& a : ui().OtherLines) EXPECT_FALSE(a->object().activeSelf());
  EXPECT_FALSE(ui().LeaderboardButtonObject->object().activeSelf());
  // The menu is already in, so this call must leave the lines alone and not set them moving again.
  ui().RevereseOtherButtons();
  EXPECT_FALSE(ui().isReverese);
  for (auto& a : ui().OtherLines) EXPECT_FALSE(a->GetBool("Normal"));
}

TEST_F(GarageTest, TheStatsPanelTurnsToTheCameraAndKeepsStillWithTheCameraOnIt) {
  OpenGarage();
  Transform& panel = ui().WorldCanvasObject->transform();
  Frames(1);
  Vec3 toPanel = (panel.position() - Cam(ui()).position()).Normalized();
  EXPECT_GT(Dot(panel.forward(), toPanel), 0.999f) << "its face, the side away from its forward, to the camera";
  EXPECT_NEAR(panel.right().y, 0, 1e-5f) << "upright";
  Quat before = panel.rotation();
  // With the camera exactly on the panel there is no direction between them to turn to, so the
  // last rotation has to stay.
  ui().CameraObject->transform().SetPosition(panel.position());
  ui().CameraObject = nullptr;  // no move pulls it away again
  Frames(1);
  EXPECT_EQ(panel.rotation(), before);
}

TEST_F(GarageTest, TheStandGlowGlidesToEachColourAndFlashesItsEmission) {
  OpenGarage();
  Object* glow = nullptr;
  for (Object* o : world.AllObjects())
    if (o->GetComponent<colorchanger>()) glow = o;
  ASSERT_NE(glow, nullptr);
  auto* cc = glow->GetComponent<colorchanger>();
  Material* m = glow->GetComponent<MeshRenderer>()->material.get();
  EXPECT_GT(cc->timeLeft, 2.9f) << "the first frame picked a target";
  // Kept now because a new target is picked when the time runs out, and the checks below are about
  // the old one.
  Color target = cc->targetColor;
  Seconds(cc->timeLeft + 0.05f);
  // The wait runs slightly past the end, so the colour may already have begun to glide towards the
  // next target; the tolerance allows for that.
  EXPECT_NEAR(m->color.r, target.r, 0.02f);
  EXPECT_NEAR(m->color.g, target.g, 0.02f);
  EXPECT_EQ(m->GetColor("_EmissionColor"), target) << "the emission jumps to the colour reached";
}

}  // namespace
}  // namespace tolvan
