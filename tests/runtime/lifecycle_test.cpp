#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

// The engine's immediate removal, which game code cannot reach.
struct WorldTestAccess {
  static void DestroyImmediate(World& w, Object& o) { w.DestroyImmediate(o); }
};

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records every hook it receives, with the frame it came in.
struct Probe : Component {
  std::vector<std::string>* events = nullptr;
  void Note(const char* what) {
    if (events) events->push_back(std::string(what) + "@" + std::to_string(world().time().frameCount));
  }
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

TEST(Lifecycle, StartRunsOnTheFrameAfterActivationThenUpdates) {
  std::vector<std::string> ev;  // outlives the world, which reports OnDestroy as it ends
  World w;
  w.Frame(kDt);  // frame 1
  auto& p = w.CreateObject("A").AddComponent<Probe>();
  p.events = &ev;  // Awake/OnEnable already ran inside AddComponent, before events was set
  w.Frame(kDt);    // frame 2
  w.Frame(kDt);    // frame 3
  EXPECT_EQ(ev, (std::vector<std::string>{"start@2", "update@2", "update@3"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndDisableStopsUpdates) {
  std::vector<std::string> ev;  // outlives the world, which reports OnDestroy as it ends
  World w;
  Object& o = w.CreateObject("A");
  o.SetActive(false);
  o.AddComponent<Probe>().events = &ev;
  w.Frame(kDt);
  EXPECT_TRUE(ev.empty());
  o.SetActive(true);  // during "frame 1" bookkeeping: counts as frame 1
  w.Frame(kDt);
  o.SetActive(false);
  w.Frame(kDt);
  w.Destroy(o);
  w.Frame(kDt);
  EXPECT_EQ(ev, (std::vector<std::string>{"awake@1", "enable@1", "start@2", "update@2", "disable@2", "destroy@4"}));
}

TEST(Lifecycle, DestroyedReferencesReadAbsentAfterTheFrame) {
  World w;
  Object& o = w.CreateObject("Car");
  auto& p = o.AddComponent<Probe>();
  ObjectRef ro(o);
  Ref<Probe> rp(&p);
  w.Destroy(o);
  EXPECT_TRUE(ro);                    // still there until the end of the frame
  EXPECT_EQ(w.Find("Car"), nullptr);  // but no longer found
  w.Frame(kDt);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.get(), nullptr);
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
  std::vector<std::string> ev;
  World w;
  Object& o = w.CreateObject("Car");
  auto& p = o.AddComponent<Probe>();
  p.events = &ev;
  w.Frame(kDt);
  Ref<Probe> rp(&p);
  w.Destroy(p);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  w.Frame(kDt);
  EXPECT_FALSE(rp);
  EXPECT_EQ(w.Find("Car"), &o);
  EXPECT_EQ(ev, (std::vector<std::string>{"start@1", "update@1", "disable@1", "destroy@2"}));
}

// Spawns and at once destroys a short-lived object when its own object goes, as an
// explosion or a sound left behind by a wreck does.
struct LeavesDebris : Component {
  std::vector<std::string>* events = nullptr;
  void OnDestroy() override {
    Object& debris = world().CreateObject("Debris");
    debris.AddComponent<Probe>().events = events;
    world().Destroy(debris);
  }
};

TEST(Lifecycle, AnObjectSpawnedAndDestroyedDuringADestroyIsRemovedToo) {
  std::vector<std::string> ev;
  World w;
  Object& parent = w.CreateObject("Wreck");
  w.CreateObject("Body", &parent).AddComponent<LeavesDebris>().events = &ev;
  w.CreateObject("Wheel", &parent);  // freed before Body: Debris may be given its address
  w.Frame(kDt);
  const size_t before = w.objectCount();
  w.Destroy(parent);
  w.Frame(kDt);
  // Debris was made and queued while the wreck was being freed: its OnDestroy runs and
  // it leaves the object table in the same flush.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "destroy@2"), 1);
  EXPECT_EQ(w.objectCount(), before - 3);
  EXPECT_TRUE(w.FindAllByName("Debris").empty());
}

// Frees another object outright from its Start (as a scene unload does), while that
// object's components wait in the same start batch.
struct FreesOther : Component {
  ObjectRef other;
  void Start() override {
    if (Object* o = other.get()) WorldTestAccess::DestroyImmediate(world(), *o);
  }
};

TEST(Lifecycle, AComponentFreedDuringTheStartBatchDoesNotStart) {
  std::vector<std::string> ev;
  World w;
  auto& killer = w.CreateObject("Killer").AddComponent<FreesOther>();
  Object& victim = w.CreateObject("Victim");
  victim.AddComponent<Probe>().events = &ev;
  killer.other = ObjectRef(victim);
  auto& bystander = w.CreateObject("Bystander").AddComponent<Probe>();
  bystander.events = &ev;
  w.Frame(kDt);
  // The victim's probe was queued behind the killer: it is destroyed, never started;
  // the bystander queued after it starts as usual.
  EXPECT_EQ(ev, (std::vector<std::string>{"disable@1", "destroy@1", "start@1", "update@1"}));
  EXPECT_EQ(w.Find("Victim"), nullptr);
}

TEST(Lifecycle, HandlesOutliveTheirWorld) {
  ObjectRef ro;
  {
    World w;
    ro = ObjectRef(w.CreateObject("X"));
    EXPECT_TRUE(ro);
  }
  EXPECT_FALSE(ro);
}

TEST(Lifecycle, FindByNamePathTagAndType) {
  World w;
  Object& root = w.CreateObject("Root");
  Object& child = w.CreateObject("Child", &root);
  child.tag = "Player";
  child.AddComponent<Probe>();
  EXPECT_EQ(w.Find("Child"), &child);
  EXPECT_EQ(w.Find("Root/Child"), &child);
  EXPECT_EQ(w.FindWithTag("Player"), &child);
  EXPECT_EQ(w.FindObjectOfType<Probe>(), child.GetComponent<Probe>());
  root.SetActive(false);
  EXPECT_EQ(w.Find("Child"), nullptr);
  EXPECT_EQ(w.FindWithTag("Player"), nullptr);
  EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
  EXPECT_NE(w.FindObjectOfType<Probe>(true), nullptr);
}

TEST(Lifecycle, WorldPoseFollowsParents) {
  World w;
  Object& a = w.CreateObject("A");
  Object& b = w.CreateObject("B", &a);
  a.transform().localPosition = {10, 0, 0};
  a.transform().localRotation = Quat::AxisAngle({0, 1, 0}, 90);
  b.transform().localPosition = {0, 0, 1};
  Vec3 p = b.transform().position();
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  b.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(b.transform().position().x, 0, 1e-5);
  b.transform().SetParent(nullptr);
  EXPECT_NEAR(b.transform().position().x, 0, 1e-5);
  EXPECT_EQ(b.parent(), nullptr);
}

// A component holding links into its own object tree, as authored templates do.
struct Linker : Component {
  ObjectRef marker;
  Ref<Probe> probe;
  int authored = 0;
};

TEST(Instantiate, CopyIsNamedCloneAndItsLinksPointIntoTheCopy) {
  World w;
  Object& tpl = w.CreatePrefab("Car");
  Object& marker = w.CreateObject("COM", &tpl);
  auto& probe = marker.AddComponent<Probe>();
  auto& link = tpl.AddComponent<Linker>();
  link.marker = marker;
  link.probe = &probe;
  link.authored = 7;
  Object& outside = w.CreateObject("Outside");
  auto& far = tpl.AddComponent<Linker>();
  far.marker = outside;

  Object& copy = w.Instantiate(tpl, Vec3{1, 2, 3}, Quat::Identity());
  EXPECT_EQ(copy.name, "Car(Clone)");
  EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
  auto links = copy.GetComponents<Linker>();
  ASSERT_EQ(links.size(), 2u);
  Object* copiedMarker = copy.transform().Find("COM") ? &copy.transform().Find("COM")->object() : nullptr;
  ASSERT_NE(copiedMarker, nullptr);
  EXPECT_EQ(links[0]->marker.get(), copiedMarker);
  EXPECT_EQ(links[0]->probe.get(), copiedMarker->GetComponent<Probe>());
  EXPECT_EQ(links[0]->authored, 7);
  EXPECT_EQ(links[1]->marker.get(), &outside);  // links out of the template stay
  // The template itself never wakes and is not found.
  EXPECT_FALSE(tpl.activeInHierarchy());
  EXPECT_EQ(w.FindAllByName("COM").size(), 1u);
}

}  // namespace
}  // namespace tolvan
