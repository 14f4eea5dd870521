#pragma once
// Shifts the car's centre of mass for a moment: the marker the car controller reads
// on every physics step closes in on `FFPos`, and from 2 s on glides back to
// `DefaultPos`, timed in real time from the start of the shift.
#include "platform/runtime/component.h"

namespace tolvan {

class FFStart : public Component {
 public:
  ObjectRef COM;         // the car's centre-of-mass marker
  ObjectRef DefaultPos;  // rest position of the marker
  ObjectRef FFPos;       // shifted position of the marker
  float speed = 0.2f;    // of the glide back
  bool startLerping = false;
  bool startReturnLerping = false;
  float startTime = 0;  // real time since start when the shift began
  float journeyLength = 0;

  void InitFF();
  void ReturnDefaultCOM();
  void Update() override;
};

}  // namespace tolvan
