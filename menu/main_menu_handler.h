#pragma once
// The main menu: the player's cash in four places, the stored audio switches applied
// when the menu opens, the quality choice, free cash, the store links and exit; Play
// leads straight to the garage.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"

namespace tolvan {

struct RewardReceiver;

class MainMenuHandler : public Component {
 public:
  // The menu that started last; reads as absent once its scene is gone.
  static inline InstanceSlot<MainMenuHandler> INSTANCE;

  std::vector<ObjectRef> qualityselected;  // one marker per quality level 0, 1, 2
  Ref<Text> CurrentCashText, MyCash, StoreCash, RewardPanelCashText;
  Ref<Image> MusicImage, SoundsImage;
  PictureRef MusicOn, MusicOff, SoundOn, SoundOff;
  // The store's app-page address (the package identifier is appended) and the maker's
  // page, from the settings; empty: that control does nothing.
  std::string RateUsAddress;
  std::string MoreGamesAddress;

  void Start() override;
  void Init();

  void GetCash();
  // Saturates at the int range, as every cash change does.
  void UpdateCash(int value);
  void freeCOinByAD() { UpdateCash(10000); }
  void freeCOinByAD2() { UpdateCash(20000); }

  void QualitySettingsManager(int x);
  void MusicButtonToggle();
  void SoundsButtonToggle();
  void ToggleMusic(bool mute);
  void ToggleSounds(bool pause);

  void Play();
  void RateUS();
  void MoreGames();
  void Exit();

 private:
  std::shared_ptr<RewardReceiver> adReceiver_;  // cash videos refresh the labels
  void ShowQualityMarker(int level);
};

}  // namespace tolvan
