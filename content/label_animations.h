#pragma once
// The little animations of the drift labels, driven by their animator parameters:
// "Scale" swells a label, "DeScale" brings it back; "Drop" lets it fall and fade,
// "DropReturn" puts it back in place.
#include "platform/runtime/world.h"

namespace tolvan {

class LabelAnimation : public Component {
 public:
  float swell = 1.35f;      // size while "Scale" is set
  float dropDistance = 60;  // reference pixels the label falls on "Drop"
  float rate = 10;          // how fast it follows, per second of real time

  void Update() override;

 private:
  bool placed_ = false;
  Vec2 rest_;
  float scale_ = 1, drop_ = 0;
};

}  // namespace tolvan
