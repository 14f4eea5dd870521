// Particle systems, trails and the main camera as the game sees them, headless:
// their state must be right with no renderer at all.
#include "platform/runtime/render_components.h"

#include <gtest/gtest.h>

#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// Advance turns seconds into frames at 60 a second, so the two must stay in step.
constexpr float kDt = 1.0f / 60.0f;

// Adding 0.5 before the cast rounds to the nearest whole frame, so a product that lands just under
// an integer does not lose one: 0.6 s gives 36 frames, 1.1 s gives 66.
void Advance(World& w, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) w.Frame(kDt);
}

// With no lifetime variance each particle lives exactly 1 s, so counts can be worked out: 20 a
// second settles at about 20 alive. The settings are made after AddComponent, when Awake and
// OnEnable have already run.
ParticleSystem& Smoke(World& w, bool playOnAwake = false) {
  auto& ps = w.CreateObject("Smoke").AddComponent<ParticleSystem>();
  ps.playOnAwake = playOnAwake;
  ps.emissionRate = 20;
  ps.startLifetime = 1;
  ps.lifetimeVariance = 0;
  return ps;
}

TEST(ParticleSystem, PlayEmitsStopLetsParticlesFadeOut) {
  World w;
  ParticleSystem& ps = Smoke(w);
  ps.burst = 5;
  Advance(w, 0.5f);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0u) << "nothing before Play when not playing on awake";
  ps.Play();
  EXPECT_EQ(ps.particleCount(), 5u) << "the burst comes at once";
  Advance(w, 0.5f);
  // The burst is only half a second old here, so its 5 particles still count beside the 10 emitted
  // since; the margin of 2 allows for where emission falls within a frame.
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 5 + 20 * 0.5, 2);
  EXPECT_TRUE(ps.isEmitting());
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.IsAlive()) << "living particles stay after Stop";
  // Longer than the 1 s lifetime, so even a particle born just before Stop has expired.
  Advance(w, 1.1f);
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.IsAlive());
  ps.Play();
  ps.Stop(/*clear=*/true);
  EXPECT_EQ(ps.particleCount(), 0u);
}

TEST(ParticleSystem, OneShotEndsAfterItsDurationAndLastParticle) {
  World w;
  ParticleSystem& ps = Smoke(w);
  ps.loop = false;
  ps.duration = 0.5f;
  ps.Play();
  // Just past the 0.5 s duration: emission is over, but particles born near its end live until
  // about 1.5 s, which keeps the system playing.
  Advance(w, 0.6f);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  size_t after = ps.particleCount();
  Advance(w, 0.2f);
  EXPECT_LE(ps.particleCount(), after) << "no new particles after the duration";
  // This brings the run to 1.8 s, beyond the last particle's end at about 1.5 s.
  Advance(w, 1.0f);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0u);
}

TEST(ParticleSystem, FollowsGameTimeUnlessUnscaledAndRespectsTheCap) {
  World w;
  ParticleSystem& scaled = Smoke(w, true);
  ParticleSystem& real = Smoke(w, true);
  real.useUnscaledTime = true;
  ParticleSystem& capped = Smoke(w, true);
  capped.emissionRate = 1000;
  capped.maxParticles = 30;
  // One frame at normal speed lets all three begin playing before the pause.
  w.Frame(kDt);
  w.time().timeScale = 0;  // paused
  size_t before = scaled.particleCount();
  Advance(w, 0.5f);
  EXPECT_EQ(scaled.particleCount(), before);
  // Half a second of real time at 20 a second adds about 10, well clear of the 5 asked for.
  EXPECT_GT(real.particleCount(), before + 5);
  w.time().timeScale = 1;
  Advance(w, 0.5f);
  // At 1000 a second the cap is reached within a few frames, and uncapped there would be hundreds
  // by now.
  EXPECT_EQ(capped.particleCount(), 30u);
}

TEST(ParticleSystem, WorldSpaceParticlesStayBehindAMovingEmitter) {
  World w;
  ParticleSystem& world = Smoke(w);
  ParticleSystem& local = Smoke(w);
  local.simulationSpace = ParticleSystem::Space::Local;
  for (ParticleSystem* p : {&world, &local}) {
    // With no speed of their own, particles can only be displaced by the way the emitter's move is
    // handled. The burst comes before that move, so the front particle of each system was born at
    // the origin.
    p->startSpeed = 0;
    p->burst = 3;
    p->Play();
  }
  w.Frame(kDt);
  for (ParticleSystem* p : {&world, &local}) p->transform().localPosition = {100, 0, 0};
  w.Frame(kDt);
  ASSERT_FALSE(world.particles().empty());
  EXPECT_LT(world.particles().front().position.x, 1.0f);  // laid where the emitter was
  EXPECT_LT(local.particles().front().position.x, 1.0f);  // local: moves with the emitter when drawn
}

TEST(ParticleSystem, DeactivatingClearsAndReactivatingPlaysAgain) {
  World w;
  ParticleSystem& ps = Smoke(w, true);
  Advance(w, 0.5f);
  ASSERT_TRUE(ps.isPlaying());
  ASSERT_GT(ps.particleCount(), 0u);
  ps.object().SetActive(false);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0u);
  ps.object().SetActive(true);
  w.Frame(kDt);
  EXPECT_TRUE(ps.isPlaying());
}

TEST(ParticleSystem, CopiesKeepSettingsAndPlayOnAwake) {
  World w;
  Object& tpl = w.CreatePrefab("NitroFlame");
  auto& ps = tpl.AddComponent<ParticleSystem>();
  ps.emissionRate = 50;
  ps.additive = true;
  Object& copy = w.Instantiate(tpl);
  auto* c = copy.GetComponent<ParticleSystem>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->emissionRate, 50);
  EXPECT_TRUE(c->additive);
  // playOnAwake is not set in this test, so it also relies on that being the default.
  w.Frame(kDt);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(ps.isPlaying()) << "the template never wakes";
}

TEST(TrailRenderer, LaysPointsWhileMovingAndDropsOldOnes) {
  World w;
  Object& car = w.CreateObject("Car");
  auto& trail = car.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.5f;
  // One metre a frame is over the 0.5 m minimum, so each frame lays a point, and 30 frames is just
  // the half second that points live.
  for (int i = 0; i < 30; ++i) {
    car.transform().localPosition = {0, 0, static_cast<float>(i)};
    w.Frame(kDt);
  }
  // Half a second of points at one metre a frame, oldest first.
  EXPECT_NEAR(static_cast<double>(trail.points().size()), 30, 1);
  EXPECT_LT(trail.points().front().position.z, trail.points().back().position.z);
  size_t moving = trail.points().size();
  Advance(w, 0.1f);  // standing still: the head moves in place, no new points
  EXPECT_LE(trail.points().size(), moving);
  trail.emitting = false;
  // The car keeps moving, so an empty trail comes from emitting being off and not from standing
  // still. 40 frames is about 0.67 s, past the 0.5 s point life.
  for (int i = 0; i < 40; ++i) {
    car.transform().localPosition = {0, 0, static_cast<float>(30 + i)};
    w.Frame(kDt);
  }
  EXPECT_TRUE(trail.points().empty()) << "not emitting: old points age out, none are added";
}

TEST(Camera, MainPrefersTheMarkedActiveCamera) {
  World w;
  EXPECT_EQ(Camera::Main(w), nullptr);
  auto& low = w.CreateObject("A").AddComponent<Camera>();
  auto& high = w.CreateObject("B").AddComponent<Camera>();
  high.depth = 3;
  EXPECT_EQ(Camera::Main(w), &high);
  Object& m = w.CreateObject("MainCamera");
  auto& main = m.AddComponent<Camera>();
  // Its depth is left at the default, below the 3 of the camera it must beat: the mark outranks
  // depth.
  main.isMain = true;
  EXPECT_EQ(Camera::Main(w), &main);
  m.SetActive(false);
  EXPECT_EQ(Camera::Main(w), &high);
  // Switching off the component alone must rule a camera out, just as deactivating its whole
  // object did above.
  high.SetEnabled(false);
  EXPECT_EQ(Camera::Main(w), &low);
}

}  // namespace
}  // namespace tolvan
