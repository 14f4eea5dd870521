#include "content/look/effects.h"

#include "platform/runtime/world.h"

namespace tolvan::effects {

void TyreSmoke(ParticleSystem& ps) {
  ps.loop = true;
  // Fewer, denser puffs than a thick cloud would need: each one's pixels are paid for.
  ps.emissionRate = 20;
  ps.startLifetime = 1.4f;
  ps.startSpeed = 1.2f;
  ps.coneAngle = 35;
  ps.shapeRadius = 0.15f;
  ps.startSize = 0.5f;
  ps.endSize = 2.5f;
  ps.startColor = {0.92f, 0.92f, 0.92f, 0.75f};
  ps.endColor = {0.85f, 0.85f, 0.88f, 0};
  ps.gravityModifier = -0.05f;  // warm smoke drifts up a little
  ps.drag = 1.2f;
  ps.additive = false;
}

void NitroFlame(ParticleSystem& ps) {
  ps.loop = true;
  ps.emissionRate = 80;
  ps.startLifetime = 0.18f;
  ps.lifetimeVariance = 0.3f;
  ps.startSpeed = 8;
  ps.speedVariance = 0.2f;
  ps.coneAngle = 4;
  ps.shapeRadius = 0.03f;
  ps.startSize = 0.34f;
  ps.endSize = 0.08f;
  // White-hot at the nozzle, burning through blue to violet at the tip; overlapping
  // sprites add up past white.
  ps.startColor = {0.75f, 0.9f, 1.0f, 0.9f};
  ps.endColor = {0.35f, 0.2f, 1.0f, 0};
  ps.additive = true;
  ps.simulationSpace = ParticleSystem::Space::Local;
}

void NitroGlow(ParticleSystem& ps) {
  ps.loop = true;
  ps.emissionRate = 40;
  ps.startLifetime = 0.1f;
  ps.lifetimeVariance = 0.5f;
  ps.startSpeed = 0.5f;
  ps.coneAngle = 10;
  ps.shapeRadius = 0.05f;
  ps.startSize = 1.3f;
  ps.endSize = 1.6f;
  ps.startColor = {0.3f, 0.5f, 1.0f, 0.4f};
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

void Sparks(ParticleSystem& ps) {
  ps.playOnAwake = false;
  ps.loop = false;
  ps.emissionRate = 0;
  ps.startLifetime = 0.45f;
  ps.startSpeed = 9;
  ps.speedVariance = 0.5f;
  ps.coneAngle = 70;
  ps.startSize = 0.12f;
  ps.endSize = 0.04f;
  ps.startColor = {1.0f, 0.8f, 0.3f, 1};
  ps.endColor = {1.0f, 0.35f, 0.05f, 0};
  ps.gravityModifier = 1.2f;
  ps.additive = true;
}

void WreckSmoke(ParticleSystem& ps) {
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = 2.0f;
  ps.emissionRate = 25;
  ps.startSpeed = 1.5f;
  ps.startSize = 0.5f;
  ps.endSize = 2.0f;
  ps.startColor = {0.15f, 0.15f, 0.15f, 0.7f};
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
  t.time = 0.15f;
  t.width = 0.14f;
  t.endWidth = 0;
  t.color = {0.4f, 0.6f, 1.0f, 0.5f};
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

ParticleBudget& SmokeBudget(World& world) {
  // A template object: it lives as long as the world and is never updated or drawn.
  Object* o = world.FindPrefab("SmokeBudget");
  if (!o) o = &world.CreatePrefab("SmokeBudget");
  if (auto* b = o->GetComponent<ParticleBudget>()) return *b;
  auto& b = o->AddComponent<ParticleBudget>();
  // One car in a full slide seen from the chase camera (two tyres of 20 puffs a second
  // living 1.4 s, each 2.6 m² on average, 6.5 m off: 2.4 times the 10 m reference, about
  // 340 m²), and half as much again for the cars nearest it: a crowd of sliding cars
  // costs at most about one and a half of them.
  b.capacity = 500;
  return b;
}

}  // namespace tolvan::effects
