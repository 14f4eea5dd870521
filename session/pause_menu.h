#pragma once
// The pause panel of a run: its two controls hand over to the run's controller.
#include "platform/runtime/component.h"

namespace tolvan {

class PauseMenu : public Component {
 public:
  void ResumeButton();  // the panel goes and the run goes on
  void HomeButton();    // back to the garage
};

}  // namespace tolvan
