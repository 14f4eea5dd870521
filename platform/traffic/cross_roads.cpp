#include "platform/traffic/cross_roads.h"

namespace tolvan {

CrossRoads BuildCrossRoads(float armLength, float speedLimit) {
  CrossRoads c;
  const Vec3 arms[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  const float inner = CrossRoads::kInner, side = CrossRoads::kLaneOffset, far = armLength;
  for (int k = 0; k < 4; ++k) {
    Vec3 a = arms[k];
    Vec3 right{a.z, 0, -a.x};  // the right-hand side when driving out along the arm
    c.out[k] = *c.graph.AddLane({{a * inner + right * side, a * far + right * side}, speedLimit});
    c.in[k] = *c.graph.AddLane({{a * far - right * side, a * inner - right * side}, speedLimit});
    // Wide enough to turn round at a walking pace: 6 m either side of the road's middle.
    c.loop[k] = *c.graph.AddLane({{a * far + right * side, a * (far + 6) + right * 6, a * (far + 12),
                                   a * (far + 6) - right * 6, a * far - right * side},
                                  6.0f});
    c.graph.Connect(c.out[k], c.loop[k]);
    c.graph.Connect(c.loop[k], c.in[k]);
  }
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      if (j != k) c.graph.Connect(c.in[k], c.out[j], CrossRoads::kJunction);
  return c;
}

}  // namespace tolvan
