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

}  // namespace tolvan
