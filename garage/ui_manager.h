#pragma once
// The garage screen's controller: one car on the stand at a time, stepped through in
// a ring; buying it, painting it, fitting rims, tuning its wheels; the camera moves to
// the rims, settings and television viewpoints and back. Its operations are spread
// over the garage's files by what they do (car_selection, garage_controls, purchase, paint_mode,
// rims_mode, car_settings_mode, tv_moves, camera_moves).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/animator.h"
#include "platform/runtime/assets.h"
#include "platform/runtime/singleton.h"
#include "platform/runtime/ui.h"
#include "platform/vehicle/wheel_collider.h"

namespace tolvan {

class CarsHolder;
class RimsHolder;
class CarAttributes;
class OrbitListener;

struct RewardReceiver;

class UIManager : public Component {
 public:
  static inline InstanceSlot<UIManager> Instance;

  // ---- car selection
  Ref<CarsHolder> carHolderScript;
  int CurrentIndex = 0;
  ObjectRef CurrentSelectedCar;
  std::vector<Ref<WheelCollider>> CurrentCarWheels;

  // ---- stat bars
  bool StartLineFilling = false, StartBoxFilling = false;
  bool StartFillingSpeed = false, StartFillingHealth = false;
  float TargetHealthFillAmount = 0, TargetSpeedFillAmount = 0;
  float FillingLineSpeed = 2, FillingBoxSpeed = 2;
  float MaxHealth = 10, MaxSpeed = 260;
  Ref<Image> SpeedLineFiller, HealthLineFiller, SpeedBoxFiller, HealthBoxFiller;
  Ref<Image> StoreSpeedFiller, StoreHealthFiller;

  // ---- screen elements
  ObjectRef CarHolderPos;
  Ref<Text> CarNameText;  // the shown car's name
  ObjectRef PurchaseOptionsHolder;
  ObjectRef PlayButton;
  ObjectRef VideoButton;
  ObjectRef LockImage;
  std::vector<ObjectRef> LockedObjects;  // active only while an owned car is shown
  ObjectRef PaintButton;                 // shown only for a car that takes paint
  Ref<Text> CoinsPriceText;
  ObjectRef OrTextEnglish, OrTextArabic;
  ObjectRef OrTextHolder;  // both "or" labels; shown only when there is a second option
  ObjectRef NotEnoughCashPopup;
  Ref<Text> CurrentCashText, MyCash, RewardPanelCashText;
  Ref<Text> ShareLabel;  // promises the share reward only while it is still to be had
  std::vector<Ref<Text>> GarageTopScoreText;
  ObjectRef SwitchFlasher;
  ObjectRef LoadingScreen;
  ObjectRef ColorPicker;
  Ref<Image> MusicImage, SoundsImage;
  PictureRef MusicOn, MusicOff, SoundOn, SoundOff;
  Color OnColor{0.11f, 0.75f, 0.72f, 1}, OffColor{0.32f, 0.34f, 0.40f, 1};  // when no pictures are given
  Ref<Toggle> SlowMoToggleEffect;
  Ref<Toggle> SettingsToggleEffects;
  // RATE US and MORE GAMES: the settings' addresses, as on the main menu; empty opens nothing.
  std::string RateUsAddress, MoreGamesAddress;

  // ---- purchase
  Ref<Text> VideosPriceText;
  // The car the last rewarded video was asked for (-1: none); its payout goes there.
  int VideoRequestCar = -1;
  // The index of the car template whose copies carry the identifier `id`; -1 for none.
  int CarIndexOf(const std::string& id) const;

  // ---- paint and finish
  std::vector<std::shared_ptr<Material>> ColorMaterials;
  std::vector<ObjectRef> ColorMaterialsSelection;
  ObjectRef WorldCanvasObject;
  ObjectRef BaseUI;

  // ---- rims
  Ref<RimsHolder> rimsHolder;
  int CurrentRimIndex = 0;
  std::vector<ObjectRef> PreviousRims;
  ObjectRef RimsSettingsMenu;
  ObjectRef RimsSettingsCameraPos;
  bool isStartLerpingRimsSettingsMode = false, isStartLerpingRimsSettingsModeReverse = false;

  // ---- suspension and camber
  float SuspensionMinValue = 0, SuspensionMaxValue = 0, DefaultSuspensionValue = 0;
  float CamberMinValue = 0, CamberMaxValue = 0;
  float CurrentSuspensionValue = 0, CurrentCamberValue = 0;
  Ref<Slider> SuspensionSlider, CamberSlider;
  ObjectRef CarSettingsMenu;
  ObjectRef CarSettingsCameraPos;
  bool isStartLerpingCarSettingsMode = false, isStartLerpingCarSettingsModeReverse = false;

  // ---- television
  std::vector<ObjectRef> TVUI;
  ObjectRef TVCameraPos;
  bool isStartLerping = false, isStartLerpingReverse = false;

  // ---- camera
  ObjectRef CameraObject;  // the main camera the moves carry
  ObjectRef CameraOriginalObject;
  Ref<OrbitListener> Orbit;
  float CameraLerpingSpeed = 0.5f;
  float startTime = 0, journeyLength = 0;

  // ---- fold-out menu
  std::vector<Ref<Animator>> OtherLines;
  Ref<Animator> LeaderboardButtonObject;
  bool isReverese = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // car selection, labels, navigation and settings (car_selection.cpp, garage_controls.cpp)
  void Init();
  void SwitchRightSelection();
  void SwitchLeftSelection();
  void SpecsAnimations();
  void GetCash();
  void UpdateCash(int value);
  void CheckOrText();
  void Back();
  void BackToMenu();
  void Exit();
  void MoreGames();
  void RateUS();
  void LeaderboardButton();
  void MusicButtonToggle();
  void SoundsButtonToggle();
  void PostProcessorEffectsToggle();
  void SlowMotionToggle();
  // The shown car's identifier: its object's name.
  std::string CurrentCarId() const;
  CarAttributes* CurrentAttributes() const;

  // buying (purchase.cpp)
  void PurchaseWithCoins();
  // Asks for a rewarded video for the shown car; the payout comes back to the car it
  // was asked for, whichever car is shown by then.
  void WatchVideoForCar();
  void PurchaseWithVideosSuccess(int carIndex);
  void ShareButtonForCash();
  void freeCOinByAD();
  void freeCOinByAD2();

  // paint and finish (paint_mode.cpp)
  void ColorSelection();
  void ConfirmColor();
  void ColorChanged(Color color);
  void ChangeMaterial(int index);

  // rims (rims_mode.cpp)
  void RimsSettings();
  void NextRim();
  void PreviousRim();
  void ConfirmRims();

  // suspension and camber (car_settings_mode.cpp)
  void CarSettingsMode();
  void SuspensionSliderValues(Slider& slider);
  void CamberSliderValues(Slider& slider);
  void ConfirmSettings();
  // Moves a slider by a tenth of its range (its step buttons).
  void StepSlider(Slider& slider, float tenths);

  // the television (tv_moves.cpp)
  void PlaySelectButton();
  void TvUIDisplayOn();
  void TvUIDisplayOff();
  void ReturnFromTVToSelection();

  // camera and fold-out menu (camera_moves.cpp)
  void OtherButton();
  void RevereseOtherButtons();
  void DelayedOff();

 private:
  float purchaseRowWidth_ = 0;  // the buy row's authored width, with both ways to buy
  void ShowCar();
  void ShowAudioSwitches();
  void SwitchTo(int index);
  void CheckCarStatus();
  void UpdateStatBars(float dt);
  void SwitchFlasherReturn();
  void ApplySavedPaint(const std::string& id);
  void ApplySavedFinish(const std::string& id);
  void FitRims();
  // Removes the rims fitted so far and fits `CurrentRimIndex` on every wheel.
  void FitCurrentRim();
  void ShowSavedWheelSettings(CarAttributes& attrs);
  void ShowRideHeight(float suspension);
  void DelayedWheelAlign();
  void DelayedRimsSettingsModeDisplayOn();
  void DelayedRimsSettingsModeDisplayOff();
  void DelayedCarSettingsModeDisplayOn();
  void DelayedCarSettingsModeDisplayOff();
  void BaseUIDisplayOn();
  void ReturnNormalLerping(uint32_t move);
  void RewardShareCheckWithDelay();
  void ShowShareOffer();
  void StartMove(bool& flag, bool& opposite, const ObjectRef& target);
  std::shared_ptr<RewardReceiver> adReceiver_;  // cash videos refresh the labels
  void UpdateCameraMoves();
  void SetCanRotate(bool on);
  void SetMainControls(bool on);
  void ShowCashTotal(int total);
  int ClampedCarIndex(int index, const char* what);
  uint32_t moveSerial_ = 0;  // counts move starts, so a late timed step leaves a newer move be
};

}  // namespace tolvan
