#pragma once
// One drift level's set-up: its checkpoints, shown one at a time in driving order, and
// the first shot of its intro.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class level1 : public Component {
 public:
  // The most recently started set-up: in the drift-level mode, the chosen level's.
  static inline InstanceSlot<level1> instance;

  std::vector<ObjectRef> chkPoints;  // in driving order, inactive until their turn
  int x = 0;                         // the checkpoint now shown
  ObjectRef AnimCam1;                // the intro's first camera shot

  void Start() override;
  void startANimationCam();
  void ActiveNextPoint();
};

}  // namespace tolvan
