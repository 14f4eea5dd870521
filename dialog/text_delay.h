#pragma once
// The dialog bar: types one of its authored lines a character at a time on game time
// (so it halts while the game is paused), then shows the continue control.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class TextDelay : public Component {
 public:
  float TimePause = 0.00005f;         // seconds between characters; at least one frame
  std::string Complete_Text;          // the line typed so far
  std::vector<std::string> CharText;  // the current line's characters, each its UTF-8 bytes
  Ref<Text> DlgBar_Text;
  std::vector<std::string> message;  // the lines, by index
  ObjectRef continuebtn;             // shown once a line is complete
  std::string messege2 = "MR.TAVO : HEY DUDE !";

  // Each time the bar comes on it starts again from its first line.
  void OnEnable() override;
  // Types line `num`. A line still typing stops and the continue control hides, so two
  // lines never interleave. An index outside `message` shows nothing and is logged.
  void ShowDlgBar(int num);

  // The line being typed or shown, -1 when none.
  int currentLine() const { return line_; }
  bool typing() const { return typing_; }

 private:
  Routine Type();
  int line_ = -1;
  bool typing_ = false;
};

}  // namespace tolvan
