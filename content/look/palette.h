/*
 * Holds fixed, fully opaque colours as inline constants, so all source files that include them
 * share one definition and they can serve as default values, as they do in RoadStyle and MakeRim.
 */
#pragma once
// The game's colours. Vertex colours come from here so every scene shares one look.
#include "platform/runtime/math.h"

namespace tolvan {

namespace palette {
inline constexpr Color kAsphalt{0.20f, 0.21f, 0.24f, 1};
inline constexpr Color kAsphaltLight{0.30f, 0.31f, 0.34f, 1};
inline constexpr Color kLaneWhite{0.93f, 0.93f, 0.90f, 1};
// Also the amber start light on the finish arch, so a change here reaches further than road paint.
inline constexpr Color kLaneYellow{0.98f, 0.78f, 0.20f, 1};
inline constexpr Color kKerbRed{0.85f, 0.18f, 0.16f, 1};
// Shared by the second kerb colour, the finish arch's lamps and the light squares of its banner.
inline constexpr Color kKerbWhite{0.95f, 0.95f, 0.95f, 1};
inline constexpr Color kGrass{0.42f, 0.66f, 0.30f, 1};
inline constexpr Color kGrassDark{0.30f, 0.52f, 0.25f, 1};
inline constexpr Color kSand{0.89f, 0.78f, 0.56f, 1};
inline constexpr Color kConcrete{0.72f, 0.71f, 0.68f, 1};
inline constexpr Color kWall{0.86f, 0.83f, 0.76f, 1};
inline constexpr Color kRoof{0.62f, 0.30f, 0.24f, 1};
inline constexpr Color kWood{0.55f, 0.38f, 0.22f, 1};
inline constexpr Color kLeaf{0.25f, 0.55f, 0.28f, 1};
inline constexpr Color kLeafLight{0.46f, 0.72f, 0.33f, 1};
inline constexpr Color kRock{0.52f, 0.50f, 0.48f, 1};
inline constexpr Color kWater{0.22f, 0.52f, 0.74f, 1};
inline constexpr Color kSkyTop{0.24f, 0.49f, 0.86f, 1};
inline constexpr Color kSkyHorizon{0.75f, 0.86f, 0.95f, 1};
inline constexpr Color kTyre{0.09f, 0.09f, 0.10f, 1};
// MakeTyre puts this on the sidewalls and the darker kTyre on the tread, which keeps the two apart
// to the eye.
inline constexpr Color kRubberSide{0.16f, 0.16f, 0.17f, 1};
inline constexpr Color kChrome{0.80f, 0.82f, 0.86f, 1};
inline constexpr Color kGunmetal{0.30f, 0.32f, 0.36f, 1};
inline constexpr Color kGlass{0.12f, 0.18f, 0.24f, 1};
inline constexpr Color kHeadlight{1.00f, 0.96f, 0.82f, 1};
inline constexpr Color kTailLight{0.90f, 0.08f, 0.08f, 1};
inline constexpr Color kCarRed{0.86f, 0.14f, 0.14f, 1};
inline constexpr Color kCarBlue{0.14f, 0.36f, 0.86f, 1};
inline constexpr Color kCarYellow{0.98f, 0.76f, 0.10f, 1};
// GameLogo writes the same numbers in its own kOrange, so changing this one alone leaves the badge
// in the old shade.
inline constexpr Color kCarOrange{0.98f, 0.46f, 0.10f, 1};
inline constexpr Color kCarTeal{0.08f, 0.66f, 0.64f, 1};
inline constexpr Color kCarPurple{0.50f, 0.24f, 0.74f, 1};
inline constexpr Color kCarBlack{0.10f, 0.10f, 0.12f, 1};
inline constexpr Color kCarWhite{0.94f, 0.94f, 0.94f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kCone{0.98f, 0.42f, 0.08f, 1};
inline constexpr Color kNeon{0.20f, 0.95f, 0.85f, 1};
}  // namespace palette

}  // namespace tolvan
