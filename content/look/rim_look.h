#pragma once
// The garage's rims, drawn in code: each its own spoke pattern and metal.
#include <vector>

#include "platform/geometry/mesh_builder.h"

namespace tolvan {

struct RimDesign {
  const char* name;
  int spokes;
  float hubWidth, tipWidth;  // a spoke's width at the hub and at the lip, in metres
  float twist;               // degrees the tip turns ahead of the root: swept spokes
  float pairGap;             // > 0: spokes in pairs this far apart (metres)
  bool crossed;              // every other spoke turned the other way: a laced mesh
  float dish;                // how deep the hub sits behind the lip, share of the rim's width
  float lip;                 // the polished lip's width, share of the radius
  Color face, lipColor;
  float metallic, gloss;
};

// The six rims in garage order.
const std::vector<RimDesign>& RimDesigns();

// A rim for a tyre of `radius` and `width` (it fits the tyre's bead), its face towards +X.
MeshRef MakeRimMesh(const RimDesign& design, float radius, float width, int segments = 18);

}  // namespace tolvan
