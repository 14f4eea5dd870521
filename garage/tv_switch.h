#pragma once
// The garage television: channels are the two modes (free ride, drift levels), each
// offering the maps; choosing a map records the scene to load and the mode, and Play
// loads it through the loading canvas. Play cannot be pressed until a map is chosen.
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class DriftLevelSelection;

class TVSwitch : public Component {
 public:
  ObjectRef LoadingCanvas;
  std::vector<ObjectRef> ChannelsTexts;  // captions flashed on each channel change
  std::string envName;                   // empty until a map is chosen
  Ref<Button> PlayControl;               // the television's Play
  std::vector<ObjectRef> Channels;       // one page of map controls per channel
  int CurrentChannel = 0;
  Ref<Text> ChoiceText;             // names the chosen map and mode
  Ref<DriftLevelSelection> Levels;  // the level mode's level choice
  Ref<Text> ChannelCaption;         // names the channel while the captions flash
  // How the choice reads to the player.
  std::vector<std::string> ModeNames = {"FREE RIDE", "DRIFT LEVELS"};
  std::map<std::string, std::string> MapNames;  // scene name -> shown name
  std::string LevelWord = "LEVEL";
  std::string Separator = " - ";

  void Start() override;
  void NextChannel();
  void PreviousChannel();
  void SelectChannel1(const std::string& sceneName);
  void SelectChannel2(const std::string& sceneName);
  // A drift level (0-based) of the level mode's map, if the level choice opens it.
  void SelectLevel(const std::string& sceneName, int level);
  void Play();

 private:
  void ShowChannel();
  void FlashCaptions();
  void ChannelTextOff();
  void Chosen(const std::string& sceneName, int mode);
};

}  // namespace tolvan
