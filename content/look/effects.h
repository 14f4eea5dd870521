#pragma once
// Ready-made looks for the game's effects, applied to a component's authored fields.
// Emitters shoot along their object's forward (+Z): turn the object to aim them.
#include "platform/runtime/render_components.h"

namespace tolvan::effects {
void TyreSmoke(ParticleSystem& ps);       // grey puffs that swell and fade behind a sliding tyre
void NitroFlame(ParticleSystem& ps);      // short white-hot jet burning blue to violet
void NitroGlow(ParticleSystem& ps);       // a soft blue halo round the nozzle while the flame burns
void Explosion(ParticleSystem& ps);       // one orange burst that rises and goes dark
void FinishConfetti(ParticleSystem& ps);  // a fountain of bright bits falling back down
void Sparks(ParticleSystem& ps);          // a hot spray from a hard hit, falling fast
void WreckSmoke(ParticleSystem& ps);      // dark smoke rising from a wrecked car
void NitroTrail(TrailRenderer& t);        // a faint heat streak behind the exhaust
void SkidMarks(TrailRenderer& t);         // dark rubber lines on the road
// The one pool every car's smoke in `world` shares (made on first use).
ParticleBudget& SmokeBudget(World& world);
}  // namespace tolvan::effects
