#include "platform/runtime/render_components.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/world.h"

namespace tolvan {

Camera* Camera::Main(const World& w) {
  Camera* last = nullptr;
  for (Camera* c : w.FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->isMain) return c;
    if (!last || c->depth >= last->depth) last = c;
  }
  return last;
}

// ---- particles

void ParticleSystem::OnDisable() {
  wakePending_ = false;
  Stop(/*clear=*/true);
}

void ParticleSystem::Play() {
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1;
  if (!playing_) {
    cycleTime_ = 0;
    emitAccumulator_ = 0;
  }
  playing_ = true;
  Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

float ParticleSystem::Random01() {
  // xorshift32: cheap, and the same sequence every run for a given seed.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) rng_ = randomSeed ? randomSeed : 1;
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  // Direction inside a cone around local +Z.
  float ang = coneAngle * kDeg2Rad * std::sqrt(Random01());
  float turn = Random01() * 2 * kPi;
  Vec3 dir{std::sin(ang) * std::cos(turn), std::sin(ang) * std::sin(turn), std::cos(ang)};
  Vec3 offset{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
  offset = offset * shapeRadius;
  float speed = startSpeed * (1 + speedVariance * (Random01() * 2 - 1));
  p.lifetime = std::max(0.01f, startLifetime * (1 + lifetimeVariance * (Random01() * 2 - 1)));
  p.size = startSize;
  p.spin = Random01() * 2 * kPi;
  if (simulationSpace == Space::World && objectPtr()) {
    p.position = transform().TransformPoint(offset);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  float keep = std::max(0.0f, 1 - drag * dt);
  Vec3 gravity{0, -9.81f * gravityModifier * dt, 0};
  if (simulationSpace == Space::Local && objectPtr()) gravity = transform().InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity) * keep;
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  if (!playing_) return;
  if (isEmitting()) {
    emitAccumulator_ += emissionRate * dt;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (loop) {
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    } else if (particles_.empty()) {
      playing_ = false;  // a one-shot effect ends once its last particle is gone
    }
  }
}

void ParticleSystem::Update() {
  if (wakePending_) {
    wakePending_ = false;
    if (playOnAwake && !playing_) Play();
  }
  const Time& t = world().time();
  Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// ---- trails

void TrailRenderer::LateUpdate() {
  float dt = world().time().deltaTime;
  for (Point& p : points_) p.age += dt;
  auto dead = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age < time; });
  points_.erase(points_.begin(), dead);
  if (!emitting) return;
  Vec3 here = transform().position();
  // The head follows the object; a new point is laid once it has moved far enough.
  if (points_.size() >= 2 && Distance(points_[points_.size() - 2].position, here) < minVertexDistance) {
    points_.back() = {here, 0};
  } else {
    points_.push_back({here, 0});
  }
}

// ---- effect looks

namespace effects {

void TyreSmoke(ParticleSystem& ps) {
  ps.loop = true;
  ps.emissionRate = 35;
  ps.startLifetime = 1.6f;
  ps.startSpeed = 1.2f;
  ps.coneAngle = 35;
  ps.shapeRadius = 0.15f;
  ps.startSize = 0.6f;
  ps.endSize = 2.8f;
  ps.startColor = {0.92f, 0.92f, 0.92f, 0.55f};
  ps.endColor = {0.85f, 0.85f, 0.88f, 0};
  ps.gravityModifier = -0.05f;  // warm smoke drifts up a little
  ps.drag = 1.2f;
  ps.additive = false;
}

void NitroFlame(ParticleSystem& ps) {
  ps.loop = true;
  ps.emissionRate = 90;
  ps.startLifetime = 0.25f;
  ps.startSpeed = 6;
  ps.coneAngle = 6;
  ps.shapeRadius = 0.04f;
  ps.startSize = 0.35f;
  ps.endSize = 0.05f;
  ps.startColor = {0.6f, 0.85f, 1.0f, 1};  // overlapping glow adds up past white: it blooms
  ps.endColor = {0.2f, 0.3f, 1.0f, 0};
  ps.additive = true;
  ps.simulationSpace = ParticleSystem::Space::Local;
}

void Explosion(ParticleSystem& ps) {
  ps.loop = false;
  ps.playOnAwake = false;
  ps.duration = 0.1f;
  ps.emissionRate = 0;
  ps.burst = 60;
  ps.startLifetime = 1.2f;
  ps.startSpeed = 7;
  ps.coneAngle = 90;
  ps.startSize = 1.2f;
  ps.endSize = 3.5f;
  ps.startColor = {1.0f, 0.6f, 0.15f, 1};
  ps.endColor = {0.15f, 0.12f, 0.1f, 0};
  ps.gravityModifier = -0.2f;
  ps.drag = 2.5f;
  ps.additive = false;
}

void FinishConfetti(ParticleSystem& ps) {
  ps.loop = false;
  ps.playOnAwake = false;
  ps.duration = 1.5f;
  ps.emissionRate = 120;
  ps.burst = 40;
  ps.startLifetime = 2.5f;
  ps.startSpeed = 12;
  ps.coneAngle = 25;
  ps.startSize = 0.25f;
  ps.endSize = 0.2f;
  ps.startColor = {1.0f, 0.85f, 0.2f, 1};
  ps.endColor = {1.0f, 0.3f, 0.5f, 0.6f};
  ps.gravityModifier = 1;
  ps.additive = true;
}

void NitroTrail(TrailRenderer& t) {
  t.time = 0.35f;
  t.width = 0.28f;
  t.endWidth = 0;
  t.color = {0.5f, 0.8f, 1.0f, 1};
  t.endColor = {0.2f, 0.3f, 1.0f, 0};
  t.additive = true;
  t.emitting = false;  // the nitro button turns it on
}

void SkidMarks(TrailRenderer& t) {
  t.time = 6;
  t.width = 0.22f;
  t.endWidth = 0.22f;
  t.color = {0.05f, 0.05f, 0.05f, 0.7f};
  t.endColor = {0.05f, 0.05f, 0.05f, 0};
  t.minVertexDistance = 0.3f;
  t.additive = false;
  t.emitting = false;
}

}  // namespace effects

}  // namespace tolvan
