// The shared particle pool: what its members may emit, seen from the world's camera.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A camera at the origin looking along +z and a pool; emitters placed by hand.
struct Pool {
  World w;
  ParticleBudget& budget = w.CreateObject("Pool").AddComponent<ParticleBudget>();
  Pool() { w.CreateObject("Eye").AddComponent<Camera>().fieldOfView = 60; }

  // 10 puffs a second living 1 s, 1 m across all their life: one m² each at the 10 m reference.
  ParticleSystem& Emitter(Vec3 at) {
    Object& o = w.CreateObject("Smoke");
    o.transform().localPosition = at;
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.emissionRate = 10;
    ps.startLifetime = 1;
    ps.lifetimeVariance = 0;
    ps.startSpeed = 0;
    ps.startSize = ps.endSize = 1;
    ps.budget = &budget;
    return ps;
  }
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) w.Frame(kDt);
  }
};

// Alone in a roomy pool, an emitter keeps the share of its rate that its place earns.
TEST(ParticleBudget, FarAndHiddenEmittersThinOut) {
  struct Case {
    const char* what;
    Vec3 at;
    float share;  // of the 10 live particles it holds at full rate
  } cases[] = {
      {"near, in view", {0, 0, 10}, 1},           {"at the full-rate distance", {0, 0, 25}, 1},
      {"twice that far", {0, 0, 50}, 0.5f},       {"four times", {0, 0, 100}, 0.25f},
      {"past the cull distance", {0, 0, 300}, 0}, {"behind the eye", {0, 0, -20}, 0},
      {"well off to the side", {-40, 0, 5}, 0},   {"just outside the view, its smoke may drift in", {12, 0, 10}, 1},
      {"beside the eye", {0, 2, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pool p;
    p.budget.capacity = 1e6f;
    ParticleSystem& ps = p.Emitter(c.at);
    p.Seconds(2);
    EXPECT_NEAR(double(ps.particleCount()), 10.0 * c.share, 1.5);
  }
}

// Twenty emitters asking for far more than the pool holds: the nearest keeps all of its
// rate, the pool never covers more than it may, and what is left goes to the next nearest.
TEST(ParticleBudget, ACrowdSharesOneCapNearestFirst) {
  Pool p;
  p.budget.capacity = 40;  // m² at the 10 m reference
  std::vector<ParticleSystem*> crowd;
  for (int i = 0; i < 20; ++i) crowd.push_back(&p.Emitter({float(i % 5) - 2, 0, 10.0f + float(i)}));
  ParticleSystem& nearest = *crowd.front();
  for (int frame = 0; frame < 180; ++frame) {
    p.w.Frame(kDt);
    ASSERT_LE(p.budget.used(), p.budget.capacity + 1e-3f) << "frame " << frame;
  }
  EXPECT_NEAR(double(nearest.particleCount()), 10, 1.5) << "the nearest is not thinned";
  EXPECT_GT(crowd[1]->particleCount(), 5u);
  EXPECT_EQ(crowd.back()->particleCount(), 0u) << "the farthest gets nothing";
  // The cover counted as the renderer pays for it: each m² weighs (10 / distance)².
  double cover = 0;
  for (ParticleSystem* ps : crowd) {
    float d = ps->transform().position().Length();
    cover += double(ps->particleCount()) * 100.0 / double(d * d);
  }
  EXPECT_LE(cover, 40.5);
  EXPECT_GT(cover, 30) << "the room is used, not left idle";
}

// A member destroyed mid-run frees its room for the others.
TEST(ParticleBudget, ADestroyedMemberFreesItsRoom) {
  Pool p;
  p.budget.capacity = 13;
  ParticleSystem& a = p.Emitter({0, 0, 10});
  ParticleSystem& b = p.Emitter({0, 0, 12});
  p.Seconds(1.5f);
  EXPECT_NEAR(double(a.particleCount()), 10, 1.5);
  EXPECT_LT(b.particleCount(), 6u);
  p.w.Destroy(a.object());
  p.Seconds(1.5f);
  EXPECT_NEAR(double(b.particleCount()), 10, 1.5) << "the room a left is b's now";
}

// Simulate called by hand, many times within one frame, starts a new round each time
// rather than counting the emitter over again.
TEST(ParticleBudget, AMemberSimulatedByHandIsCountedOnce) {
  Pool p;
  p.budget.capacity = 12;
  ParticleSystem& c = p.Emitter({0, 0, 10});
  c.playOnAwake = false;
  c.Play();
  for (int i = 0; i < 120; ++i) c.Simulate(kDt);
  EXPECT_NEAR(double(c.particleCount()), 10, 1.5);
  EXPECT_NEAR(double(p.budget.used()), 10, 1.5);
}

}  // namespace
}  // namespace tolvan
