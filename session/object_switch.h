#pragma once
// Shows or hides an authored object that may be missing (a scene left it unset, or it
// went with its scene): the screens switch state this way.
#include "platform/runtime/object.h"

namespace tolvan {

inline void SetActive(const ObjectRef& o, bool on) {
  if (Object* p = o.get()) p->SetActive(on);
}

}  // namespace tolvan
