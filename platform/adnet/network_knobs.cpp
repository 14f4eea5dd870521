/*
 * Reads one network's test knobs from JSON text and makes the seeded draws that decide whether a
 * load is filled.
 */
#include "platform/adnet/network_knobs.h"

#include <cmath>

#include "platform/runtime/json.h"

namespace tolvan {

NetworkKnobs ParseNetworkKnobs(const std::string& text) {
  NetworkKnobs k;
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return k;
  // Writes out only when the value passes, and both bounds are allowed: a fill of 1 is taken,
  // while 1.5 leaves the default.
  auto number = [&j](const char* key, double lo, double hi, double& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    double v = it->get<double>();
    if (std::isfinite(v) && v >= lo && v <= hi) out = v;
  };
  auto flag = [&j](const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
  };
  number("fill", 0, 1, k.fill);
  number("loadDelay", 0, 3600, k.loadDelay);
  flag("failLoad", k.failLoad);
  flag("failShow", k.failShow);
  return k;
}

bool FillDraw::Filled(double fill) {
  // SplitMix64.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits scaled by 2^-53 lie in [0, 1), so a fill of 1 always passes and 0 never does.
  return static_cast<double>(z >> 11) * 0x1.0p-53 < fill;
}

}  // namespace tolvan
