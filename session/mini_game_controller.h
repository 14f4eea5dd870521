#pragma once
// The run's controller in a gameplay scene: starts the run, pauses and resumes it,
// ends it when the car is wrecked (with one second chance a run), turns the drift
// total into cash and a best score, shows the results, pays level rewards and leaves
// the run. Each frame it also drives the nitro bar and trails and bends the music's
// pitch through slow motion. Its object also carries the scene's car list
// (CarsHolder) and rim list (RimsHolder), which the scene set-up reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"
#include "session/run_state.h"

namespace tolvan {

struct RewardReceiver;
class CarController;
class PedalButton;
class AudioSource;

class MiniGameController : public Component {
 public:
  static inline InstanceSlot<MiniGameController> Instance;

  ObjectRef SaveMePopup;
  ObjectRef ResultScreen;
  Ref<Text> EndingScoreText, EndingCashText;
  int32_t EndingScore = 0;
  int32_t EndingCash = 0;
  bool isSecondChanceConsumed = false;
  bool isSlowMoStart = false;
  bool isReturnFromSlowMoStart = false;
  ObjectRef DoubleCoinsButton;
  ObjectRef PauseMenu;
  Ref<Text> HScore;
  Ref<Text> levelRewardText;
  Ref<Text> TotalCashText;
  Ref<CarController> carController;
  ObjectRef LoadingCanvasObject;
  Ref<PedalButton> nitroButton;
  Ref<Image> FillableNitro;
  std::vector<ObjectRef> trials;
  std::vector<ObjectRef> graphicsquality;
  PictureRef SoundOn, SoundOff, MusicOn, MusicOff;
  ObjectRef LevelFailed;
  std::vector<int32_t> levelReward;
  Ref<Image> SoundsImage, MusicImage;
  int32_t TimerText = 1;  // 0 makes the last finish kind fail
  // The on-screen driving controls, hidden while paused so no held button sticks.
  ObjectRef DrivingControls;
  // The "next level" control of the level-complete dialog; hidden on the last level.
  ObjectRef NextLevelButton;

  void Awake() override { ClaimInstance(Instance, this); }
  void Start() override;
  void Update() override;

  RunState state() const { return state_; }

  void PlaySlowMoSoundEffect();
  void ReturnMusic();
  void DisplayPauseMenu();
  void RemovePauseMenu();
  void OnPause();
  void OnResume();
  bool paused() const { return paused_; }

  void GameOver();
  void DelayedSaveMeOrResultPopup();
  void DelayedResultScreenDisplay();
  void FinalGameOver();
  void SecondChance();
  void SecondChanceVideoSuccess();
  void DoubleCoins();
  void DoubleCoinsSuccess();
  void ValuesReset();

  void ReturnToMainMenu();
  void ReturnToGarage();
  void RestartGame();
  void Nextlevel();

  void QualitySettingsManager(int x);
  void MusicButtonToggle();
  void ToggleMusic(bool _setMusic);
  void SoundsButtonToggle();
  void ToggleSounds(bool _setSounds);

  void LevelFAiled();
  // The finish line was passed with its requirement met: the run ends here (no more
  // hits, wrecks or failures). False when the run had already ended otherwise.
  bool FinishLevel();
  void LevelRewardManager();

  // One unit of cash per 100 points, truncated, in integer arithmetic.
  static int32_t CashForScore(int32_t total);
  static constexpr int kLastLevel = 9;

 private:
  AudioSource* Music() const;
  Object* PlayerCar() const;
  void SetCarControl(bool on);
  void LoadThroughLoadingScreen(const std::string& scene);
  RunState state_ = RunState::Driving;
  bool paused_ = false;
  bool doubled_ = false;
  bool levelPaid_ = false;
  // Heard by the ad mediation while this run lives: the second chance and doubled cash.
  std::shared_ptr<RewardReceiver> adReceiver_;
};

}  // namespace tolvan
