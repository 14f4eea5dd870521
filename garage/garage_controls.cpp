// The garage's navigation and settings controls.
#include "flow/load_scene.h"
#include "garage/gamecenter_manager.h"
#include "garage/quit_after_interstitial.h"
#include "garage/store_links.h"
#include "garage/ui_manager.h"
#include "profile/audio_switches.h"
#include "profile/player_inventory.h"
#include "profile/post_processing_switch.h"

namespace tolvan {

// Goes through the loading screen, unlike BackToMenu, which loads the same scene directly.
void UIManager::Back() { ShowLoadingScreen(LoadingScreen.get(), "MainMenu"); }

void UIManager::BackToMenu() { world().scenes().LoadScene("MainMenu"); }

// Passes itself because its object carries the waiting component if an ad is up.
void UIManager::Exit() { QuitThroughInterstitial(*this); }

void UIManager::MoreGames() { OpenMoreGamesPage(world(), MoreGamesAddress, "UIManager: MoreGames"); }

void UIManager::RateUS() { OpenRateUsPage(world(), RateUsAddress, "UIManager: RateUS"); }

void UIManager::LeaderboardButton() {
  if (GamecenterManager::Instance) GamecenterManager::Instance->ShowLeaderboard();
}

namespace {
// A missing picture leaves the one already on the image, while the tint is set either way, so the
// state still reads without pictures.
void ShowSwitch(Image* img, bool on, const PictureRef& onPic, const PictureRef& offPic, Color onColor, Color offColor) {
  if (!img) return;
  const PictureRef& pic = on ? onPic : offPic;
  if (pic) img->picture = pic;
  img->color = on ? onColor : offColor;
}
}  // namespace

// The profile's switches decide what is on; the garage only shows it.
void UIManager::ShowAudioSwitches() {
  ShowSwitch(MusicImage.get(), MusicIsOn(world()), MusicOn, MusicOff, OnColor, OffColor);
  ShowSwitch(SoundsImage.get(), SoundIsOn(world()), SoundOn, SoundOff, OnColor, OffColor);
}

void UIManager::MusicButtonToggle() {
  // The `tolvan::` is needed: inside the class the plain name finds this member, which takes no
  // arguments, and the call would not compile. The returned state is what gets drawn.
  const bool on = tolvan::MusicButtonToggle(world());
  ShowSwitch(MusicImage.get(), on, MusicOn, MusicOff, OnColor, OffColor);
}

void UIManager::SoundsButtonToggle() {
  const bool on = tolvan::SoundsButtonToggle(world());
  ShowSwitch(SoundsImage.get(), on, SoundOn, SoundOff, OnColor, OffColor);
}

// The effects follow what the toggle now reads, so the two can never drift apart.
void UIManager::PostProcessorEffectsToggle() {
  if (Toggle* t = SettingsToggleEffects.get()) SetPostProcessing(world(), t->isOn());
}

void UIManager::SlowMotionToggle() {
  // With no profile or no toggle nothing is stored; otherwise the toggle's state is saved as 1 or
  // 0.
  if (!PlayerInventory::Instance || !SlowMoToggleEffect) return;
  PlayerInventory::Instance->SetSlowMo(SlowMoToggleEffect->isOn() ? 1 : 0);
}

}  // namespace tolvan
