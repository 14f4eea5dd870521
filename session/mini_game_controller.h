#pragma once
// The run's controller in a gameplay scene: starts the run, pauses and resumes it,
// ends it when the car is wrecked (with one second chance a run), turns the drift
// total into cash and a best score, shows the results, pays level rewards, rates a
// finished level, and leaves the run (from the pause menu through the paid results). Each frame it also drives the
// nitro bar and trails and bends the music's pitch through slow motion. Its object also carries the scene's car list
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
  // The level-complete dialog's score against the level's target and the best, and its
  // three stars (each lit by an active child).
  Ref<Text> LevelScoreText, LevelTargetText, LevelBestText;
  ObjectRef NewBestBadge;
  std::vector<ObjectRef> LevelStars;
  // The caption over the slow-motion shot.
  ObjectRef SlowMotionBanner;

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

  // Leaving from the pause menu. A run with points pays them (cash and best, with the
  // drift in progress banked) and shows the results, whose own RESTART and GARAGE go on;
  // a run with nothing earned goes straight where the player asked.
  enum class Leave { Restart, Garage };
  void LeaveFromPause(Leave to);
  // The pause menu's switches show what the profile holds.
  void ShowPauseSettings();
  void ShowSlowMotion(bool on);

  // The level-complete dialog's figures: the run's total counts for the best score, and
  // is rated against the level's target.
  void ShowLevelScore();
  // One star for finishing, two at 1.5x the target, three at 2x. A level that asks for
  // no points is rated against kParWithoutTarget.
  static int LevelStarsFor(int32_t score, int32_t target);
  static constexpr int32_t kParWithoutTarget = 1000;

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
  // Ends the run and pays it: the drift in progress banks, the total's cash and the best
  // score land together, the results' figures are filled in.
  void SettleRun();
  int32_t LevelTarget() const;
  RunState state_ = RunState::Driving;
  bool paused_ = false;
  bool doubled_ = false;
  bool levelPaid_ = false;
  // Heard by the ad mediation while this run lives: the second chance and doubled cash.
  std::shared_ptr<RewardReceiver> adReceiver_;
};

}  // namespace tolvan
