#include "ads/privacy_policy.h"

#include "platform/adnet/ad_consent.h"
#include "profile/profile_keys.h"

namespace tolvan {

void PrivacyPolicy::Start() {
  if (ReadPlain(world().prefs(), keys::kPolicyAgreed) == 1) OnClickContinueButton();
  // Otherwise the panel waits for the player, with the content hidden.
  else if (Object* g = Game.get())
    g->SetActive(false);
}

void PrivacyPolicy::OnClickContinueButton() {
  if (Object* g = Game.get()) g->SetActive(true);
  if (AdConsent* consent = AdConsent::Instance.in(world())) consent->Grant();
  WritePlain(world().prefs(), keys::kPolicyAgreed, 1);
  object().SetActive(false);
}

void PrivacyPolicy::OnClickQuitButton() { world().device().Quit(); }

void PrivacyPolicy::OnClickPrivayButton() {
  // Only a web address leaves the game; anything else in the setting is refused here, and the
  // device's route opens it as one argument with no shell.
  const std::string& a = PolicyAddress;
  if (a.rfind("https://", 0) != 0 && a.rfind("http://", 0) != 0) {
    world().log().Write(a.empty() ? "OnClickPrivayButton: no privacy policy address in the settings"
                                  : "OnClickPrivayButton: not a web address, not opened");
    return;
  }
  world().device().OpenURL(a);
}

}  // namespace tolvan
