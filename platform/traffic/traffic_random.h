#pragma once
// The traffic's own random stream (SplitMix64): the same seed gives the same turns on every
// machine and library, which the standard distributions do not promise.
#include <cstdint>
#include <optional>

#include "platform/traffic/lane_graph.h"

namespace tolvan {

class TrafficRandom {
 public:
  explicit TrafficRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [0, n); 0 when n is 0.
  uint32_t Below(uint32_t n);

 private:
  uint64_t state_;
};

// The lane a car takes at the end of `lane`, each way out equally likely; absent at a dead end.
std::optional<LaneId> ChooseTurn(const LaneGraph& graph, LaneId lane, TrafficRandom& random);

}  // namespace tolvan
