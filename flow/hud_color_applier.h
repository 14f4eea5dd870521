#pragma once
// Tints the driving HUD with the colour of the car chosen in the garage, once,
// when the gameplay HUD first becomes active.
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class HUDColorApplier : public Component {
 public:
  static inline InstanceSlot<HUDColorApplier> Instance;
  std::vector<Ref<Image>> HUDElements;

  void Awake() override;
  void ApplyColor(Color c);
};

}  // namespace tolvan
