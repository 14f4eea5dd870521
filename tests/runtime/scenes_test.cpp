/*
 * Checks scene loading, activation and unloading, and what becomes of singletons on the way.
 * Register gives a world two scenes, Boot and Menu, that build the same two singleton components,
 * so loading one after the other shows which instance survives. Each test asks for a load, runs
 * frames to let it happen, and then looks at the loaded scenes, the objects and the instance
 * slots. The slots are static and shared by the worlds in the process, yet each world must see its
 * own instance.
 */
#include <gtest/gtest.h>

#include "platform/runtime/singleton.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps its first instance across scene changes; a later one in the same world gives way. The
// value tells the original from a freshly built one, which starts at 0.
struct Keeper : Component {
  static inline InstanceSlot<Keeper> Instance;
  int value = 0;
  void Awake() override { ClaimLongLivedInstance(Instance, this); }
};

// Claims its slot without outliving its scene, so the next scene's instance can take over.
struct PerScene : Component {
  static inline InstanceSlot<PerScene> Instance;
  void Awake() override { ClaimInstance(Instance, this); }
};

// loadFrames slows down Menu only; Boot keeps the default.
void Register(World& w, int loadFrames = 1) {
  w.scenes().Register("Boot", [](World& w, Scene&) {
    w.CreateObject("Keeper").AddComponent<Keeper>();
    w.CreateObject("Local").AddComponent<PerScene>();
  });
  w.scenes().Register(
      "Menu",
      [](World& w, Scene&) {
        w.CreateObject("Keeper").AddComponent<Keeper>();  // a duplicate, as when a boot scene is loaded again
        w.CreateObject("Local").AddComponent<PerScene>();
        w.CreateObject("MenuPanel");
      },
      loadFrames);
}

TEST(Scenes, SingletonNewcomerDestroysItselfAndLongLivedSurvives) {
  World w;
  Register(w);
  w.scenes().LoadScene("Boot");
  w.Frame(kDt);
  ASSERT_TRUE(Keeper::Instance);
  Keeper::Instance->value = 42;
  // These raw pointers are kept to compare identity. firstLocal's object goes away with Boot, so
  // it must not be dereferenced after the next load.
  Keeper* first = Keeper::Instance.get();
  PerScene* firstLocal = PerScene::Instance.get();

  w.scenes().LoadScene("Menu");
  w.Frame(kDt);
  // A second frame leaves time for Menu's duplicate Keeper to be gone before the count.
  w.Frame(kDt);
  EXPECT_EQ(Keeper::Instance.get(), first);
  EXPECT_EQ(Keeper::Instance->value, 42);
  EXPECT_EQ(w.FindObjectsOfType<Keeper>().size(), 1u);
  // The per-scene kind ended with its scene; the new scene's one took the slot.
  ASSERT_TRUE(PerScene::Instance);
  EXPECT_NE(PerScene::Instance.get(), firstLocal);
  EXPECT_EQ(w.scenes().GetActiveScene()->name, "Menu");
  EXPECT_NE(w.Find("MenuPanel"), nullptr);
}

TEST(Scenes, EachWorldHasItsOwnSingletons) {
  World a;
  Register(a);
  a.scenes().LoadScene("Boot");
  a.Frame(kDt);
  World b;  // a second live world boots the same scene
  Register(b);
  b.scenes().LoadScene("Boot");
  b.Frame(kDt);
  EXPECT_EQ(b.FindObjectsOfType<Keeper>().size(), 1u) << "the second world's keeper must not destroy itself";
  ASSERT_TRUE(Keeper::Instance);
  EXPECT_EQ(&Keeper::Instance->world(), &b);  // read between frames: the world that ran last
  Keeper::Instance->value = 2;
  a.Frame(kDt);
  ASSERT_TRUE(Keeper::Instance);
  EXPECT_EQ(&Keeper::Instance->world(), &a);
  // Still the default, though b's keeper was set to 2 through the same static slot: the two worlds
  // hold separate objects.
  EXPECT_EQ(Keeper::Instance->value, 0);
  // Asking for a world by name reads its instance whichever world ran last.
  EXPECT_EQ(Keeper::Instance.in(b)->value, 2);
  EXPECT_EQ(PerScene::Instance.in(a)->object().name, "Local");
  EXPECT_NE(PerScene::Instance.in(a), PerScene::Instance.in(b));
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  World w;
  Register(w, /*loadFrames=*/4);
  w.scenes().LoadScene("Boot");
  w.Frame(kDt);
  auto op = w.scenes().LoadSceneAsync("Menu");
  // Set before any frame runs, since the load would otherwise be free to activate once its four
  // frames are done.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 8; ++i) {
    w.Frame(kDt);
    progress.push_back(op->progress);
  }
  // Progress climbs by 0.9 / 4 a frame: 0.225, 0.45, 0.675, then 0.9 on the fourth. The other four
  // frames of the loop must not move it.
  EXPECT_FLOAT_EQ(progress[0], 0.9f * 1 / 4);
  EXPECT_FLOAT_EQ(progress[2], 0.9f * 3 / 4);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(w.Find("MenuPanel"), nullptr);
  op->allowSceneActivation = true;
  w.Frame(kDt);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(w.Find("MenuPanel"), nullptr);
  // Boot made an object called Local too, so the scene name shows that the one found is Menu's.
  EXPECT_EQ(w.Find("Local")->scene()->name, "Menu");
}

TEST(Scenes, AdditiveLoadNotifiesAndUnloadRemovesOnlyThatScene) {
  World w;
  Register(w);
  std::vector<std::string> loaded;
  w.scenes().AddSceneLoaded([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
  w.scenes().LoadScene("Boot");
  w.Frame(kDt);
  w.scenes().LoadSceneAsync("Menu", LoadSceneMode::Additive);
  w.Frame(kDt);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "Menu"}));
  EXPECT_EQ(w.scenes().loadedScenes().size(), 2u);
  EXPECT_EQ(w.scenes().GetActiveScene()->name, "Boot");  // additive loads do not take over
  // Menu takes over as the active scene before Boot, the active one until now, is unloaded.
  EXPECT_TRUE(w.scenes().SetActiveScene(w.scenes().GetSceneByName("Menu")));
  w.scenes().UnloadSceneAsync("Boot");
  w.Frame(kDt);
  ASSERT_EQ(w.scenes().loadedScenes().size(), 1u);
  EXPECT_EQ(w.scenes().loadedScenes()[0]->name, "Menu");
  EXPECT_TRUE(Keeper::Instance);  // long-lived: not part of the unloaded scene
}

TEST(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
  World w;
  Register(w);
  w.scenes().LoadScene("Boot");
  w.Frame(kDt);
  w.scenes().LoadScene("Nowhere");
  // Only two scenes are registered, so index 99 matches none. An async request that cannot be met
  // returns null in place of an operation, so callers must check before using it.
  EXPECT_EQ(w.scenes().LoadSceneAsync(99), nullptr);
  w.Frame(kDt);
  EXPECT_EQ(w.scenes().GetActiveScene()->name, "Boot");
  EXPECT_TRUE(w.log().Contains("error: scene 'Nowhere' is not in the scene list"));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// A scene whose arrival asks for more scene changes, as a hand-over does.
TEST(Scenes, LoadsQueuedFromTheLoadedNotificationRunInTurn) {
  World w;
  std::vector<std::string> seen;
  for (const char* name : {"A", "B", "C", "D", "E", "F"})
    w.scenes().Register(name, [](World& w, Scene& s) { w.CreateObject(s.name + "Root"); });
  // Only A's arrival asks for more, so the chain ends; the other scenes are just recorded. The
  // requests are made from inside the notification, while A's own load is still being handled.
  w.scenes().AddSceneLoaded([&](Scene& s, LoadSceneMode) {
    seen.push_back(s.name);
    // Enough requests to make the queue grow while it is being worked through.
    if (s.name == "A")
      for (const char* next : {"B", "C", "D", "E", "F"}) w.scenes().LoadSceneAsync(next, LoadSceneMode::Additive);
  });
  // The operation is held while the queue grows, and must still be valid and report done
  // afterwards.
  auto op = w.scenes().LoadSceneAsync("A");
  // Ten frames leave some slack for six loads.
  for (int i = 0; i < 10; ++i) w.Frame(1 / 60.f);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  // The five additive loads join A and replace nothing.
  EXPECT_EQ(w.scenes().loadedScenes().size(), 6u);
}

}  // namespace
}  // namespace tolvan
