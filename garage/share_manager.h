#pragma once
// Builds the game's share text and hands it to the platform share sheet.
#include <string>

#include "platform/runtime/singleton.h"

namespace tolvan {

class ShareManager : public Component {
 public:
  static inline InstanceSlot<ShareManager> Instance;

  int FirstTimeShareReward = 500;
  std::string GameSmartLink = "https://tolvan.games/racer";

  void Awake() override { ClaimInstance(Instance, this); }
  // The share text; with a screenshot the two hashtags stand apart.
  std::string ShareText(bool withScreenshot) const;
  void ShareNow(bool withScreenshot);
};

}  // namespace tolvan
