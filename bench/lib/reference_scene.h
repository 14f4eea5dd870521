#pragma once
// A scene built in code for measuring and looking at the renderer: a town block of
// lit, shadow-casting objects around a road loop, a painted car, a sun, sky and fog.
// The benchmark and the render smoke tests draw it.
#include "platform/runtime/world.h"

namespace tolvan {

struct ReferenceScene {
  Object* camera = nullptr;
  Object* car = nullptr;  // the painted car in front of the camera
  Object* sun = nullptr;
  int meshObjects = 0;  // objects carrying a MeshRenderer
};

// Roughly `objects` mesh objects (buildings, trees, cones, lamps) laid out on a grid.
ReferenceScene BuildReferenceScene(World& world, int objects = 2000);

// A low-poly car body of `paint` (a shared material, so repainting shows at once) with
// four wheels; about 4.2 m long, facing +Z.
Object& BuildSampleCar(World& world, const std::string& name, const std::shared_ptr<Material>& paint, Object* parent);

}  // namespace tolvan
