#pragma once
// What a drift player sees of the car beyond the score: rubber left on the road while
// the car slides (darker the harder each rear tyre slides), sparks ready for hard hits, and the speed readout on the
// HUD. It dresses the player's car once the set-up has spawned it.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class Wheel;

class CarFeedback : public Component {
 public:
  ObjectRef skidTemplate;    // a trail that draws a skid line; one goes under each rear wheel
  ObjectRef sparksTemplate;  // a burst effect; mounted on the car as "Sparks"
  Ref<Text> SpeedText;       // the number only

  void Start() override;
  void Update() override;
  bool marking() const { return marking_; }

 private:
  // Per rear wheel a few trails in turn: each slide draws a fresh line, so two slides
  // are never joined by a stroke across the road.
  static constexpr int kTrailsPerWheel = 4;
  std::vector<std::vector<ObjectRef>> skids_;
  std::vector<Ref<Wheel>> wheels_;
  int current_ = 0;
  bool marking_ = false;
};

}  // namespace tolvan
