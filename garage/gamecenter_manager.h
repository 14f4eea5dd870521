#pragma once
// The leaderboard holder. The game has no leaderboard service, so the holder keeps
// its object switched off and showing the board does nothing.
#include "platform/runtime/singleton.h"

namespace tolvan {

class GamecenterManager : public Component {
 public:
  static inline InstanceSlot<GamecenterManager> Instance;
  void Awake() override {
    object().SetActive(false);
    ClaimInstance(Instance, this);
  }
  void ShowLeaderboard() {}
};

}  // namespace tolvan
