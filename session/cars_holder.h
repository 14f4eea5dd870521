#pragma once
// The scene's ordered car templates. A car's position here is its index everywhere,
// so the garage and every gameplay scene must hold the same cars in the same order.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class CarsHolder : public Component {
 public:
  std::vector<ObjectRef> cars;
};

}  // namespace tolvan
