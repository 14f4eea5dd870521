#include "platform/traffic/traffic_random.h"

namespace tolvan {

uint64_t TrafficRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t TrafficRandom::Below(uint32_t n) {
  if (n == 0) return 0;
  // Draws from the top of the range that n does not divide are thrown back, so each value
  // is equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  uint64_t x;
  do x = Next();
  while (x >= limit);
  return static_cast<uint32_t>(x % n);
}

std::optional<LaneId> ChooseTurn(const LaneGraph& graph, LaneId lane, TrafficRandom& random) {
  auto ways = graph.next(lane);
  if (ways.empty()) return std::nullopt;
  return ways[random.Below(static_cast<uint32_t>(ways.size()))];
}

}  // namespace tolvan
