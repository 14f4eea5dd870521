/*
 * Types one line of the bar at a time: ShowDlgBar resets the state and splits the line, then the
 * Type routine appends a character per wait and finally reveals the continue control.
 */
#include "dialog/text_delay.h"

#include "dialog/utf8_letters.h"
#include "platform/runtime/world.h"

namespace tolvan {

void TextDelay::OnEnable() { ShowDlgBar(0); }

void TextDelay::ShowDlgBar(int num) {
  // Whatever line was typing stops here: its routine would read the new line's
  // characters at its own index.
  StopAllRoutines();
  typing_ = false;
  if (continuebtn) continuebtn->SetActive(false);
  Complete_Text.clear();
  if (num < 0 || size_t(num) >= message.size()) {
    line_ = -1;
    CharText.clear();
    if (Text* t = DlgBar_Text.get()) t->text.clear();
    world().log().Error("TextDelay: no line " + std::to_string(num) + " among " + std::to_string(message.size()));
    return;
  }
  line_ = num;
  messege2 = message[size_t(num)];
  CharText = SplitCharacters(messege2);
  if (Text* t = DlgBar_Text.get()) {
    t->text.clear();
    t->SetEnabled(true);
  }
  StartRoutine(Type());
}

Routine TextDelay::Type() {
  world().log().Write("Call");
  typing_ = true;
  const size_t n = CharText.size();
  // One pass more than there are characters, so the control appears a wait after the last one: for
  // three, passes 0 to 2 type and pass 3 reveals it.
  for (size_t i = 0; i <= n; ++i) {
    if (i < n) {
      Complete_Text += CharText[i];
      if (Text* t = DlgBar_Text.get()) t->text = Complete_Text;
    } else {
      typing_ = false;
      if (continuebtn) continuebtn->SetActive(true);
    }
    co_await Wait(TimePause);
  }
}

}  // namespace tolvan
