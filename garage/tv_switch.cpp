/*
 * Steps through the television's pages and keeps the player's choice of map, mode and level until
 * Play. The map and level selections end in one routine that stores the scene name, writes the
 * mode to the preferences, unlocks Play and rebuilds the choice text. Channel stepping only
 * changes the page and flashes its captions, leaving the choice as it was.
 */
#include "garage/tv_switch.h"

#include "ads/ad_calls.h"
#include "flow/load_scene.h"
#include "profile/profile_keys.h"
#include "session/drift_level_selection.h"

namespace tolvan {

void TVSwitch::Start() {
  if (Button* play = PlayControl.get()) play->interactable = !envName.empty();
  ShowChannel();
}

void TVSwitch::ShowChannel() {
  for (size_t i = 0; i < Channels.size(); ++i)
    if (Object* page = Channels[i].get()) page->SetActive(static_cast<int>(i) == CurrentChannel);
}

void TVSwitch::FlashCaptions() {
  if (Text* c = ChannelCaption.get())
    c->text =
        static_cast<size_t>(CurrentChannel) < ModeNames.size() ? ModeNames[static_cast<size_t>(CurrentChannel)] : "";
  for (auto& o : ChannelsTexts)
    if (o) o->SetActive(true);
  Invoke(0.5f, [this] { ChannelTextOff(); });
}

void TVSwitch::ChannelTextOff() {
  for (auto& o : ChannelsTexts)
    if (o) o->SetActive(false);
}

void TVSwitch::NextChannel() {
  int n = static_cast<int>(Channels.size());
  if (n > 0) CurrentChannel = (CurrentChannel + 1) % n;
  ShowChannel();
  FlashCaptions();
}

void TVSwitch::PreviousChannel() {
  int n = static_cast<int>(Channels.size());
  // Adding n keeps the left side from going negative, since % in C++ keeps the sign: from channel
  // 0 of 2, (0 - 1 + 2) % 2 gives 1.
  if (n > 0) CurrentChannel = (CurrentChannel - 1 + n) % n;
  ShowChannel();
  FlashCaptions();
}

void TVSwitch::Chosen(const std::string& sceneName, int mode) {
  envName = sceneName;
  WritePlain(world().prefs(), keys::kMode, mode);
  if (Button* play = PlayControl.get()) play->interactable = !envName.empty();
  if (Text* t = ChoiceText.get()) {
    std::string m =
        mode >= 0 && static_cast<size_t>(mode) < ModeNames.size() ? ModeNames[static_cast<size_t>(mode)] : "";
    // A scene with no entry here appears under its scene name.
    auto named = MapNames.find(sceneName);
    t->text = m + Separator + (named != MapNames.end() ? named->second : sceneName);
  }
}

void TVSwitch::SelectChannel1(const std::string& sceneName) { Chosen(sceneName, 0); }
void TVSwitch::SelectChannel2(const std::string& sceneName) { Chosen(sceneName, 1); }

void TVSwitch::SelectLevel(const std::string& sceneName, int level) {
  DriftLevelSelection* levels = Levels.get();
  // A refused level returns here, leaving the scene, mode and text chosen before.
  if (!levels || !levels->onLevelSelect(level)) return;
  SelectChannel2(sceneName);
  // Must follow SelectChannel2, which rewrites the whole text; level 2 then appends " - LEVEL 3"
  // with the default words.
  if (Text* t = ChoiceText.get()) t->text += Separator + LevelWord + " " + std::to_string(level + 1);
}

void TVSwitch::Play() {
  // Nothing to load until a map is chosen; the control is not pressable then either.
  if (envName.empty()) {
    world().log().Write("TVSwitch: Play with no map chosen");
    return;
  }
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialAThenB();
  ShowLoadingScreen(LoadingCanvas.get(), envName);
}

}  // namespace tolvan
