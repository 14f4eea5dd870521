// The agent as a component: it walks its object over the world's surface, finds a surface
// that appears after it, and keeps apart from other agents.
#include "platform/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/nav/nav_surface.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

std::shared_ptr<const NavMesh> Floor() {
  NavGeometry g;
  g.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  g.triangles = {0, 2, 1, 0, 3, 2};
  std::string error;
  std::shared_ptr<const NavMesh> m = BuildNavMesh(g, {}, error);
  EXPECT_TRUE(m) << error;
  return m;
}

void Seconds(World& w, float s) {
  for (int i = 0, n = static_cast<int>(s * 60); i < n; ++i) w.Frame(1.0f / 60.0f);
}

TEST(NavMeshAgent, WalksItsObjectThereFacingItsWayAndFindsALateSurface) {
  World w;
  Object& walker = w.CreateObject("Walker");
  walker.transform().SetPosition({0, 0, -5});
  auto& agent = walker.AddComponent<NavMeshAgent>();
  Seconds(w, 0.5f);
  EXPECT_FALSE(agent.SetDestination({0, 0, 5}));  // no surface yet: it stands
  EXPECT_FALSE(agent.onSurface());
  w.CreateObject("Map").AddComponent<NavSurface>().mesh = Floor();
  Seconds(w, 1.1f);  // looked for again within a second
  ASSERT_TRUE(agent.onSurface());
  // A destination far off the surface is taken to its nearest edge.
  ASSERT_TRUE(agent.SetDestination({30, 0, -5}));
  EXPECT_NEAR(agent.destination().x, 9.6f, 0.3f);
  Seconds(w, 1);
  Vec3 at = walker.transform().position();
  EXPECT_GT(at.x, 0.5f);
  EXPECT_GT(walker.transform().forward().x, 0.9f);  // facing +x
  Seconds(w, 10);
  EXPECT_NEAR(walker.transform().position().x, 9.6f, 0.3f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST(NavMeshAgent, TwoWalkersHeadOnStepRoundEachOtherAndAStoppedOneStands) {
  World w;
  w.CreateObject("Map").AddComponent<NavSurface>().mesh = Floor();
  NavMeshAgent* a[2];
  for (int i = 0; i < 2; ++i) {
    Object& o = w.CreateObject("Walker" + std::to_string(i));
    o.transform().SetPosition({0, 0, i ? 6.0f : -6.0f});
    a[i] = &o.AddComponent<NavMeshAgent>();
  }
  w.Frame(1.0f / 60.0f);
  EXPECT_EQ(NavSurface::Of(w)->agents().size(), 2u);
  ASSERT_TRUE(a[0]->SetDestination({0, 0, 6}));
  ASSERT_TRUE(a[1]->SetDestination({0, 0, -6}));
  EXPECT_TRUE(a[0]->pathPending());  // worked out in the next step
  float closest = 1e9f;
  for (int i = 0; i < 60 * 15; ++i) {
    w.Frame(1.0f / 60.0f);
    closest = std::min(closest, Distance(a[0]->transform().position(), a[1]->transform().position()));
  }
  EXPECT_GT(closest, (a[0]->radius + a[1]->radius) * 0.8f);
  EXPECT_LT(Distance(a[0]->transform().position(), {0, 0, 6}), 0.5f);
  EXPECT_LT(Distance(a[1]->transform().position(), {0, 0, -6}), 0.5f);

  a[1]->object().SetActive(false);
  EXPECT_EQ(NavSurface::Of(w)->agents().size(), 1u);
  Vec3 p0 = a[0]->transform().position();
  a[0]->SetDestination({0, 0, -8});
  a[0]->isStopped = true;
  Seconds(w, 1);
  EXPECT_LT(Distance(a[0]->transform().position(), p0), 0.01f);
  EXPECT_FALSE(a[0]->hasPath());
}

}  // namespace
}  // namespace tolvan
