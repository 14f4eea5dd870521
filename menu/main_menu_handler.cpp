/*
 * Runs the main menu by passing button presses to shared profile, audio, quality, ad and store
 * helpers, then bringing the widgets into line with what those report. Start applies the stored
 * settings and fills the labels first; the handlers then work independently. The cash total
 * belongs to the player inventory and the labels are copies of it, so a change goes to the profile
 * before GetCash rewrites them. Label, image and marker references may be empty and are then
 * skipped.
 */
#include "menu/main_menu_handler.h"

#include "ads/ad_calls.h"
#include "ads/reward_user.h"
#include "garage/quit_after_interstitial.h"
#include "garage/store_links.h"
#include "profile/audio_switches.h"
#include "profile/player_inventory.h"
#include "profile/post_processing_switch.h"
#include "profile/quality_setting.h"

namespace tolvan {

void MainMenuHandler::Start() {
  INSTANCE = this;
  StoreFirstRunQuality(world());
  // The player's level from the first screen on (the marker shows the level in use).
  ShowQualityMarker(ApplyStoredQuality(world()));
  Init();
  // A cash video is paid into the profile by the ad mediation; the menu only shows it.
  if (AdCalls* ads = AdCalls::instance.get()) {
    RewardReceiver r;
    // Both amounts are ignored: rereading the profile gives the full total, so nothing is added
    // twice.
    r.CashPaid = [this](int32_t, int32_t) { GetCash(); };
    adReceiver_ = ads->AddRewardReceiver(std::move(r));
  }
}

void MainMenuHandler::Init() {
  GetCash();
  ApplyStoredAudioSwitches(world());
  if (Image* img = MusicImage.get()) img->picture = MusicIsOn(world()) ? MusicOn : MusicOff;
  if (Image* img = SoundsImage.get()) img->picture = SoundIsOn(world()) ? SoundOn : SoundOff;
  ApplyStoredPostProcessing(world());
}

void MainMenuHandler::GetCash() {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  // Without a profile the labels read 0 instead of keeping old text.
  const std::string cash = std::to_string(profile ? profile->GetCash() : 0);
  for (const Ref<Text>* label : {&CurrentCashText, &MyCash, &StoreCash, &RewardPanelCashText})
    if (Text* t = label->get()) t->text = cash;
}

void MainMenuHandler::UpdateCash(int value) {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  if (!profile) return;
  // The returned balance is shown rather than the old total plus value, because the sum may have
  // saturated.
  const int balance = profile->UpdateCash(value);
  if (Text* t = CurrentCashText.get()) t->text = std::to_string(balance);
  GetCash();
}

void MainMenuHandler::QualitySettingsManager(int x) {
  // The qualified name reaches the free function; unqualified, the lookup would stop at this
  // one-argument member and not compile.
  tolvan::QualitySettingsManager(world(), x);
  ShowQualityMarker(world().device().qualityLevel());
}

void MainMenuHandler::ShowQualityMarker(int level) {
  // A level without a marker is ignored: with three markers, -1 and 3 both change nothing.
  if (level >= 0 && static_cast<size_t>(level) < qualityselected.size())
    if (Object* m = qualityselected[static_cast<size_t>(level)].get()) m->SetActive(true);
}

void MainMenuHandler::MusicButtonToggle() {
  const bool on = tolvan::MusicButtonToggle(world());
  if (Image* img = MusicImage.get()) img->picture = on ? MusicOn : MusicOff;
}

void MainMenuHandler::SoundsButtonToggle() {
  const bool on = tolvan::SoundsButtonToggle(world());
  if (Image* img = SoundsImage.get()) img->picture = on ? SoundOn : SoundOff;
}

void MainMenuHandler::ToggleMusic(bool mute) { tolvan::ToggleMusic(world(), mute); }
void MainMenuHandler::ToggleSounds(bool pause) { tolvan::ToggleSounds(world(), pause); }

void MainMenuHandler::Play() { world().scenes().LoadScene("Garage"); }

void MainMenuHandler::RateUS() { OpenRateUsPage(world(), RateUsAddress, "RateUS"); }

void MainMenuHandler::MoreGames() { OpenMoreGamesPage(world(), MoreGamesAddress, "MoreGames"); }

void MainMenuHandler::Exit() { QuitThroughInterstitial(*this); }

}  // namespace tolvan
