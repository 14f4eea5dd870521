#pragma once
// Blinks two indicator objects: shown for the first second of every two, hidden for the
// second.
#include "platform/runtime/component.h"

namespace tolvan {

class ACTIVEDEACTIVE : public Component {
 public:
  ObjectRef indicator1, indicator2;
  float currentTime = 0;  // seconds into the cycle

  void Start() override;
  void Update() override;

 private:
  void Show(bool on);
};

}  // namespace tolvan
