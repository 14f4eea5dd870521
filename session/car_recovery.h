#pragma once
// Puts the player's car back on the road when it leaves the map (falls below it or
// crosses its edge) or lies on its roof for a moment: at the nearest point of the
// road's centre line, facing along it, at a standstill.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class CarRecovery : public Component {
 public:
  std::vector<Vec3> roadLine;                     // empty: the scene's racing line
  float lowestY = -15;                            // metres: below this the car has left the map
  Vec2 mapMin{-1e9f, -1e9f}, mapMax{1e9f, 1e9f};  // x, z bounds of the map
  float roofSeconds = 1.5f;                       // on its roof this long (game time) at a crawl

  int recoveries() const { return recoveries_; }

  void Update() override;
  // Puts the car at the road point nearest to `near`.
  void PutBack(Object& car, Vec3 near);

 private:
  const std::vector<Vec3>& Line();
  float upsideDown_ = 0;
  int recoveries_ = 0;
};

}  // namespace tolvan
