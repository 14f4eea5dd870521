#pragma once
// The car bodies, drawn in code: a skin lofted through cross-sections from tail to nose,
// with wheel arches cut round the wheels, a glass cabin under a painted roof, lights,
// mirrors, bumpers and each style's own pieces.
#include <string>

#include "platform/geometry/mesh_builder.h"

namespace tolvan {

// The body's silhouette; each car of the list has its own.
enum class BodyStyle { Hatch, Coupe, Muscle, Wedge, Wagon };

// Where the body goes round the car: metres, in the car's frame (x right, y up from the
// road at rest, z forward).
struct BodyFit {
  float length = 4.1f;
  float width = 1.8f;
  float wheelBase = 2.6f;
  float wheelRadius = 0.34f;
  float wheelHeight = 0.36f;  // the wheel centres above the road at rest
};

// Slot 0 is the paint (white faces take the paint material's colour; a wreck's are dark
// metal), slot 1 the trim: glass, lights, grille and bumpers.
MeshRef MakeCarBody(const std::string& name, BodyStyle style, const BodyFit& fit, bool wrecked = false);

}  // namespace tolvan
