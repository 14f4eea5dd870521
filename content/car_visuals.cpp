// How the cars look: a low-poly body extruded from a side profile, tyres, shadow and
// the effects the game switches (exhaust, explosion; smoke and nitro in car_effects).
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
// The lower body seen from the left, (z, y) in metres, counter-clockwise, and where
// the cabin sits on it: each style its own silhouette.
struct BodyShape {
  std::vector<Vec2> profile;
  float cabinLength;  // share of the body's length
  float cabinShift;   // metres rearwards from the middle
  float cabinHeight;
  float deckHeight;  // where the cabin stands
};

BodyShape ShapeOf(BodyStyle style, float length, float base) {
  float f = length * 0.5f, r = -length * 0.5f;
  switch (style) {
    case BodyStyle::Hatch:  // short nose, tall squared-off tail
      return {{{r, base},
               {f, base},
               {f, base + 0.4f},
               {f - 0.5f, base + 0.56f},
               {r + 0.05f, base + 0.62f},
               {r, base + 0.55f}},
              0.56f,
              0.35f,
              0.5f,
              0.56f};
    case BodyStyle::Muscle:  // long flat hood, short deck, high shoulders
      return {{{r, base},
               {f, base},
               {f, base + 0.48f},
               {f - 0.15f, base + 0.62f},
               {r + 0.1f, base + 0.64f},
               {r, base + 0.58f}},
              0.36f,
              0.45f,
              0.4f,
              0.62f};
    case BodyStyle::Wedge:  // knife nose rising to a high tail
      return {{{r, base}, {f, base}, {f, base + 0.16f}, {r + 0.4f, base + 0.58f}, {r, base + 0.56f}},
              0.4f,
              0.1f,
              0.34f,
              0.42f};
    case BodyStyle::Wagon:  // a long roof to the very back
      return {{{r, base}, {f, base}, {f, base + 0.42f}, {f - 0.4f, base + 0.56f}, {r, base + 0.6f}},
              0.66f,
              0.55f,
              0.56f,
              0.56f};
    case BodyStyle::Coupe:
    default:
      return {{{r, base},
               {f, base},
               {f, base + 0.36f},
               {f - 0.35f, base + 0.52f},
               {r + 0.15f, base + 0.6f},
               {r, base + 0.5f}},
              0.46f,
              0.2f,
              0.44f,
              0.56f};
  }
}

MeshRef BodyMesh(const CarSpec& s, float base, bool wrecked) {
  float length = s.wheelBase + 1.5f, width = s.track + 0.2f;
  BodyShape shape = ShapeOf(s.style, length, base);
  MeshBuilder b(s.name + (wrecked ? "_wreck" : "_body"));
  Color paint = wrecked ? palette::kGunmetal : palette::kWhite;  // white takes the paint material
  // Side profiles lie in x-y; turned so that x runs along the car and the extrusion across it.
  b.SetFrame({}, Quat::AxisAngle({0, 1, 0}, -90));
  b.SetColor(paint);
  b.AddExtrusion(shape.profile, -width * 0.5f, width * 0.5f);
  b.ResetFrame();
  // Cabin: dark glass all round under a painted roof.
  float cabinY = base + shape.deckHeight, cabinLen = length * shape.cabinLength, h = shape.cabinHeight;
  b.SetMaterialSlot(1);
  b.SetColor(palette::kGlass);
  b.AddTaperedBox({0, cabinY + h * 0.5f, -shape.cabinShift}, {width * 0.84f, h, cabinLen}, {0.86f, 0.62f}, {0, -0.08f});
  b.SetMaterialSlot(0);
  b.SetColor(paint);
  b.AddBox({0, cabinY + h + 0.02f, -shape.cabinShift - 0.06f}, {width * 0.73f, 0.05f, cabinLen * 0.6f});
  switch (s.style) {
    case BodyStyle::Muscle:  // hood scoop and a lip spoiler
      b.AddBox({0, base + 0.68f, length * 0.22f}, {0.5f, 0.1f, 0.6f});
      b.AddBox({0, base + 0.7f, -length * 0.5f + 0.12f}, {width * 0.86f, 0.05f, 0.22f});
      break;
    case BodyStyle::Wedge:  // a tall rear wing on two posts
      b.SetColor(palette::kGunmetal);
      for (float x : {-width * 0.3f, width * 0.3f})
        b.AddBox({x, base + 0.78f, -length * 0.5f + 0.2f}, {0.06f, 0.34f, 0.1f});
      b.SetColor(paint);
      b.AddBox({0, base + 0.96f, -length * 0.5f + 0.18f}, {width * 0.96f, 0.05f, 0.34f});
      break;
    case BodyStyle::Wagon:  // roof rails
      b.SetColor(palette::kGunmetal);
      for (float x : {-width * 0.33f, width * 0.33f})
        b.AddBox({x, cabinY + h + 0.08f, -shape.cabinShift}, {0.05f, 0.05f, cabinLen * 0.8f});
      break;
    default:
      break;
  }
  b.SetMaterialSlot(1);
  b.SetColor(palette::kHeadlight);
  for (float x : {-width * 0.33f, width * 0.33f}) b.AddBox({x, base + 0.28f, length * 0.5f}, {0.34f, 0.12f, 0.04f});
  b.SetColor(palette::kTailLight);
  for (float x : {-width * 0.36f, width * 0.36f}) b.AddBox({x, base + 0.42f, -length * 0.5f}, {0.3f, 0.1f, 0.04f});
  b.SetColor(palette::kGunmetal);
  b.AddBox({0, base + 0.1f, length * 0.5f + 0.03f}, {width * 0.9f, 0.16f, 0.08f});  // bumpers
  b.AddBox({0, base + 0.1f, -length * 0.5f - 0.03f}, {width * 0.9f, 0.16f, 0.08f});
  return b.Build();
}
}  // namespace

void DressCar(World& world, Object& car, const CarSpec& spec) {
  Transform* body = car.transform().Find("Body");
  if (!body) return;
  float base = spec.wheelRadius + 0.05f;
  auto paint = world.assets().GetMaterial(spec.name + "_Body");
  paint->color = spec.paint;
  paint->SetFloat("_Metallic", 0.4f);
  paint->SetFloat("_Glossiness", 0.7f);
  auto trim = world.assets().GetMaterial("CarTrim");

  if (Transform* n = body->Find("NormalBody")) {
    auto& mr = n->object().AddComponent<MeshRenderer>(BodyMesh(spec, base, false), paint);
    mr.materials = {paint, trim};
  }
  if (Transform* d = body->Find("DamagedBody")) {
    // Each car's own wreck material, so that its paint follows the car's and no other.
    auto wreck = world.assets().GetMaterial(spec.name + "_Wreck");
    wreck->color = spec.paint;
    auto& mr = d->object().AddComponent<MeshRenderer>(BodyMesh(spec, base - 0.1f, true), wreck);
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
