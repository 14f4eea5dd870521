// The city's walkable surface, built into a navigation mesh the way the pedestrians get it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "content/maps/city.h"
#include "content/maps/city_layout.h"
#include "platform/runtime/object.h"

namespace tolvan {
namespace {

// Builds a navigation mesh from CityWalkways and questions it with FindPath and NearestPoint. The
// first test walks four routes and then asks for a point on the road, expecting none. The second
// also builds the city and looks up each pedestrian spot on the mesh, so the walkway geometry and
// the placed spots have to agree.
TEST(CityWalkways, ANavMeshCarriesAWalkerFromEndToEndOfTheBoulevard) {
  const NavGeometry geometry = CityWalkways();
  std::string error;
  auto t0 = std::chrono::steady_clock::now();
  auto mesh = BuildNavMesh(geometry, NavSettings{}, error);
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // The time is only printed, so a slow machine cannot fail the test.
  std::printf("city navigation mesh: %zu triangles in, built in %.0f ms\n", geometry.triangles.size() / 3, ms);
  ASSERT_NE(mesh, nullptr) << error;

  // The walks start 2 outside the boulevard's edge, on the pavement, and 12 inwards from the first
  // and last entries of kStreetZ.
  const float east = city::kBoulevardHalf + 2, south = city::kStreetZ.front() + 12, north = city::kStreetZ.back() - 12;
  struct Walk {
    const char* what;
    Vec3 from, to;
  } walks[] = {
      {"along the east pavement, over every crossing", {east, 0.15f, south}, {east, 0.15f, north}},
      {"across the boulevard and up the west side", {east, 0.15f, south}, {-east, 0.15f, north}},
      {"from a pavement into a square", {-east, 0.15f, -150}, {-50, 0, 50}},
      {"round to the far side street", {east, 0.15f, south}, {-107, 0.15f, 250}},
  };
  for (const Walk& w : walks) {
    NavPath path = mesh->FindPath(w.from, w.to);
    EXPECT_TRUE(path.complete) << w.what;
    // Must stop the test when there are no corners, because calling back() on an empty list is
    // undefined.
    ASSERT_FALSE(path.corners.empty()) << w.what;
    EXPECT_LT(Distance(path.corners.back(), w.to), 1.0f) << w.what;
  }
  // The road itself is not for walking.
  auto onRoad = mesh->NearestPoint({0, 0, -150}, 1.0f);
  // The point is on the centre line, and a reach of 1 falls short of the pavements beyond
  // kBoulevardHalf, so a hit would mean walkable ground on the road.
  EXPECT_FALSE(onRoad.has_value());
}

TEST(CityWalkways, EveryPedestrianSpotStandsOnTheWalkableSurface) {
  World world;
  BuildCity(world, *world.scenes().GetActiveScene());
  std::string error;
  auto mesh = BuildNavMesh(CityWalkways(), NavSettings{}, error);
  ASSERT_NE(mesh, nullptr) << error;
  int spots = 0;
  Object* peds = world.Find("City/Pedestrians");
  ASSERT_NE(peds, nullptr);
  for (Object* group : peds->children())
    for (Object* spot : group->children()) {
      ++spots;
      Vec3 at = spot->transform().position();
      auto on = mesh->NearestPoint(at, 0.5f);
      ASSERT_TRUE(on.has_value()) << at.x << ", " << at.z;
      // The lookup may answer from up to 0.5 away, so height gets this tighter limit of its own.
      EXPECT_LT(std::fabs(on->y - at.y), 0.2f);
    }
  // With no spots the loops above would pass without checking anything.
  EXPECT_GT(spots, 0);
}

}  // namespace
}  // namespace tolvan
