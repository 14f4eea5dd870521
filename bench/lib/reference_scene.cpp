/*
 * Fills a world with a repeatable town, its shapes modelled in code. The ground and the road ring
 * come first, then a walk over a square grid sets props drawn from a few shared meshes, and the
 * car and the camera come last. The count of mesh objects is added up by hand along the way, so a
 * new mesh object has to be added there too. A fixed random seed gives the same layout for the
 * same object count. The pointers handed back refer to objects created in the world, so they must
 * not be used after it is gone.
 */
#include "bench/lib/reference_scene.h"

#include <cmath>

#include "content/look/shapes.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/render_components.h"

namespace tolvan {

namespace {

MeshRef BuildingMesh(int variant) {
  static const Color walls[] = {palette::kWall,
                                {0.78f, 0.86f, 0.90f, 1},
                                {0.95f, 0.80f, 0.62f, 1},
                                {0.70f, 0.78f, 0.66f, 1},
                                {0.90f, 0.70f, 0.66f, 1}};
  MeshBuilder b("building");
  // Heights repeat every three variants and wall colours every five: variants 0 to 4 are 4, 6.5,
  // 9, 4 and 6.5 m high.
  float h = 4.0f + static_cast<float>(variant % 3) * 2.5f;
  b.SetColor(walls[variant % 5]);
  b.AddBox({0, h / 2, 0}, {2.6f, h, 2.6f});
  b.SetColor(palette::kGlass);
  // Window bands on the four sides: single faces just off the walls.
  const float o = 1.32f, a = 1.0f, hh = 0.35f;
  // The limit keeps glass clear of the roof line: a 4 m house gets one band at 1.5, a 6.5 m one
  // three, up to 5.5. The walls stand at 1.3 and the panes at 1.32, a gap that keeps the two from
  // flickering through each other.
  for (float y = 1.5f; y < h - 0.8f; y += 2.0f) {
    b.AddQuad({-a, y - hh, -o}, {-a, y + hh, -o}, {a, y + hh, -o}, {a, y - hh, -o});
    b.AddQuad({a, y - hh, o}, {a, y + hh, o}, {-a, y + hh, o}, {-a, y - hh, o});
    b.AddQuad({-o, y - hh, a}, {-o, y + hh, a}, {-o, y + hh, -a}, {-o, y - hh, -a});
    b.AddQuad({o, y - hh, -a}, {o, y + hh, -a}, {o, y + hh, a}, {o, y - hh, a});
  }
  // Odd variants get a pitched roof, narrowed to a ridge along Z, and even ones a flat slab.
  // Either is centred half its own height above h, so it rests on the walls.
  b.SetColor(variant % 2 ? palette::kRoof : palette::kConcrete);
  if (variant % 2)
    b.AddTaperedBox({0, h + 0.7f, 0}, {2.9f, 1.4f, 2.9f}, {0.05f, 1.0f});
  else
    b.AddBox({0, h + 0.15f, 0}, {2.8f, 0.3f, 2.8f});
  return b.Build();
}

MeshRef TreeMesh(bool pine) {
  MeshBuilder b(pine ? "pine" : "tree");
  b.SetColor(palette::kWood);
  // The trunk runs from the ground to 1.6 m, and the round crown begins at 1.15 m, so no gap shows
  // between them.
  b.AddCylinder({0, 0.8f, 0}, 0.18f, 1.6f, 6);
  if (pine) {
    b.SetColor(palette::kLeaf);
    b.AddCone({0, 1.2f, 0}, 1.3f, 2.2f, 7);
    b.SetColor(palette::kLeafLight);
    b.AddCone({0, 2.4f, 0}, 0.95f, 1.9f, 7);
  } else {
    b.SetColor(palette::kLeafLight);
    b.AddSphere({0, 2.4f, 0}, 1.25f, 1);
  }
  return b.Build();
}

MeshRef ConeMesh() {
  MeshBuilder b("cone");
  b.SetColor(palette::kCone);
  b.AddCone({0, 0.05f, 0}, 0.28f, 0.75f, 8);
  b.SetColor(palette::kKerbWhite);
  b.AddCylinder({0, 0.4f, 0}, 0.15f, 0.1f, 8);
  b.SetColor(palette::kCarBlack);
  b.AddBox({0, 0.025f, 0}, {0.6f, 0.05f, 0.6f});
  return b.Build();
}

MeshRef LampMesh() {
  MeshBuilder b("lamp");
  b.SetColor(palette::kGunmetal);
  b.AddCylinder({0, 2.2f, 0}, 0.07f, 4.4f, 6);
  // The arm reaches out along +X only, so the yaw given to the placed lamp decides which way it
  // points.
  b.AddBox({0.35f, 4.4f, 0}, {0.9f, 0.12f, 0.2f});
  b.SetColor(palette::kHeadlight);
  b.AddBox({0.65f, 4.32f, 0}, {0.3f, 0.05f, 0.16f});
  return b.Build();
}

// Position and yaw (in degrees) are relative to the parent, or to the world when it is null. Each
// call makes exactly one mesh object, which the scene's count relies on.
Object& Prop(World& w, const char* name, const MeshRef& mesh, const std::shared_ptr<Material>& mat, Vec3 pos, float yaw,
             Object* parent) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.transform().localRotation = Quat::Euler(0, yaw, 0);
  o.AddComponent<MeshRenderer>(mesh, mat);
  return o;
}

}  // namespace

Object& BuildSampleCar(World& world, const std::string& name, const std::shared_ptr<Material>& paint, Object* parent) {
  static MeshRef body, tyre, rim;
  // The three meshes are built on the first call and shared by every later car, so `body` alone
  // tells whether all are there. They are static and outlive any one world.
  if (!body) {
    MeshBuilder b("car_body");
    // Side profile (length along x here, height y), turned so it runs along +Z.
    b.SetFrame({0, 0, 0}, Quat::Euler(0, -90, 0));
    b.SetColor(palette::kWhite);
    b.AddExtrusion({{-2.1f, 0.32f},
                    {2.05f, 0.32f},
                    {2.15f, 0.55f},
                    {2.05f, 0.8f},
                    {0.95f, 0.92f},
                    {-1.85f, 0.98f},
                    {-2.15f, 0.85f},
                    {-2.2f, 0.45f}},
                   -0.86f, 0.86f);
    b.ResetFrame();
    b.AddTaperedBox({0, 1.2f, -0.3f}, {1.56f, 0.44f, 2.1f}, {0.86f, 0.72f}, {0, -0.08f});
    // Faces up to here are in the first material slot and take the paint; glass, bumpers and
    // lights go to slot 1, the trim, so repainting leaves them alone.
    b.SetMaterialSlot(1);
    b.SetColor(palette::kGlass);
    // The glass is 4 cm wider than the painted cabin but 8 cm lower, so it shows through at the
    // sides and leaves a painted strip under the roof.
    b.AddTaperedBox({0, 1.2f, -0.3f}, {1.6f, 0.36f, 2.0f}, {0.86f, 0.72f}, {0, -0.08f});
    b.SetColor(palette::kCarBlack);
    b.AddBox({0, 0.42f, 2.12f}, {1.7f, 0.18f, 0.12f});
    b.AddBox({0, 0.42f, -2.2f}, {1.7f, 0.18f, 0.12f});
    b.SetColor(palette::kHeadlight);
    b.AddBox({-0.6f, 0.68f, 2.1f}, {0.36f, 0.1f, 0.06f});
    b.AddBox({0.6f, 0.68f, 2.1f}, {0.36f, 0.1f, 0.06f});
    b.SetColor(palette::kTailLight);
    b.AddBox({-0.62f, 0.75f, -2.18f}, {0.4f, 0.1f, 0.06f});
    b.AddBox({0.62f, 0.75f, -2.18f}, {0.4f, 0.1f, 0.06f});
    body = b.Build();
    tyre = MakeTyre(0.36f, 0.26f);
    rim = MakeRim(0.36f * kRimFraction, 0.24f, 5);
  }
  auto trim = world.assets().GetMaterial("CarTrim");
  trim->SetFloat("_Glossiness", 0.8f);
  auto rubber = world.assets().GetMaterial("Rubber");
  rubber->SetFloat("_Glossiness", 0.1f);
  auto metal = world.assets().GetMaterial("RimMetal");
  metal->SetFloat("_Metallic", 0.9f);
  metal->SetFloat("_Glossiness", 0.75f);
  Object& car = world.CreateObject(name, parent);
  auto& mr = car.AddComponent<MeshRenderer>(body, paint);
  // The order has to match the mesh's slots: 0 is paint, 1 is trim.
  mr.materials = {paint, trim};
  // The axle height equals the tyre radius, 0.36, so the wheels touch the ground at the car's own
  // y = 0.
  const Vec3 wheels[] = {{-0.82f, 0.36f, 1.32f}, {0.82f, 0.36f, 1.32f}, {-0.82f, 0.36f, -1.3f}, {0.82f, 0.36f, -1.3f}};
  for (const Vec3& p : wheels) {
    // Rims face +X: the left-hand wheels turn round to show theirs.
    Object& w = Prop(world, "Wheel", tyre, rubber, p, p.x < 0 ? 180.0f : 0.0f, &car);
    Prop(world, "Rim", rim, metal, {}, 0, &w);
  }
  return car;
}

ReferenceScene BuildReferenceScene(World& world, int objects) {
  ReferenceScene out;
  Object& env = world.CreateObject("Environment");
  auto& sl = env.AddComponent<SceneLighting>();
  sl.fogStart = 90;
  sl.fogEnd = 420;

  Object& sun = world.CreateObject("Sun");
  sun.transform().localRotation = Quat::Euler(48, -35, 0);
  auto& l = sun.AddComponent<Light>();
  l.intensity = 1.05f;
  out.sun = &sun;

  auto white = world.assets().GetMaterial("Props");
  white->SetFloat("_Glossiness", 0.2f);
  auto ground = world.assets().GetMaterial("Ground");
  ground->SetFloat("_Glossiness", 0.05f);
  auto roadMat = world.assets().GetMaterial("Road");
  roadMat->SetFloat("_Glossiness", 0.25f);

  MeshBuilder gb("ground");
  gb.SetColor(palette::kGrass);
  // The top face lies at y = 0. The far edge is 450 m out, over 560 m from the camera, well past
  // the end of the fog at 420, so it is not seen as an edge.
  gb.AddBox({0, -0.5f, 0}, {900, 1, 900});
  Object& g = Prop(world, "Ground", gb.Build(), ground, {}, 0, nullptr);
  g.GetComponent<MeshRenderer>()->castShadows = false;

  std::vector<Vec3> loop;
  for (int i = 0; i < 16; ++i) {
    // Sixteen points, 22.5 degrees apart, on an ellipse of 70 by 48 m. The first is not repeated
    // at the end.
    float a = 2 * kPi * static_cast<float>(i) / 16;
    loop.push_back({std::cos(a) * 70, 0, std::sin(a) * 48});
  }
  RoadStyle style;
  style.width = 11;
  Object& road = Prop(world, "Road", MakeRoad(loop, style, true), roadMat, {}, 0, nullptr);
  road.GetComponent<MeshRenderer>()->castShadows = false;
  out.meshObjects = 2;

  MeshRef buildings[5];
  for (int i = 0; i < 5; ++i) buildings[i] = BuildingMesh(i);
  MeshRef pine = TreeMesh(true), tree = TreeMesh(false), cone = ConeMesh(), lamp = LampMesh();

  // A square grid around the loop, skipping the road band and the car's spot.
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(objects) * 1.35f)));
  float spacing = 4.2f, half = spacing * static_cast<float>(side) / 2;
  uint32_t seed = 7;
  auto rnd = [&] {
    // The seed wraps at 32 bits by design. Its top 24 bits fit a float exactly, so the result
    // stays below 1; the first draw is about 0.239.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  Object& props = world.CreateObject("Props");
  int placed = 0;
  for (int iz = 0; iz < side && placed < objects; ++iz)
    for (int ix = 0; ix < side && placed < objects; ++ix) {
      float x = -half + spacing * (static_cast<float>(ix) + 0.5f),
            z = -half + spacing * (static_cast<float>(iz) + 0.5f);
      // Distance from the centre in units of the road's ellipse: 1 is on the centre line. At x = 0
      // the skipped band runs from about 39.8 to 56.2 m, which leaves room beside the 11 m road
      // even after the half-metre jitter.
      float e = std::sqrt((x / 70) * (x / 70) + (z / 48) * (z / 48));
      if (std::fabs(e - 1) < 0.17f) continue;  // the road
      if (std::fabs(x) < 8 && z > -70 && z < -40) continue;
      // Draws happen in a fixed order, so adding, dropping or swapping one changes every later
      // prop.
      float r = rnd(), yaw = rnd() * 360;
      Vec3 p{x + (rnd() - 0.5f), 0, z + (rnd() - 0.5f)};
      if (e < 0.83f) {
        // Inside the loop: a park.
        Prop(world, "Tree", r < 0.5f ? pine : tree, white, p, yaw, &props);
      } else if (r < 0.55f) {
        // Quarter turns keep houses square to the grid. Jitter can bring two centres within 3.2 m,
        // enough for roofs 2.9 m wide but not for turned ones.
        Prop(world, "Building", buildings[static_cast<int>(rnd() * 5) % 5], white, p, std::floor(yaw / 90) * 90,
             &props);
      } else if (r < 0.8f) {
        Prop(world, "Tree", r < 0.68f ? pine : tree, white, p, yaw, &props);
      } else if (r < 0.92f) {
        Prop(world, "Lamp", lamp, white, p, yaw, &props);
      } else {
        Prop(world, "Cone", cone, white, p, yaw, &props);
      }
      ++placed;
    }
  // Counts what was placed, which is less than asked for if the grid runs out first.
  out.meshObjects += placed;

  auto paint = world.assets().GetMaterial("CarPaint");
  paint->color = palette::kCarRed;
  paint->SetFloat("_Metallic", 0.6f);
  paint->SetFloat("_Glossiness", 0.85f);
  Object& car = BuildSampleCar(world, "Car", paint, nullptr);
  car.transform().localPosition = {0, 0, -52};
  car.transform().localRotation = Quat::Euler(0, 35, 0);
  out.car = &car;
  // One body, four tyres and four rims.
  out.meshObjects += 9;

  Object& cam = world.CreateObject("Main Camera");
  cam.transform().localPosition = {0, 38, -118};
  cam.transform().localRotation = Quat::Euler(24, 0, 0);
  auto& c = cam.AddComponent<Camera>();
  c.isMain = true;
  c.farClipPlane = 1200;
  out.camera = &cam;
  return out;
}

}  // namespace tolvan
