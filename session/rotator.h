#pragma once
// Turns its object about the vertical by the curve's value at the time since it started,
// times speed, in degrees each frame (not each second); pitch and roll are held at 0.
#include "platform/runtime/animation_curve.h"
#include "platform/runtime/component.h"

namespace tolvan {

class Rotator : public Component {
 public:
  AnimationCurve curve;
  float speed = 0;
  float time = 0;  // seconds

  void Update() override;
};

}  // namespace tolvan
