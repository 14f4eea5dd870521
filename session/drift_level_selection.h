#pragma once
// The level-selection screen: levels up to the stored "unlockedlevel" are open, the
// rest stay locked; choosing an open level stores it as "levelNo".
#include <cstdint>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class DriftLevelSelection : public Component {
 public:
  std::vector<ObjectRef> LockImage;  // a lock icon per level button
  std::vector<Ref<Button>> levels;   // the level buttons
  int32_t unlockedlevel = 0;

  void Start() override;
  void levelstats();
  // False (and nothing stored) for a locked level or an index that names no level.
  bool onLevelSelect(int32_t Levelno);
};

}  // namespace tolvan
