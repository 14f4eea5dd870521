/*
 * Builds the story screen in one call and returns its canvas. The canvas holds a dim, the dim
 * holds the card, and the card holds the rest, so destroying the canvas removes everything. The
 * typing effect on the story node later switches on the OK button.
 */
#include "content/story_screen.h"

#include "content/run/run_texts.h"
#include "content/ui_kit.h"
#include "dialog/text_type_writing_effect.h"
#include "platform/runtime/pointer.h"
#include "profile/player_inventory.h"

namespace tolvan {

using namespace ui;

namespace {

namespace story_text {
inline constexpr Words kTitle{"THE STORY", "القصة"};
inline constexpr Words kStory{
    "Tolvan is a harbour town that never sleeps. Every night the old track by the docks fills with tyre smoke. "
    "MR.TAVO runs the garage there, and he needs a driver who can hold a slide. Ten levels stand between you "
    "and the town's crown.",
    "تولفان مدينة ميناء لا تنام. كل ليلة تمتلئ الحلبة القديمة قرب الأرصفة بدخان الإطارات. مستر تافو يدير المرآب "
    "هناك ويبحث عن سائق يتقن الانجراف. عشر مراحل تفصلك عن تاج المدينة."};
inline constexpr Words kOk{"OK", "حسناً"};
inline constexpr Words kSkip{"SKIP", "تخطي"};
}  // namespace story_text

}  // namespace

Object& OpenStoryScreen(World& w) {
  // A second tap while it is up opens no second screen behind the first.
  if (Object* open = w.Find("StoryScreen"); open && !open->pendingDestroy()) return *open;
  PlayerInventory* p = PlayerInventory::Instance.get();
  // A missing profile counts as Arabic here as it does in Say, so the alignment and SKIP's side
  // match the words shown.
  const bool arabic = !p || p->GetLanguageSelected() == 0;
  Object& canvas = MakeCanvas(w, "StoryScreen", 30);
  ObjectRef root(canvas);
  // Shared by both buttons. It holds a reference to the root, so a press after the screen has gone
  // does nothing.
  auto close = [root] {
    if (Object* o = root.get()) o->world().Destroy(*o);
  };

  Image& dim = MakePanel(w, "Dim", canvas, Fill(), {0.02f, 0.03f, 0.05f, 0.8f});
  dim.cornerRadius = 0;
  Image& card = MakePanel(w, "Card", dim.object(), Centered(1400, 720));
  card.cornerRadius = 28;
  Object& c = card.object();
  Text& title =
      MakeLabel(w, "Title", c, AnchoredAt({0.5f, 1}, 1200, 100, 0, -36), Say(story_text::kTitle), 68, palette::kAccent);
  title.bold = true;

  // SKIP goes in the top corner where a line ends: 40 in from the card's left edge for Arabic,
  // from its right for English.
  Button& skip = MakeButton(w, "StorySkip", c, AnchoredAt({arabic ? 0.0f : 1.0f, 1}, 200, 80, arabic ? 40 : -40, -44),
                            Say(story_text::kSkip), close, palette::kMuted);
  skip.object().AddComponent<BackKeyControl>();
  Button& ok =
      MakeButton(w, "StoryOk", c, AnchoredAt({0.5f, 0}, 300, 96, 0, 44), Say(story_text::kOk), close, palette::kTeal);
  ok.object().SetActive(false);

  // The effect takes the label's text as its story when it is added, and types it.
  Object& body = MakeNode(w, "Story", c, Centered(1240, 400, 0, 10));
  // Off while it is assembled; it comes on once the text, style and Ok are set.
  body.SetActive(false);
  Text& story = body.AddComponent<Text>();
  story.text = Say(story_text::kStory);
  story.fontSize = 42;
  story.align = arabic ? Text::Align::Right : Text::Align::Left;
  story.color = palette::kText;
  story.raycastTarget = false;
  body.AddComponent<TextTypeWritingEffect>().Ok = ok.object();
  body.SetActive(true);
  return canvas;
}

}  // namespace tolvan
