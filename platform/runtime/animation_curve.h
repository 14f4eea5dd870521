#pragma once
// A value over time authored as keys: cubic between neighbouring keys, shaped by each
// key's slopes, and held at the first and last key's values outside them.
#include <algorithm>
#include <vector>

namespace tolvan {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key, value per second
  float outTangent = 0;  // slope leaving it
};

struct AnimationCurve {
  std::vector<Keyframe> keys;  // in increasing time

  // 0 for a curve without keys.
  float Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    if (!(span > 0)) return a.value;  // keys out of order
    float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * span * b.inTangent;
  }
};

}  // namespace tolvan
