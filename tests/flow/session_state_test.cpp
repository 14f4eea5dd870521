#include <gtest/gtest.h>

#include "flow/hud_color_applier.h"
#include "flow/shared_object.h"
#include "profile/player_inventory.h"
#include "profile/post_processor_shared.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Two scenes that both author the long-lived objects, as boot scenes loaded again do.
void RegisterTwoScenes(World& w) {
  for (const char* name : {"Garage", "Track"})
    w.scenes().Register(name, [](World& w, Scene&) {
      w.CreateObject("SharedObject").AddComponent<SharedObject>();
      w.CreateObject("PostProcessing").AddComponent<PostProcessorShared>();
    });
}

// A test world beside the game's, or a second game in one process: each keeps its own
// long-lived objects and its own choices.
TEST(SessionState, TwoLiveWorldsEachKeepTheirSharedObject) {
  World game;
  RegisterTwoScenes(game);
  game.scenes().LoadScene("Garage");
  game.Frame(kDt);
  SharedObject::Instance->CarIndex = 3;
  World other;
  RegisterTwoScenes(other);
  other.scenes().LoadScene("Garage");
  other.Frame(kDt);
  EXPECT_EQ(other.FindObjectsOfType<SharedObject>(true).size(), 1u) << "the second world's own must stay";
  EXPECT_EQ(SharedObject::Instance.in(other)->CarIndex, 0);
  EXPECT_EQ(SharedObject::Instance.in(game)->CarIndex, 3);
  game.Frame(kDt);
  EXPECT_EQ(SharedObject::Instance->CarIndex, 3) << "read during or after the game's frame: the game's";
}

TEST(SessionState, SecondSceneNewcomersDestroyThemselvesAndTheFirstValuesSurvive) {
  World w;
  RegisterTwoScenes(w);
  w.scenes().LoadScene("Garage");
  w.Frame(kDt);
  ASSERT_TRUE(SharedObject::Instance);
  SharedObject::Instance->CarIndex = 2;
  SharedObject::Instance->CarSuspension = 0.2f;
  SharedObject::Instance->CarCamber = -3;
  // The garage switched the effects off.
  PostProcessorShared::Instance->object().SetActive(false);

  w.scenes().LoadScene("Track");
  w.Frame(kDt);
  w.Frame(kDt);
  EXPECT_EQ(w.FindObjectsOfType<SharedObject>(true).size(), 1u);
  EXPECT_EQ(SharedObject::Instance->CarIndex, 2);
  EXPECT_FLOAT_EQ(SharedObject::Instance->CarSuspension, 0.2f);
  EXPECT_FLOAT_EQ(SharedObject::Instance->CarCamber, -3);
  // The effects object kept the garage's state through the change.
  ASSERT_TRUE(PostProcessorShared::Instance);
  EXPECT_FALSE(PostProcessorShared::Instance->object().activeSelf());
  EXPECT_EQ(w.FindObjectsOfType<PostProcessorShared>(true).size(), 1u);
}

TEST(SessionState, HudTakesTheChosenColourOnceAndAnEmptyListTintsNothing) {
  World w;
  w.CreateObject("Profile").AddComponent<PlayerInventory>();
  PlayerInventory::Instance->CurrentHUDColor = {0.1f, 0.2f, 0.3f, 0.5f};
  Object& hud = w.CreateObject("Hud");
  hud.SetActive(false);
  auto& a = hud.AddComponent<Image>();
  auto& b = hud.AddComponent<Image>();
  auto& tint = hud.AddComponent<HUDColorApplier>();
  tint.HUDElements = {&a, &b};
  hud.SetActive(true);
  EXPECT_EQ(a.color, (Color{0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(b.color, a.color);
  // Later changes of the session colour are not re-applied during the run.
  PlayerInventory::Instance->CurrentHUDColor = {1, 0, 0, 1};
  w.Frame(kDt);
  EXPECT_EQ(a.color, (Color{0.1f, 0.2f, 0.3f, 0.5f}));

  // A second applier in the same scene removes itself; an empty list is harmless.
  Object& other = w.CreateObject("Hud2");
  other.AddComponent<HUDColorApplier>();
  w.Frame(kDt);
  EXPECT_EQ(w.FindObjectsOfType<HUDColorApplier>().size(), 1u);
  HUDColorApplier empty;
  empty.ApplyColor({1, 1, 1, 1});
}

}  // namespace
}  // namespace tolvan
