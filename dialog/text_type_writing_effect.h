#pragma once
// A story text that types itself out from the moment it is created, a character every
// `charPause` seconds of game time, with its OK control shown after `okDelay` seconds
// whether or not the typing has finished.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class TextTypeWritingEffect : public Component {
 public:
  Ref<Text> txt;      // its own label
  std::string story;  // the label's authored text
  ObjectRef Ok;
  float charPause = 0.1f;
  float okDelay = 3.0f;

  void Awake() override;
  bool typed() const { return typed_; }

 private:
  Routine Type();
  Routine ShowOk();
  bool typed_ = false;
};

}  // namespace tolvan
