#pragma once
// The city's street plan, shared by its physics, its looks, its lanes and its walkways:
// roads along z at kStreetX, roads along x at kStreetZ, blocks between them.
#include <array>
#include <vector>

#include "platform/runtime/math.h"

namespace tolvan::city {

inline constexpr std::array<float, 3> kStreetX = {-100, 0, 100};  // roads along z; the middle one is the boulevard
inline constexpr std::array<float, 7> kStreetZ = {-300, -200, -100, 0, 100, 200, 300};  // roads along x
inline constexpr float kBoulevardHalf = 7.0f;                                           // two lanes each way
inline constexpr float kStreetHalf = 5.0f;                                              // one lane each way
inline constexpr float kPavementWidth = 4.0f;
inline constexpr float kKerbHeight = 0.15f;  // a car mounts it with a jolt
inline constexpr float kCrossingWidth = 3.0f;
inline constexpr float kEdgeDepth = 14.0f;  // the ring of buildings closing the district

// Half the width of the road along z at column i.
inline float HalfWidthX(size_t i) { return i == 1 ? kBoulevardHalf : kStreetHalf; }

// Lane centres measured from a road's centre line to the right of travel, innermost first.
std::vector<float> LaneOffsets(bool boulevard);

struct Rect2 {
  float x0, x1, z0, z1;
  float cx() const { return (x0 + x1) * 0.5f; }
  float cz() const { return (z0 + z1) * 0.5f; }
  float w() const { return x1 - x0; }
  float d() const { return z1 - z0; }
};

struct Block {
  Rect2 area;  // kerb to kerb
  bool square = false;
  int column = 0, row = 0;  // between kStreetX[column] and the next, kStreetZ[row] and the next
};

// The twelve blocks; the squares are open, at road level, with no pavement.
std::vector<Block> Blocks();
// The outer edge of the district's drivable ground (kerb of the outer pavements).
Rect2 OuterKerb();
// The strips of raised pavement: round every built block and along the outer edge.
std::vector<Rect2> Pavements();
// Height of the walking or driving surface at a point: pavement top or road level.
float SurfaceHeight(float x, float z);

}  // namespace tolvan::city
