/*
 * Writes the city's sky gradient, ambient light, fog and sunlight straight into the lighting
 * objects the caller passes; whatever is not assigned here keeps its earlier value.
 */
#include "content/look/city_look.h"

namespace tolvan::city_look {

void Sky(SceneLighting& s) {
  s.skyTop = {0.30f, 0.44f, 0.70f, 1};
  s.skyHorizon = {0.92f, 0.78f, 0.62f, 1};
  s.skyGround = {0.36f, 0.34f, 0.33f, 1};
  s.ambientSky = {0.42f, 0.44f, 0.52f, 1};
  s.ambientEquator = {0.40f, 0.36f, 0.33f, 1};
  s.ambientGround = {0.20f, 0.19f, 0.18f, 1};
  s.fog = true;
  s.fogColor = {0.86f, 0.76f, 0.66f, 1};
  s.fogStart = 70;
  s.fogEnd = 420;
}

void Sun(Light& sun) {
  sun.color = {1.0f, 0.88f, 0.72f, 1};
  sun.intensity = 1.05f;
}

}  // namespace tolvan::city_look
