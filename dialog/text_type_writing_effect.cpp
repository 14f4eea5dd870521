/*
 * Takes the label's text, empties the label, then runs two independent routines: one refills it
 * character by character, the other shows OK after a fixed delay.
 */
#include "dialog/text_type_writing_effect.h"

#include "dialog/utf8_letters.h"
#include "platform/runtime/world.h"

namespace tolvan {

void TextTypeWritingEffect::Awake() {
  Text* label = GetComponent<Text>();
  if (!label) {
    world().log().Error("TextTypeWritingEffect on " + object().name + ": no label to type");
    return;
  }
  txt = Ref<Text>(label);
  story = label->text;
  label->text.clear();
  StartRoutine(Type());
  StartRoutine(ShowOk());
}

Routine TextTypeWritingEffect::Type() {
  // Copied: the story field may be changed while the label types.
  const std::vector<std::string> letters = SplitCharacters(story);
  for (const std::string& letter : letters) {
    if (Text* t = txt.get()) t->text += letter;
    co_await Wait(charPause);
  }
  typed_ = true;
}

// At the defaults OK comes after 3 s, when a long story has about 30 characters typed.
Routine TextTypeWritingEffect::ShowOk() {
  co_await Wait(okDelay);
  if (Ok) Ok->SetActive(true);
}

}  // namespace tolvan
