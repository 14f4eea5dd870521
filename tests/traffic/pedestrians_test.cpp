// Pedestrians on a real navigation surface: walking legs along a strip of pavement, the
// swap to a ragdoll when the player's car hits one, the bound on lying ragdolls, and the
// hand goals of a figure carrying something.
#include "content/pedestrians.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/pedestrian_walk.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ragdoll.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/render_components.h"
#include "traffic/custom_ai.h"
#include "traffic/ik.h"
#include "traffic/pedestrian_census.h"
#include "traffic/ragdoll_switcher.h"

namespace tolvan {
namespace {

// A pavement 4 m wide from z = 0 to z = `length`, in cells of up to 1 m.
NavGeometry Strip(float length = 60) {
  NavGeometry g;
  int n = static_cast<int>(std::ceil(length));
  for (int z = 0; z <= n; ++z)
    for (float x : {-2.0f, 2.0f}) g.vertices.push_back({x, 0, std::min(float(z), length)});
  for (int z = 0; z < n; ++z) {
    int a = 2 * z;
    g.triangles.insert(g.triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return g;
}

struct Street {
  World world;
  PhysicsWorld& physics = InstallPhysics(world);
  Object& map = world.CreateObject("Map");
  Object& group = world.CreateObject("Peds");

  Street() {
    Object& ground = world.CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 30};
    ground.AddComponent<BoxCollider>().size = {80, 1, 120};
    EXPECT_TRUE(AddNavSurface(world, map, Strip()));
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  Object& Ped(Vec3 at, int look = 0) { return BuildPedestrian(world, group, at, look); }
  // A car-sized box tagged `tag` driving along +z at `speed` towards `at`, 3 m short of it.
  Object& Car(const std::string& tag, Vec3 at, float speed) {
    Object& c = world.CreateObject(tag + "Car");
    c.tag = tag;
    c.transform().localPosition = at + Vec3{0, 0.8f, -3.2f};
    c.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.0f};
    auto& rb = c.AddComponent<Rigidbody>();
    rb.mass = 1200;
    rb.SetVelocity({0, 0, speed});
    return c;
  }
};

RagdollSwitcher& Switcher(Object& ped) { return *ped.GetComponent<RagdollSwitcher>(); }

TEST(Pedestrians, WalkLegsAlongTheStripAndTurnRoundAtItsEnd) {
  Street s;
  Object& ped = s.Ped({0, 0, 30});
  auto& agent = *ped.GetComponent<NavMeshAgent>();
  auto& ai = *ped.GetComponent<CustomAI>();
  auto& walk = *ped.GetComponentInChildren<PedestrianWalk>();
  s.Seconds(1);
  // The first leg's end, 40 m on, is off the strip: it is taken to the strip's end.
  EXPECT_GT(agent.destination().z, 59.0f);
  EXPECT_NEAR(agent.destination().x, 0.0f, 0.5f);
  EXPECT_FALSE(agent.autoBraking);
  float z0 = ped.transform().position().z;
  EXPECT_GT(z0, 30.5f);
  EXPECT_GT(walk.speed(), 0.8f);  // the gait follows the walk
  float maxZ = 0, minZAfterTurn = 1e9f;
  bool turned = false;
  for (int i = 0; i < 60 * 40; ++i) {
    s.world.Frame(1.0f / 60.0f);
    float z = ped.transform().position().z;
    maxZ = std::max(maxZ, z);
    if (ai.direction() < 0) {
      turned = true;
      minZAfterTurn = std::min(minZAfterTurn, z);
    }
    ASSERT_LT(std::fabs(ped.transform().position().x), 2.0f);  // stays on the pavement
  }
  EXPECT_GT(maxZ, 58.5f);
  EXPECT_LT(maxZ, 60.0f);
  ASSERT_TRUE(turned);
  EXPECT_LT(minZAfterTurn, 40.0f);  // walked back a good way
  // A leg each 40 m or at an end, not a path a frame: 40 s at 1.4 m/s is a handful.
  EXPECT_LE(agent.pathRequests(), 8);
  auto c = CountPedestrians(s.world);
  EXPECT_EQ(c.walking, 1);
  EXPECT_EQ(c.fallen, 0);
}

TEST(Pedestrians, AKerbAcrossItsWayLeavesTheWalkerStandingNotAskingEveryFrame) {
  World w;
  InstallPhysics(w);
  Object& map = w.CreateObject("Map");
  // A pavement running along x, 1.6 m deep: under a metre to walk in z once the walker's
  // radius is kept from both kerbs.
  NavGeometry g;
  g.vertices = {{-10, 0, 0}, {10, 0, 0}, {10, 0, 1.6f}, {-10, 0, 1.6f}};
  g.triangles = {0, 2, 1, 0, 3, 2};
  ASSERT_TRUE(AddNavSurface(w, map, g));
  Object& group = w.CreateObject("Peds");
  Object& ped = BuildPedestrian(w, group, {0, 0, 0.8f}, 0);
  for (int i = 0; i < 600; ++i) w.Frame(1.0f / 60.0f);
  // Ten seconds, a stand of two seconds between tries of both ways.
  EXPECT_LE(ped.GetComponent<NavMeshAgent>()->pathRequests(), 12);
}

TEST(Pedestrians, OnlyThePlayerKnocksOneDownAndASecondContactDoesNothing) {
  Street s;
  Object& ped = s.Ped({0, 0, 20});
  RagdollSwitcher& sw = Switcher(ped);
  Object* figure = sw.NoramlPed.get();
  Object* ragdoll = sw.RagdollPed.get();
  s.Seconds(0.5f);
  Vec3 walkVelocity = ped.GetComponent<NavMeshAgent>()->velocity();
  EXPECT_GT(walkVelocity.z, 0.5f);

  // Traffic and a stray ball touch it: it keeps walking.
  Object& traffic = s.Car("Traffic", ped.transform().position(), 0);
  sw.OnTriggerEnter(traffic);
  EXPECT_TRUE(figure->activeSelf());
  EXPECT_FALSE(sw.RagdollClone);

  // The player's car drives into it through the physics world.
  s.world.Destroy(traffic);
  s.Car("Player", ped.transform().position() + Vec3{0, 0, 0.4f}, 12);
  for (int i = 0; i < 60 && !sw.fallen(); ++i) s.world.Frame(1.0f / 60.0f);
  ASSERT_TRUE(sw.fallen());
  EXPECT_FALSE(figure->activeSelf());
  EXPECT_TRUE(ragdoll->activeSelf());
  EXPECT_FALSE(ped.GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(ped.GetComponent<NavMeshAgent>()->isStopped);
  // Off the walking root, in the world's pile; a fresh inactive spare on the root.
  EXPECT_EQ(ragdoll->parent(), &RagdollPile::Of(s.world).object());
  Object* spare = sw.RagdollClone.get();
  ASSERT_TRUE(spare);
  EXPECT_EQ(spare->parent(), &ped);
  EXPECT_FALSE(spare->activeSelf());
  EXPECT_EQ(spare->GetComponent<Ragdoll>()->bodies.size(), 11u);
  // Thrown along the car's way, faster than it walked.
  EXPECT_GT(ragdoll->GetComponent<Ragdoll>()->bodies.front()->velocity().z, walkVelocity.z + 2);

  // Another contact straight after: nothing new.
  Object& again = s.Car("Player", ped.transform().position(), 0);
  sw.OnTriggerEnter(again);
  EXPECT_EQ(sw.RagdollClone.get(), spare);
  EXPECT_EQ(RagdollPile::Of(s.world).lying().size(), 1u);
  s.world.Destroy(again);

  // It falls, stays above the ground and comes to rest; the walker stands still meanwhile.
  Vec3 rootAt = ped.transform().position();
  auto& r = *ragdoll->GetComponent<Ragdoll>();
  float lowest = 1e9f;
  PedestrianCensus c;
  for (int i = 0; i < 15 * 60 && c.ragdollsLying == 0; ++i) {
    s.world.Frame(1.0f / 60.0f);
    for (auto& b : r.bodies) lowest = std::min(lowest, b->transform().position().y);
    if (i % 30 == 0) c = CountPedestrians(s.world);
  }
  EXPECT_EQ(c.ragdollsLying, 1) << "fastest part " << r.MaxSpeed();
  EXPECT_EQ(c.fallen, 1);
  EXPECT_EQ(c.walking, 0);
  EXPECT_GT(lowest, 0.0f);
  EXPECT_LT(Distance(ped.transform().position(), rootAt), 0.01f);
}

TEST(Pedestrians, SwitchingOffAndOnBeforeAnyHitChangesNothing) {
  Street s;
  Object& ped = s.Ped({0, 0, 20});
  RagdollSwitcher& sw = Switcher(ped);
  Object* ragdoll = sw.RagdollPed.get();
  s.Seconds(0.2f);
  ped.SetActive(false);
  ped.SetActive(true);
  s.Seconds(0.2f);
  EXPECT_EQ(sw.RagdollPed.get(), ragdoll);
  EXPECT_FALSE(sw.RagdollClone);
  EXPECT_TRUE(sw.NoramlPed->activeSelf());
  EXPECT_FALSE(ragdoll->activeSelf());
  EXPECT_TRUE(ped.GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(sw.fallen());
  EXPECT_EQ(s.world.FindObjectOfType<RagdollPile>(), nullptr);
}

TEST(Pedestrians, AResetWalksOnWithAFreshRagdollAndLeavesTheFallenOneLying) {
  Street s;
  Object& ped = s.Ped({0, 0, 20});
  RagdollSwitcher& sw = Switcher(ped);
  Object& player = s.Car("Player", {0, 0, -50}, 0);
  s.Seconds(0.2f);
  Object* first = sw.RagdollPed.get();
  sw.OnTriggerEnter(player);
  Object* spare = sw.RagdollClone.get();
  s.Seconds(1);

  ped.SetActive(false);
  ped.SetActive(true);
  EXPECT_FALSE(sw.fallen());
  EXPECT_EQ(sw.RagdollPed.get(), spare);
  EXPECT_TRUE(sw.NoramlPed->activeSelf());
  EXPECT_TRUE(ped.GetComponent<BoxCollider>()->enabled());
  float z = ped.transform().position().z;
  s.Seconds(1);
  EXPECT_GT(ped.transform().position().z, z + 0.5f);  // walking again
  EXPECT_TRUE(first->activeSelf());                   // the first still lies where it fell

  sw.OnTriggerEnter(player);
  EXPECT_NE(sw.RagdollClone.get(), spare);
  EXPECT_EQ(RagdollPile::Of(s.world).lying().size(), 2u);
}

TEST(Pedestrians, OnlyTheMostRecentFallenRagdollsStayLying) {
  Street s;
  Object& player = s.Car("Player", {0, 0, -50}, 0);
  std::vector<Object*> peds;
  for (int i = 0; i < 11; ++i) peds.push_back(&s.Ped({0, 0, 5.0f + 5 * i}, i));
  s.Seconds(0.1f);
  std::vector<ObjectRef> fallen;
  for (Object* p : peds) {
    fallen.push_back(Switcher(*p).RagdollPed);
    Switcher(*p).OnTriggerEnter(player);
    s.world.Frame(1.0f / 60.0f);
  }
  RagdollPile& pile = RagdollPile::Of(s.world);
  ASSERT_EQ(pile.maxLying, 8);
  EXPECT_EQ(pile.lying().size(), 8u);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fallen[i]) << "the oldest goes first: " << i;
  for (int i = 3; i < 11; ++i) EXPECT_TRUE(fallen[i]) << i;
  // A pedestrian whose fallen ragdoll was taken away still comes back with its spare.
  peds[0]->SetActive(false);
  peds[0]->SetActive(true);
  EXPECT_TRUE(Switcher(*peds[0]).RagdollPed);
  EXPECT_EQ(CountPedestrians(s.world).walking, 1);
}

Object* Hand(Object& o, const std::string& name) {
  for (Object* c : o.children()) {
    if (c->name == name) return c;
    if (Object* found = Hand(*c, name)) return found;
  }
  return nullptr;
}

TEST(Pedestrians, WithOnlyTheLeftTargetOnlyTheLeftHandFollowsIt) {
  Street s;
  Object& ped = s.Ped({0, 0, 20}, 2);  // a phone in the left hand
  auto& ik = *ped.GetComponentInChildren<Ik>();
  auto& anim = *ped.GetComponentInChildren<Animator>();
  ASSERT_TRUE(ik.ikActive);
  ASSERT_TRUE(ik.lefHandObj);
  ASSERT_FALSE(ik.rightHandObj);
  Object* phone = ik.lefHandObj.get();
  for (int i = 0; i < 90; ++i) {
    s.world.Frame(1.0f / 60.0f);
    ASSERT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    ASSERT_EQ(anim.GetIKRotationWeight(AvatarIKGoal::LeftHand), 1.0f);
    ASSERT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    ASSERT_EQ(anim.GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    // Pinned while it walks; the right arm swings free, below the shoulder.
    ASSERT_LT(Distance(Hand(ped, "HandL")->transform().position(), phone->transform().position()), 0.01f) << i;
  }
  Quat handTurn = Hand(ped, "HandL")->transform().rotation();
  Quat phoneTurn = phone->transform().rotation();
  EXPECT_GT(std::fabs(handTurn.x * phoneTurn.x + handTurn.y * phoneTurn.y + handTurn.z * phoneTurn.z +
                      handTurn.w * phoneTurn.w),
            0.999f);
  float rightDrop = Hand(ped, "UpperArmR")->transform().position().y - Hand(ped, "HandR")->transform().position().y;
  EXPECT_GT(rightDrop, 0.45f);

  // Off: every weight and the look-at weight go to 0, and the hand drops back.
  anim.SetLookAtWeight(0.7f);
  ik.ikActive = false;
  s.world.Frame(1.0f / 60.0f);
  for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
    EXPECT_EQ(anim.GetIKPositionWeight(g), 0.0f);
    EXPECT_EQ(anim.GetIKRotationWeight(g), 0.0f);
  }
  EXPECT_EQ(anim.lookAtWeight(), 0.0f);
  EXPECT_GT(Distance(Hand(ped, "HandL")->transform().position(), phone->transform().position()), 0.1f);
  EXPECT_EQ(Hand(ped, "HandL")->transform().localRotation, Quat::Identity());
}

// Walkers of one look draw the very same meshes, figure and ragdoll alike; another look,
// in other clothes and of another height, draws its own.
TEST(Pedestrians, OneLookSharesItsMeshesAndAnotherLookHasItsOwn) {
  Street s;
  auto meshes = [](Object& ped) {
    std::vector<const Mesh*> out;
    for (MeshRenderer* r : ped.GetComponentsInChildren<MeshRenderer>(true)) out.push_back(r->mesh.get());
    return out;
  };
  std::vector<const Mesh*> a = meshes(s.Ped({0, 0, 5}, 1)), b = meshes(s.Ped({1, 0, 5}, 1 + kPedestrianLooks)),
                           c = meshes(s.Ped({-1, 0, 5}, 2));
  ASSERT_GE(a.size(), 20u);  // the figure's parts and the ragdoll's
  EXPECT_EQ(a, b);
  for (const Mesh* m : c) EXPECT_EQ(std::count(a.begin(), a.end(), m), 0);
}

}  // namespace
}  // namespace tolvan
