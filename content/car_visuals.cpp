// How the cars look: the body for its style, tyres, shadow and the effects the game
// switches (exhaust, explosion; smoke and nitro in car_effects).
#include <cmath>

#include "content/car_effects.h"
#include "content/cars.h"
#include "content/look/effects.h"
#include "content/look/shapes.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

namespace {
// The body fitted round this car's wheels; a wreck sits lower on broken springs.
MeshRef BodyMesh(const CarSpec& s, float wheelHeight, bool wrecked) {
  BodyFit fit;
  fit.length = s.wheelBase + 1.5f;
  fit.width = s.track + 0.2f;
  fit.wheelBase = s.wheelBase;
  fit.wheelRadius = s.wheelRadius;
  fit.wheelHeight = wheelHeight;
  return MakeCarBody(s.name + (wrecked ? "_wreck" : "_body"), s.style, fit, wrecked);
}
}  // namespace

void DressCar(World& world, Object& car, const CarSpec& spec) {
  Transform* body = car.transform().Find("Body");
  if (!body) return;
  // At rest the springs hold the wheel centres about a tyre's radius above the road.
  const float wheelHeight = spec.wheelRadius;
  auto paint = world.assets().GetMaterial(spec.name + "_Body");
  paint->color = spec.paint;
  paint->SetFloat("_Metallic", 0.4f);
  paint->SetFloat("_Glossiness", 0.7f);
  auto trim = world.assets().GetMaterial("CarTrim");

  if (Transform* n = body->Find("NormalBody")) {
    auto& mr = n->object().AddComponent<MeshRenderer>(BodyMesh(spec, wheelHeight, false), paint);
    mr.materials = {paint, trim};
  }
  if (Transform* d = body->Find("DamagedBody")) {
    // Each car's own wreck material, so that its paint follows the car's and no other.
    auto wreck = world.assets().GetMaterial(spec.name + "_Wreck");
    wreck->color = spec.paint;
    auto& mr = d->object().AddComponent<MeshRenderer>(BodyMesh(spec, wheelHeight, true), wreck);
    mr.materials = {wreck, trim};
  }
  if (Transform* sh = body->Find("Shadow")) {
    // A soft oval fading from the middle out: a contact shadow under the sun's, so the
    // car sits on the road rather than floating over it.
    MeshBuilder b("car_shadow");
    float l = spec.wheelBase + 1.7f, w = spec.track + 0.4f;
    b.SetColor({0, 0, 0, 0.55f});
    uint32_t centre = b.AddVertex({0, 0, 0}, {0, 1, 0});
    b.SetColor({0, 0, 0, 0});
    constexpr int kRim = 20;
    for (int i = 0; i < kRim; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / kRim;
      b.AddVertex({std::sin(a) * w * 0.5f, 0, std::cos(a) * l * 0.5f}, {0, 1, 0});
    }
    for (uint32_t i = 0; i < kRim; ++i) b.AddIndices(centre, centre + 1 + (i + 1) % kRim, centre + 1 + i);
    auto shadow = world.assets().GetMaterial("Shadow");
    shadow->color = {1, 1, 1, 0.5f};
    auto& mr = sh->object().AddComponent<MeshRenderer>(b.Build(), shadow);
    mr.castShadows = false;
  }
  // From the sun a wheel is a plain drum: a ten-sided one casts its shadow, so the
  // tyre's and rim's six hundred faces are not drawn into the map each frame.
  constexpr float kTyreWidth = 0.24f;
  MeshRef tyre = MakeTyre(spec.wheelRadius, kTyreWidth);
  MeshBuilder drum("wheel_shadow");
  drum.AddCylinder({0, 0, 0}, spec.wheelRadius, kTyreWidth, 10, Axis::X);
  MeshRef drumMesh = drum.Build();
  auto tyreMat = world.assets().GetMaterial("Tyre");
  if (Transform* wheels = body->Find("Wheels"))
    for (size_t i = 0; i < wheels->childCount(); ++i) {
      Object& wheel = wheels->GetChild(i).object();
      wheel.AddComponent<MeshRenderer>(tyre, tyreMat).castShadows = false;
      Object& caster = world.CreateObject("WheelShadow", &wheel);
      caster.AddComponent<MeshRenderer>(drumMesh, tyreMat).shadowsOnly = true;
    }

  if (Transform* ex = body->Find("Exhaust")) {
    auto& ps = ex->object().AddComponent<ParticleSystem>();
    ps.emissionRate = 12;
    ps.startSpeed = 0.8f;
    ps.startSize = 0.15f;
    ps.endSize = 0.6f;
    ps.startLifetime = 0.8f;
    ps.startColor = {0.6f, 0.6f, 0.62f, 0.35f};
    ex->object().transform().localRotation = Quat::AxisAngle({0, 1, 0}, 180);
  }
  if (Transform* e = body->Find("Explode")) {
    effects::Explosion(e->object().AddComponent<ParticleSystem>());
    e->object().transform().localRotation = Quat::AxisAngle({1, 0, 0}, -90);
  }
  if (Transform* o = body->Find("otherparticle")) {
    effects::WreckSmoke(o->object().AddComponent<ParticleSystem>());
    o->object().transform().localRotation = Quat::AxisAngle({1, 0, 0}, -90);
  }
  DressCarEffects(world, car, spec);
}

}  // namespace tolvan
