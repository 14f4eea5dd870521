#include "content/look/effects.h"

namespace tolvan::effects {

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

}  // namespace tolvan::effects
