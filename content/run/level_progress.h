#pragma once
// The drift level's progress on the HUD: one line on a dark plate, top centre below the
// score (points to target, gates, coins, style, time left), the call as a drift gate is
// left ("SIDEWAYS!" or "NOT SIDEWAYS"), and what was missing written into the
// level-failed panel.
#include "platform/runtime/component.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class MiniGameController;

class LevelProgressLine : public Component {
 public:
  static constexpr double kCallSeconds = 1.5;  // how long a gate's call stays up

  ObjectRef plate;
  Ref<Text> line;
  Ref<Text> call;
  Ref<Text> failedTitle, failedBody;  // the level-failed panel's texts

  void Update() override;

 private:
  size_t shownMissing_ = 0;  // a hash of the missing list last written, so it is written once
};

// Builds the line on the HUD canvas and hooks the level-failed panel's body.
LevelProgressLine& BuildLevelProgressLine(World& w, Object& hudCanvas, MiniGameController& run);

}  // namespace tolvan
