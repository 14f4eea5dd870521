#pragma once
// How a network of our own behaves, for tests and demos: the settings' "adNetworkA" /
// "adNetworkB" objects, {"fill": 0..1, "loadDelay": seconds, "failLoad": bool, "failShow": bool}.
// A value missing, of the wrong type or out of range keeps its default.
#include <cstdint>
#include <string>

namespace tolvan {

struct NetworkKnobs {
  double fill = 1.0;       // chance that a load is filled
  double loadDelay = 1.0;  // seconds of unscaled time from a load (or the start) to its report
  bool failLoad = false;   // every load fails as a network error would
  bool failShow = false;   // every show fails: nothing comes on screen
  uint64_t seed = 1;       // the fills repeat from run to run
};

// From the settings' text of one network's object; empty or not an object gives the defaults.
NetworkKnobs ParseNetworkKnobs(const std::string& json);

// The fill draw: a seeded stream, the same on every machine.
class FillDraw {
 public:
  explicit FillDraw(uint64_t seed) : state_(seed) {}
  bool Filled(double fill);

 private:
  uint64_t state_;
};

}  // namespace tolvan
