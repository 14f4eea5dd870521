/*
 * Builds the consent screen that covers the game: a canvas, a full-size panel carrying the
 * PrivacyPolicy component, and a card with the text in Arabic and English above three buttons. The
 * code here only lays out objects and connects them; what a press does is left to PrivacyPolicy.
 * That component receives the game object and the policy address before the buttons are made, and
 * each button reaches it through a handle checked at the press.
 */
#include "content/ads/privacy_panel.h"

#include "ads/privacy_policy.h"
#include "content/ui_kit.h"

namespace tolvan {

using namespace ui;

namespace {

// A button with its Arabic label over its English one.
Button& MakeTwoLanguageButton(World& w, const std::string& name, Object& parent, const Rect& r,
                              const std::string& arabic, const std::string& english, std::function<void()> onClick,
                              Color c) {
  Image& bg = MakePanel(w, name, parent, r, c);
  bg.cornerRadius = 18;
  auto& b = bg.object().AddComponent<Button>();
  b.AddListener(std::move(onClick));
  const float h = r.size.y;
  // Sizes follow the button's height. At 110, the Arabic box is 55 high and centred 22 above the
  // middle, the English one 49.5 high and 24.2 below, so both stay inside.
  MakeLabel(w, "Text", bg.object(), Centered(r.size.x, h * 0.5f, 0, h * 0.2f), arabic, h * 0.3f, palette::kInk).bold =
      true;
  MakeLabel(w, "TextEn", bg.object(), Centered(r.size.x, h * 0.45f, 0, -h * 0.22f), english, h * 0.25f, palette::kInk)
      .bold = true;
  return b;
}

}  // namespace

Object& AddPrivacyPanel(World& w, Object& game) {
  // Above the splash, so nothing of the game shows through until it is accepted.
  Object& canvas = MakeCanvas(w, "PrivacyCanvas", 100);
  Image& panel = MakePanel(w, "PrivacyPolicy", canvas, Fill(), palette::kInk);
  // Rounded corners would leave the screen behind visible at the edges.
  panel.cornerRadius = 0;
  auto& policy = panel.object().AddComponent<PrivacyPolicy>();
  policy.Game = ObjectRef(&game);
  policy.PolicyAddress = w.device().settings["privacyPolicyAddress"];

  // Sized for the narrowest screen (4:3) and centred, so wide ones only add margin.
  Image& card = MakePanel(w, "Card", panel.object(), Centered(1320, 900, 0, 0), palette::kPanel);
  card.cornerRadius = 28;
  Object& c = card.object();
  MakeLabel(w, "PolicyTitle", c, Centered(1200, 90, 0, 370), "سياسة الخصوصية", 64, palette::kAccent).bold = true;
  MakeLabel(w, "PolicyTitleEn", c, Centered(1200, 64, 0, 288), "Privacy Policy", 50, palette::kAccent).bold = true;
  const char* arabic[] = {"تعرض هذه اللعبة إعلانات من شبكتين إعلانيتين.",
                          "بالموافقة تسمح لهما باستخدام بيانات جهازك لعرض الإعلانات."};
  const char* english[] = {"This game shows ads from two ad networks.",
                           "By accepting you let them use your device's data to serve ads."};
  // Arabic lines land at y 200 and 138, English ones at 50 and -6, which keeps the last clear of
  // the read button's top edge at -75.
  for (int i = 0; i < 2; ++i) {
    MakeLabel(w, "Body" + std::to_string(i + 1), c, Centered(1240, 60, 0, 200 - 62.0f * i), arabic[i], 38);
    MakeLabel(w, "BodyEn" + std::to_string(i + 1), c, Centered(1240, 56, 0, 50 - 56.0f * i), english[i], 34,
              palette::kMuted);
  }
  // The callbacks outlive this function, so they copy this handle; once the component is gone,
  // get() gives null and a press does nothing.
  Ref<PrivacyPolicy> ref(&policy);
  MakeTwoLanguageButton(
      w, "OnClickPrivayButton", c, Centered(600, 110, 0, -130), "اقرأ السياسة", "Read the policy",
      [ref] {
        if (auto* p = ref.get()) p->OnClickPrivayButton();
      },
      palette::kMuted);
  MakeTwoLanguageButton(
      w, "OnClickQuitButton", c, Centered(500, 130, -300, -320), "رفض وخروج", "Decline & quit",
      [ref] {
        if (auto* p = ref.get()) p->OnClickQuitButton();
      },
      palette::kMuted);
  MakeTwoLanguageButton(
      w, "OnClickContinueButton", c, Centered(500, 130, 300, -320), "موافق", "Accept",
      [ref] {
        if (auto* p = ref.get()) p->OnClickContinueButton();
      },
      palette::kAccent);
  // This is the object holding PrivacyPolicy, not the canvas above it.
  return panel.object();
}

}  // namespace tolvan
