#pragma once
// The drift levels' arches over the road: checkpoint gates and the finish.
#include <string>

#include "platform/geometry/mesh_builder.h"

namespace tolvan {

// A gate of `span` between its posts and `height` at the crown, in colour `c`: two posts
// on plinths under a low arch, lamps along its inside and a sign board at the crown.
// Its dark frame and bright lamps are vertex colours under the one material.
MeshRef Arch(const std::string& name, float span, float height, Color c);

// The finish: the same arch in white and dark metal with a chequered banner under the
// crown and start lights on the posts.
MeshRef FinishArch(float span, float height);

}  // namespace tolvan
