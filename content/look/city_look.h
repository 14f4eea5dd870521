#pragma once
// The city's own look: a late-afternoon sky with a warm haze that closes in sooner than
// the open track's, so the far end of the boulevard fades among the buildings; and its
// facade and street colours.
#include "platform/runtime/math.h"
#include "platform/runtime/render_components.h"

namespace tolvan::city_look {

void Sky(SceneLighting& sky);
void Sun(Light& sun);  // lower and warmer than the track's midday sun

inline constexpr Color kFacades[] = {
    {0.80f, 0.76f, 0.68f, 1}, {0.62f, 0.36f, 0.30f, 1}, {0.55f, 0.58f, 0.62f, 1},
    {0.86f, 0.80f, 0.62f, 1}, {0.44f, 0.50f, 0.47f, 1}, {0.70f, 0.68f, 0.72f, 1},
};
inline constexpr Color kWindowDark{0.14f, 0.19f, 0.25f, 1};
inline constexpr Color kWindowLit{0.98f, 0.84f, 0.52f, 1};
inline constexpr Color kRoofTar{0.26f, 0.26f, 0.28f, 1};
inline constexpr Color kPavingSlab{0.66f, 0.64f, 0.60f, 1};
inline constexpr Color kKerbStone{0.52f, 0.52f, 0.53f, 1};
inline constexpr Color kSquarePaving{0.60f, 0.52f, 0.46f, 1};
inline constexpr Color kStreetAsphalt{0.17f, 0.18f, 0.20f, 1};
inline constexpr Color kLampPost{0.22f, 0.24f, 0.26f, 1};
inline constexpr Color kBinGreen{0.16f, 0.36f, 0.24f, 1};

}  // namespace tolvan::city_look
