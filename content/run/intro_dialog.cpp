/*
 * Picks the stored level's lines in one language, lays out a bar with a text and a continue
 * button, and hands all three to a TextDelay on the bar. Each press asks that component for its
 * current line and shows the next, or hides the bar after the last.
 */
#include "content/run/intro_dialog.h"

#include "content/run/run_texts.h"
#include "content/ui_kit.h"
#include "dialog/text_delay.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "session/level_intro.h"

namespace tolvan {

using namespace ui;

TextDelay& BuildIntroDialog(World& w, Object& bottomBar) {
  namespace t = intro_dialog_text;
  int level = ReadPlain(w.prefs(), keys::kLevel);
  if (level < 0 || level >= int(std::size(t::kLines))) level = 0;
  PlayerInventory* p = PlayerInventory::Instance.get();
  // With no inventory the dialog falls back to Arabic, the same as language 0.
  const bool arabic = !p || p->GetLanguageSelected() == 0;

  // Clear of the skip control in the bar's right corner; Arabic reads from the right,
  // so its continue control sits at the line's end, on the left.
  Image& bar = MakePanel(w, "DialogBar", bottomBar, Centered(1400, 150, -120, 0), {0.10f, 0.12f, 0.17f, 0.85f});
  bar.cornerRadius = 20;
  bar.raycastTarget = false;
  Object& o = bar.object();
  // The shift leaves room for the button: left to right, the text spans -670 to 450 in a bar that
  // ends at 700, and the button takes 480 to 680.
  const float textX = arabic ? 110 : -110;
  Text& label = MakeLabel(w, "DlgBar_Text", o, Centered(1120, 130, textX, 0), "", 36, palette::kText);
  label.align = arabic ? Text::Align::Right : Text::Align::Left;
  label.raycastTarget = false;
  Button& next =
      MakeButton(w, "continuebtn", o, AnchoredAt({arabic ? 0.0f : 1.0f, 0.5f}, 200, 80, arabic ? 20 : -20, 0),
                 Say(t::kContinue), {}, palette::kTeal);
  if (Transform* tt = next.object().transform().Find("Text"))
    if (Text* nt = tt->object().GetComponent<Text>()) nt->fontSize = 30;
  next.object().SetActive(false);

  auto& dlg = o.AddComponent<TextDelay>();
  dlg.DlgBar_Text = Ref<Text>(&label);
  dlg.continuebtn = next.object();
  for (const Words& line : t::kLines[level]) dlg.message.push_back(arabic ? line.ar : line.en);
  o.AddComponent<IntroOnly>();
  Ref<TextDelay> d(&dlg);
  next.AddListener([d] {
    TextDelay* td = d.get();
    if (!td) return;
    const int after = td->currentLine() + 1;
    if (after < int(td->message.size()))
      td->ShowDlgBar(after);
    else
      td->object().SetActive(false);
  });
  return dlg;
}

}  // namespace tolvan
