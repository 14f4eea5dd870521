#pragma once
// The scene's ordered rim templates; a rim's position here is the rim index stored
// per car, so every scene must hold the same rims in the same order.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class RimsHolder : public Component {
 public:
  std::vector<ObjectRef> Rims;
};

}  // namespace tolvan
