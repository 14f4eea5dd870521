#include "content/car_effects.h"

#include <cmath>
#include <cstdint>

#include "content/look/effects.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/wheel.h"
#include "session/tyre_slide.h"

namespace tolvan {

namespace {

// Smoke from each rear tyre as thick as that tyre slides: a wisp at the start of a
// slide, a cloud in a full drift or a burnout, nothing while it grips.
class SlideSmoke : public Component {
 public:
  Ref<CarController> car;
  std::vector<Ref<ParticleSystem>> smoke;  // the rear tyres', in the car's wheel order
  float fullRate = 0, fullSize = 0;        // the preset's, reached at a full slide

  void Update() override {
    CarController* c = car.get();
    if (!c) return;
    Rigidbody* body = c->rigidbody();
    size_t k = 0;
    for (auto& wr : c->wheels) {
      Wheel* w = wr.get();
      if (!w || w->isFront) continue;
      if (k >= smoke.size()) break;
      ParticleSystem* ps = smoke[k++].get();
      if (!ps) continue;
      float s = body ? TyreSlideStrength(TyreSlideSpeed(*w, *body)) : 0.0f;
      ps->emissionEnabled = s > 0;
      ps->emissionRate = fullRate * s;
      ps->startSize = fullSize * (0.6f + 0.4f * s);
      ps->startOpacity = 0.4f + 0.6f * s;
    }
  }
};

// The nitro flame burns while the run lays the nitro streak: the trail's own switch,
// which the run turns on only with enough nitro left.
class NitroFlame : public Component {
 public:
  Ref<TrailRenderer> trail;
  std::vector<Ref<ParticleSystem>> fire;  // the jet, then the glow

  float glowSize = 0;  // the glow preset's, flickered round

  void Update() override {
    TrailRenderer* t = trail.get();
    bool on = t && t->emitting && t->isActiveAndEnabled();
    // The glow flickers frame to frame, the same way every run.
    uint32_t h = static_cast<uint32_t>(world().time().frameCount) * 2654435761u;
    float flicker = 0.8f + 0.4f * static_cast<float>(h >> 24) / 255.0f;
    for (size_t i = 0; i < fire.size(); ++i)
      if (ParticleSystem* p = fire[i].get()) {
        p->emissionEnabled = on;
        if (i == 1) p->startSize = glowSize * flicker;
      }
  }
};

}  // namespace

void DressCarEffects(World& world, Object& car, const CarSpec& spec) {
  Transform* body = car.transform().Find("Body");
  if (!body) return;
  Ref<ParticleBudget> pool(&effects::SmokeBudget(world));
  if (Transform* ex = body->Find("Exhaust"))
    if (auto* ps = ex->object().GetComponent<ParticleSystem>()) ps->budget = pool;

  auto& smoke = car.AddComponent<SlideSmoke>();
  smoke.car = car.GetComponent<CarController>();
  for (float x : {-spec.track * 0.5f, spec.track * 0.5f}) {
    Object& o = world.CreateObject(x < 0 ? "TyreSmokeL" : "TyreSmokeR", &body->object());
    o.transform().localPosition = {x, 0.15f, -spec.wheelBase * 0.5f - 0.2f};
    o.transform().localRotation = Quat::AxisAngle({0, 1, 0}, 180);
    auto& ps = o.AddComponent<ParticleSystem>();
    effects::TyreSmoke(ps);
    smoke.fullRate = ps.emissionRate;
    smoke.fullSize = ps.startSize;
    ps.emissionEnabled = false;  // the slide turns it on
    ps.budget = pool;
    smoke.smoke.emplace_back(&ps);
  }

  for (const char* name : {"NitroTrailL", "NitroTrailR"})
    if (Transform* t = car.transform().Find(name)) {
      auto& trail = t->object().AddComponent<TrailRenderer>();
      effects::NitroTrail(trail);
      auto& flame = t->object().AddComponent<NitroFlame>();
      flame.trail = &trail;
      // Both shoot out of the back of the car and ride with it.
      for (auto look : {effects::NitroFlame, effects::NitroGlow}) {
        Object& o = world.CreateObject(look == effects::NitroFlame ? "NitroFlame" : "NitroGlow", &t->object());
        o.transform().localRotation = Quat::AxisAngle({0, 1, 0}, 180);
        auto& ps = o.AddComponent<ParticleSystem>();
        look(ps);
        ps.emissionEnabled = false;
        if (look == effects::NitroGlow) flame.glowSize = ps.startSize;
        flame.fire.emplace_back(&ps);
      }
    }
}

}  // namespace tolvan
