// The city as built: what the run, the traffic and the pedestrians expect to find in it,
// and that its static parts are merged into few draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/maps/city.h"
#include "content/maps/city_layout.h"
#include "content/maps/city_traffic.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "traffic/detector.h"
#include "traffic/spawning_manager.h"

namespace tolvan {
namespace {

class CityMap : public ::testing::Test {
 protected:
  void SetUp() override { BuildCity(world, *world.scenes().GetActiveScene()); }
  World world;
};

TEST_F(CityMap, HasItsMarkersBlocksAndSquares) {
  Object* root = world.Find("City");
  ASSERT_NE(root, nullptr);
  // The traffic's two switch off until the free ride: looked up inactive too.
  for (const char* path : {"CarPos", "RacingLine", "SlowMoZone", "Trafficspawner", "TrafficSystem", "Sky"})
    EXPECT_NE(root->transform().Find(path), nullptr) << path;
  EXPECT_FALSE(root->transform().Find("Trafficspawner")->object().activeSelf());
  EXPECT_EQ(world.FindObjectsWithTag("SlowMoCam").size(), 3u);
  const auto blocks = city::Blocks();
  EXPECT_EQ(blocks.size(), 12u);
  int squares = 0;
  for (const auto& b : blocks)
    if (b.square) {
      ++squares;
      EXPECT_GE(std::min(b.area.w(), b.area.d()), 60.0f) << "room to drift";
    }
  EXPECT_EQ(squares, 2);
  // The start is on the road, in the boulevard's northbound half.
  Vec3 start = world.Find("City/CarPos")->transform().position();
  EXPECT_GT(start.x, 0);
  EXPECT_LT(start.x, city::kBoulevardHalf);
}

TEST_F(CityMap, PedestrianGroupsStandOnPavementsOneStretchEach) {
  Object* peds = world.Find("City/Pedestrians");
  ASSERT_NE(peds, nullptr);
  ASSERT_GE(peds->children().size(), 3u);
  for (Object* group : peds->children()) {
    EXPECT_EQ(group->tag, "PedsHolder");
    EXPECT_GE(group->children().size(), 10u);
    for (Object* spot : group->children()) {
      EXPECT_EQ(spot->name, "PedSpot");
      Vec3 at = spot->transform().position();
      EXPECT_GT(std::fabs(at.x), city::kBoulevardHalf) << "off the road";
    }
  }
  // Each zone switches on its own stretch's group and has free spawn points ahead on a
  // lane running towards the boulevard, so far aside from the chase view as the player
  // enters (the camera a few metres behind) that a car put there is never seen appearing.
  const LaneGraph lanes = BuildCityLanes();
  std::set<Object*> groups;
  for (int z = 0; z < 3; ++z) {
    Object* zone = world.Find("City/Zones/Zone" + std::to_string(z));
    ASSERT_NE(zone, nullptr);
    auto* d = zone->GetComponent<Detector>();
    ASSERT_NE(d, nullptr);
    groups.insert(d->CurrentPedsHolder.get());
    EXPECT_GE(d->Spawners.size(), 3u);
    const Vec3 eye = zone->transform().position() - Vec3{0, 0, 8};
    for (const ObjectRef& p : d->Spawners) {
      const Vec3 at = p->transform().position(), way = p->transform().forward();
      EXPECT_GT(at.z, zone->transform().position().z) << p->name << " behind the zone";
      auto on = lanes.Nearest(at, 0.5f);
      ASSERT_TRUE(on) << p->name << " off a lane";
      EXPECT_GT(Dot(lanes.DirectionAt(on->lane, on->s), way), 0.95f) << p->name << " against its lane";
      EXPECT_LT(way.x * at.x, 0) << p->name << " facing away from the boulevard";
      EXPECT_GT(std::atan2(std::fabs(at.x - eye.x), at.z - eye.z) * kRad2Deg, 70) << p->name << " in the chase view";
    }
  }
  EXPECT_EQ(groups.size(), 3u);
}

TEST_F(CityMap, ThePoolParksTwentyCarsOfFourLooks) {
  Object* managerObject = world.Find("SpawningManager");
  ASSERT_NE(managerObject, nullptr);
  auto* m = managerObject->GetComponent<SpawningManager>();
  ASSERT_NE(m, nullptr);
  ASSERT_GE(m->Cars.size(), 20u);
  std::set<std::string> looks;
  for (const ObjectRef& car : m->Cars) {
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(car->transform().parent(), &m->Pool->transform());
    EXPECT_EQ(car->tag, "Traffic");
    EXPECT_NE(car->GetComponent<Rigidbody>(), nullptr);
    looks.insert(car->name);
  }
  EXPECT_GE(looks.size(), 4u);
}

TEST_F(CityMap, StaticPartsAreFewDrawsAndDynamicPropsFewBodies) {
  int staticDraws = 0, props = 0;
  for (Object* o : world.AllObjects(true)) {
    bool body = o->GetComponent<Rigidbody>() != nullptr;
    if (body && o->tag != "Traffic") ++props;
    if (!body && o->GetComponent<MeshRenderer>()) ++staticDraws;
  }
  std::printf("city: %d static mesh renderers, %d dynamic props\n", staticDraws, props);
  EXPECT_LE(staticDraws, 48) << "buildings are merged per 100 m cell, pavements in one";
  EXPECT_GE(props, 60);
  EXPECT_LE(props + kTrafficPoolSize, 150);
}

// The renderer fogs a mesh at its corners only while every edge is under 40 m; one long
// strip of paint or pavement would put the whole ground on the per-pixel path.
TEST_F(CityMap, StaticMeshesKeepEveryEdgeShortEnoughForCornerFog) {
  for (Object* o : world.AllObjects(true)) {
    auto* mr = o->GetComponent<MeshRenderer>();
    if (!mr || !mr->mesh || o->GetComponent<Rigidbody>()) continue;
    const Mesh& m = *mr->mesh;
    float longest = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      for (int e = 0; e < 3; ++e)
        longest = std::max(
            longest, Distance(m.positions[m.indices[i + size_t(e)]], m.positions[m.indices[i + size_t((e + 1) % 3)]]));
    EXPECT_LE(longest, 40.0f) << o->name;
  }
}

}  // namespace
}  // namespace tolvan
