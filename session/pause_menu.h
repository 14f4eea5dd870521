#pragma once
// The pause panel of a run: its controls hand over to the run's controller.
#include "platform/runtime/component.h"

namespace tolvan {

class PauseMenu : public Component {
 public:
  // The switches show the profile's settings each time the panel opens.
  void OnEnable() override;

  void ResumeButton();   // the panel goes and the run goes on
  void RestartButton();  // the run starts again, through the results when it earned points
  void HomeButton();     // back to the garage, through the results when it earned points
  void MusicButton();
  void SoundButton();
  void QualityButton(int level);  // 0 low, 1 medium, 2 high
};

}  // namespace tolvan
