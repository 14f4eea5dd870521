// The zone that takes traffic left far behind to its spawn points and switches the
// pedestrian groups when the player drives in.
#include "traffic/detector.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A zone with the player at the origin and spawn points 20 m apart at z = 300, each
// turned its own way.
struct ZoneScene {
  explicit ZoneScene(int points, uint64_t seed = 1) {
    player = &w.CreateObject("Player");
    player->tag = "Player";
    detector = &w.CreateObject("Zone").AddComponent<Detector>();
    detector->seed = seed;
    for (int i = 0; i < points; ++i) {
      Object& p = w.CreateObject("Point" + std::to_string(i));
      p.transform().SetPositionAndRotation({20.0f * i, 0, 300}, Quat::Euler(0, 30.0f * (i + 1), 0));
      detector->Spawners.push_back(p);
    }
  }
  Object& Car(const std::string& name, Vec3 at) {
    Object& c = w.CreateObject(name);
    c.tag = "Traffic";
    c.transform().SetPosition(at);
    Rigidbody& body = c.AddComponent<Rigidbody>();
    body.SetVelocity({0, 0, 14});
    body.SetAngularVelocity({0, 1, 0});
    return c;
  }
  Object* PointAt(Vec3 at) {
    for (auto& p : points())
      if (Distance(p->transform().position(), at) < 1e-3f) return p;
    return nullptr;
  }
  std::vector<Object*> points() {
    std::vector<Object*> out;
    for (auto& p : detector->Spawners) out.push_back(p.get());
    return out;
  }
  void Enter() { detector->OnTriggerEnter(*player); }
  World w;
  Object* player = nullptr;
  Detector* detector = nullptr;
};

TEST(Detector, FarCarsTakeOnePointEachFacingItAtRestAndThePointsAreKept) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    ZoneScene s(3, seed);
    std::vector<Object*> before = s.points();
    Object& edge = s.Car("AtTheEdge", {0, 0, -100});  // looked at first, while points are free
    std::vector<Object*> cars;
    for (int i = 0; i < 5; ++i) cars.push_back(&s.Car("Far" + std::to_string(i), {0, 0, -150.0f - 10 * i}));
    s.Enter();

    std::set<Object*> taken;
    int moved = 0;
    for (Object* car : cars) {
      Object* p = s.PointAt(car->transform().position());
      if (!p) continue;
      ++moved;
      EXPECT_TRUE(taken.insert(p).second) << "two cars on " << p->name << ", seed " << seed;
      EXPECT_TRUE(car->activeSelf());
      ExpectNear(car->transform().forward(), p->transform().forward());
      auto* body = car->GetComponent<Rigidbody>();
      ExpectNear(body->velocity(), {});
      ExpectNear(body->angularVelocity(), {});
    }
    EXPECT_EQ(moved, 3) << "seed " << seed;
    ExpectNear(edge.transform().position(), {0, 0, -100});
    ExpectNear(edge.GetComponent<Rigidbody>()->velocity(), {0, 0, 14});
    // Every point is free to take a car again on the next entry, each listed once.
    std::vector<Object*> after = s.points();
    EXPECT_EQ(std::set<Object*>(after.begin(), after.end()), std::set<Object*>(before.begin(), before.end()));
    EXPECT_EQ(after.size(), 3u);
    EXPECT_TRUE(s.detector->SpawnersBuffer.empty());
  }
}

TEST(Detector, AnOccupiedPointIsSkippedAndStaysOnTheList) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    ZoneScene s(2, seed);
    s.player->transform().SetPosition({0, 0, 250});  // the points are 50 m ahead of the player
    Object* busy = s.detector->Spawners[0].get();
    Object& waiting = s.Car("Waiting", {1, 0, 301});  // 1.4 m from the first point, near the player
    Object& far = s.Car("Far", {0, 0, -200});
    s.Enter();
    ASSERT_NE(s.detector->Spawners.back().get(), busy) << "seed " << seed;
    ExpectNear(far.transform().position(), s.detector->Spawners.back()->transform().position());
    ExpectNear(waiting.transform().position(), {1, 0, 301});
    EXPECT_EQ(s.detector->Spawners.size(), 2u);
  }
}

// A car must not pop up in front of the player: points the camera sees nearby are passed over.
TEST(Detector, APointInThePlayersViewIsSkipped) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    ZoneScene s(0, seed);
    s.player->transform().SetPosition({0, 0, 250});
    Object& cam = s.w.CreateObject("Camera");
    cam.AddComponent<Camera>().isMain = true;
    cam.transform().SetPosition({0, 3, 244});  // behind the player, looking along +z
    Object& ahead = s.w.CreateObject("Ahead");
    ahead.transform().SetPosition({0, 0, 320});
    Object& behind = s.w.CreateObject("Behind");
    behind.transform().SetPosition({0, 0, 180});
    Object& beyondFog = s.w.CreateObject("BeyondFog");
    beyondFog.transform().SetPosition({0, 0, 244 + Detector::kViewRange + 20});
    s.detector->Spawners = {ahead, behind, beyondFog};
    Object& a = s.Car("A", {0, 0, -200});
    Object& b = s.Car("B", {0, 0, -220});
    Object& c = s.Car("C", {0, 0, -240});
    s.Enter();
    std::set<float> took;
    for (Object* car : {&a, &b, &c}) took.insert(car->transform().position().z);
    EXPECT_EQ(took.count(320.0f), 0u) << "seed " << seed;
    EXPECT_EQ(took.count(180.0f), 1u) << "seed " << seed;
    EXPECT_EQ(took.count(244 + Detector::kViewRange + 20), 1u) << "seed " << seed;
    EXPECT_EQ(s.detector->Spawners.size(), 3u);
  }
}

TEST(Detector, FarCarsWaitWhenEveryPointIsOccupied) {
  ZoneScene s(1);
  s.player->transform().SetPosition({0, 0, 302});  // the player stands on the only point
  Object& far = s.Car("Far", {0, 0, 100});
  s.Enter();
  ExpectNear(far.transform().position(), {0, 0, 100});
  EXPECT_EQ(s.detector->Spawners.size(), 1u);
}

TEST(Detector, EntryShowsOnlyThisStretchsPedestriansAndIgnoresOthers) {
  ZoneScene s(0);
  std::vector<Object*> groups;
  for (int i = 0; i < 3; ++i) {
    groups.push_back(&s.w.CreateObject("Peds" + std::to_string(i)));
    groups.back()->tag = "PedsHolder";
  }
  s.detector->CurrentPedsHolder = *groups[1];
  Object& stranger = s.w.CreateObject("Stranger");
  s.detector->OnTriggerEnter(stranger);  // untagged: nothing switches
  for (Object* g : groups) EXPECT_TRUE(g->activeSelf());

  s.Enter();
  EXPECT_FALSE(groups[0]->activeSelf());
  EXPECT_TRUE(groups[1]->activeSelf());
  EXPECT_FALSE(groups[2]->activeSelf());
  EXPECT_EQ(s.detector->Player.get(), s.player);

  s.detector->CurrentPedsHolder = ObjectRef();
  s.Enter();  // a zone without its own group leaves none showing
  for (Object* g : groups) EXPECT_FALSE(g->activeSelf());
}

}  // namespace
}  // namespace tolvan
