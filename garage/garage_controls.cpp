// The garage's navigation and settings controls.
#include "flow/load_scene.h"
#include "garage/gamecenter_manager.h"
#include "garage/ui_manager.h"
#include "platform/runtime/audio.h"
#include "profile/player_inventory.h"

namespace tolvan {

void UIManager::Back() { ShowLoadingScreen(LoadingScreen.get(), "MainMenu"); }

void UIManager::BackToMenu() { world().scenes().LoadScene("MainMenu"); }

// No ad service runs in this build, so there is no interstitial to wait for: quit now.
void UIManager::Exit() { world().device().Quit(); }

void UIManager::MoreGames() { world().device().OpenURL(MoreGamesURL); }

void UIManager::RateUS() { world().device().OpenURL(StoreAppDetailsURL + world().device().packageIdentifier); }

void UIManager::LeaderboardButton() {
  if (GamecenterManager::Instance) GamecenterManager::Instance->ShowLeaderboard();
}

namespace {
void ShowSwitch(Image* img, bool on, const PictureRef& onPic, const PictureRef& offPic, Color onColor, Color offColor) {
  if (!img) return;
  const PictureRef& pic = on ? onPic : offPic;
  if (pic) img->picture = pic;
  img->color = on ? onColor : offColor;
}
}  // namespace

void UIManager::MusicButtonToggle() {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!inv) return;
  int music = inv->GetMusicPrefs();
  if (music != 0 && music != 1) return;
  bool on = music == 0;
  inv->SetMusicPrefs(on ? 1 : 0);
  ShowSwitch(MusicImage.get(), on, MusicOn, MusicOff, OnColor, OffColor);
  if (Object* player = world().Find("MusicPlayers"))
    if (auto* src = player->GetComponent<AudioSource>()) src->mute = !on;
}

void UIManager::SoundsButtonToggle() {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!inv) return;
  int sound = inv->GetSoundsPrefs();
  if (sound != 0 && sound != 1) return;
  bool on = sound == 0;
  inv->SetSoundPrefs(on ? 1 : 0);
  ShowSwitch(SoundsImage.get(), on, SoundOn, SoundOff, OnColor, OffColor);
  world().audio().pause = !on;
  world().log().Write("ToggleSounds: " + std::to_string(world().FindObjectsOfType<AudioListener>().size()));
}

void UIManager::PostProcessorEffectsToggle() {
  Object* fx = PostProcessorEffectObject.get();
  if (!fx || !PlayerInventory::Instance) return;
  fx->SetActive(!fx->activeSelf());
  PlayerInventory::Instance->SetHDMode(fx->activeSelf() ? 1 : 0);
}

void UIManager::SlowMotionToggle() {
  if (!PlayerInventory::Instance || !SlowMoToggleEffect) return;
  PlayerInventory::Instance->SetSlowMo(SlowMoToggleEffect->isOn() ? 1 : 0);
}

}  // namespace tolvan
