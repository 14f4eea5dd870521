#pragma once
// On each car template: the parts of the car's body that the run swaps and hides.
// For now it carries the drawn wheels the rims are mounted on; the wreck and repair
// swaps come with the damage rules.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class CarBodiesHolder : public Component {
 public:
  std::vector<ObjectRef> Wheels;  // in order; the set-up mounts a rim under each
};

}  // namespace tolvan
