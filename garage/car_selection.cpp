// The garage's start-up, the ring of cars, the show-car refresh and the stat bars.
#include <algorithm>
#include <cmath>

#include "ads/ad_calls.h"
#include "ads/reward_user.h"
#include "flow/shared_object.h"
#include "garage/car_attributes.h"
#include "garage/ui_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "profile/player_inventory.h"
#include "session/cars_holder.h"

namespace tolvan {

namespace {

// A fill target in 0..1; a zero or broken scale gives an empty bar, not NaN.
float FillTarget(float value, float scale) {
  // A value of 150 on a scale of 200 gives 0.75, and 250 gives 1. Dividing by 0 gives infinity or
  // NaN, so the finite test comes before the clamp, which would turn infinity into a full bar.
  float t = value / scale;
  return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

void SetActive(const ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void UIManager::Awake() { ClaimInstance(Instance, this); }

void UIManager::Start() {
  world().time().timeScale = 1;
  Init();
  // A cash video is paid into the profile by the ad mediation; the garage only shows it.
  if (AdCalls* ads = AdCalls::instance.get()) {
    RewardReceiver r;
    r.CashPaid = [this](int32_t, int32_t) { GetCash(); };
    // The video may belong to a car other than the one on the stand, so the car is looked up by
    // its id and not taken from CurrentIndex.
    r.CarVideoWatched = [this](const std::string& car) {
      int index = CarIndexOf(car);
      if (index < 0)
        world().log().Write("UIManager: a video for " + car + ", which this garage does not hold");
      else
        PurchaseWithVideosSuccess(index);
    };
    adReceiver_ = ads->AddRewardReceiver(std::move(r));
  }
}

// The shown instance's object name is the profile's key for ownership, videos and wheel settings.
// A "(Clone)" in it stays part of the key; only the displayed name has it cut.
std::string UIManager::CurrentCarId() const { return CurrentSelectedCar ? CurrentSelectedCar->name : std::string(); }

CarAttributes* UIManager::CurrentAttributes() const {
  return CurrentSelectedCar ? CurrentSelectedCar->GetComponent<CarAttributes>() : nullptr;
}

// An index outside the list becomes 0, not the nearest end: with 5 cars, both -1 and 5 give 0. An
// empty list gives 0 too, so the result alone does not prove that a car exists.
int UIManager::ClampedCarIndex(int index, const char* what) {
  size_t n = carHolderScript ? carHolderScript->cars.size() : 0;
  if (index >= 0 && static_cast<size_t>(index) < n) return index;
  world().log().Error(std::string("UIManager: ") + what + " " + std::to_string(index) + " is outside the car list (" +
                      std::to_string(n) + " cars); showing car 0");
  return 0;
}

// The order matters: the holder is needed to check the stored index, the index picks the car for
// ShowCar, and CheckCarStatus reads the car that ShowCar put on the stand.
void UIManager::Init() {
  if (!carHolderScript) carHolderScript = GetComponent<CarsHolder>();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  CurrentIndex = ClampedCarIndex(inv ? inv->GetLastSelectedCar() : 0, "the last selected car");
  ShowCar();
  CheckCarStatus();
  GetCash();
  int best = inv ? inv->GetHeighestScore() : 0;
  for (auto& t : GarageTopScoreText)
    if (t) t->text = std::to_string(best);
  SpecsAnimations();
  // The switches show what is stored, so their first press stores the opposite of it.
  // The effects toggle is brought in line by its own setter a moment after the garage opens.
  if (inv)
    if (Toggle* t = SlowMoToggleEffect.get()) t->SetIsOnWithoutNotify(inv->GetSlowMo() == 1);
  ShowAudioSwitches();
  ShowShareOffer();
}

void UIManager::ShowCar() {
  if (!carHolderScript || carHolderScript->cars.empty()) {
    world().log().Error("UIManager: no cars to show");
    return;
  }
  // Only an empty list is caught above. CurrentIndex must already be in range, which Init ensures
  // through ClampedCarIndex and the two switch buttons by wrapping.
  const ObjectRef& tpl = carHolderScript->cars[static_cast<size_t>(CurrentIndex)];
  if (!tpl) return;
  Pose at = CarHolderPos ? CarHolderPos->transform().pose() : Pose{};
  Object& car = world().Instantiate(*tpl, at.position, at.rotation);
  // On the stand: no physics, no driving.
  if (auto* cc = car.GetComponent<CarController>()) cc->SetEnabled(false);
  if (auto* rb = car.GetComponent<Rigidbody>()) rb->isKinematic = true;
  CurrentSelectedCar = car;
  PreviousRims.clear();  // the rims of the car before went with it
}

void UIManager::SwitchRightSelection() {
  int n = carHolderScript ? static_cast<int>(carHolderScript->cars.size()) : 0;
  // Wraps at the right end: with 4 cars, index 3 would become 4, which is above 3, so car 0
  // follows. A single car is followed by itself and is built anew.
  if (n > 0) SwitchTo(CurrentIndex + 1 > n - 1 ? 0 : CurrentIndex + 1);
}

void UIManager::SwitchLeftSelection() {
  int n = carHolderScript ? static_cast<int>(carHolderScript->cars.size()) : 0;
  if (n > 0) SwitchTo(CurrentIndex - 1 < 0 ? n - 1 : CurrentIndex - 1);
}

// Expects an index inside the list. The old car is destroyed while CurrentSelectedCar still refers
// to it, because ShowCar overwrites that reference; the status check comes last since it reads the
// new car.
void UIManager::SwitchTo(int index) {
  CurrentIndex = index;
  if (CurrentSelectedCar) world().Destroy(*CurrentSelectedCar);
  SetActive(SwitchFlasher, true);
  Invoke(0.3f, [this] { SwitchFlasherReturn(); });
  ShowCar();
  SpecsAnimations();
  CheckCarStatus();
}

void UIManager::SwitchFlasherReturn() { SetActive(SwitchFlasher, false); }

// Brings the buttons, texts, bars, paint and wheel settings in line with the car on the stand, and
// also writes to the profile and SharedObject. It has to run after every change of car; without
// attributes or a profile it logs and leaves everything as it was.
void UIManager::CheckCarStatus() {
  CarAttributes* attrs = CurrentAttributes();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!attrs || !inv) {
    world().log().Error("UIManager: the shown car has no CarAttributes, or there is no profile");
    return;
  }
  const std::string id = CurrentCarId();
  bool owned = inv->IsCarBought(id) || attrs->UnlockedByDefault;
  if (owned) {
    SetActive(PurchaseOptionsHolder, false);
    SetActive(PlayButton, true);
    SetActive(LockImage, false);
    // Despite their name, these objects are shown for an owned car and hidden for a locked one.
    for (auto& o : LockedObjects) SetActive(o, true);
    // A car that keeps its factory paint offers no picker that could not act.
    SetActive(PaintButton, attrs->CanCustomizeColor);
  } else {
    for (auto& o : LockedObjects) SetActive(o, false);
    SetActive(LockImage, true);
    SetActive(VideoButton, !attrs->CanPurchaseWithShare);
    SetActive(OrTextHolder, !attrs->CanPurchaseWithShare);  // no "or" before nothing
    // A price with no second way to buy stands alone in the middle of the row.
    if (Object* row = PurchaseOptionsHolder.get())
      if (auto* rt = row->GetComponent<RectTransform>()) {
        // The row's full width is recorded once, before it is first narrowed; 0 or less means not
        // recorded yet. Reading it later could pick up the narrowed width and lose the original.
        if (purchaseRowWidth_ <= 0) purchaseRowWidth_ = rt->sizeDelta.x;
        Transform* coins = row->transform().Find("PurchaseWithCoins");
        const RectTransform* crt = coins ? coins->object().GetComponent<RectTransform>() : nullptr;
        // With a 400 wide row and a 180 wide coins button, a share car gets 180 and the next car
        // without that option gets 400 back.
        rt->sizeDelta.x = attrs->CanPurchaseWithShare && crt ? crt->sizeDelta.x : purchaseRowWidth_;
      }
    if (CoinsPriceText) CoinsPriceText->text = std::to_string(attrs->CoinsPrice);
    SetActive(PurchaseOptionsHolder, true);
    SetActive(PlayButton, false);
    CheckOrText();
  }
  // The remaining videos of this car, never below 0 (a never-started count reads 0).
  if (VideosPriceText) {
    // With no count stored for this car, the full VideosToUnlock is shown, for example 3.
    int left = inv->HasCarVideos(id) ? inv->GetRemainCarVideos(id, attrs->VideosToUnlock) : attrs->VideosToUnlock;
    VideosPriceText->text = std::to_string(std::max(left, 0));
  }
  if (CarNameText) {
    std::string name = id;
    if (auto cut = name.rfind("(Clone)"); cut != std::string::npos) name.erase(cut);
    CarNameText->text = name;
  }
  inv->CurrentHealthPoints = attrs->HealthPoints;
  // Stored for locked cars too, so the garage opens next time on the car last looked at, owned or
  // not.
  inv->SetLastSelectedCar(CurrentIndex);

  if (StoreSpeedFiller) StoreSpeedFiller->fillAmount = 0;
  if (StoreHealthFiller) StoreHealthFiller->fillAmount = 0;
  // The store bars restart from empty and grow in UpdateStatBars until they reach these targets,
  // which are fractions of MaxHealth and MaxSpeed.
  TargetHealthFillAmount = FillTarget(static_cast<float>(attrs->HealthPoints), MaxHealth);
  auto* cc = CurrentSelectedCar->GetComponent<CarController>();
  TargetSpeedFillAmount = FillTarget(cc ? cc->topSpeed : 0.0f, MaxSpeed);
  StartFillingSpeed = StartFillingHealth = true;

  // Without a body material the profile keeps the HUD colour it had before.
  if (attrs->BodyMaterial) inv->CurrentHUDColor = attrs->BodyMaterial->color;
  if (SharedObject::Instance) SharedObject::Instance->CarIndex = CurrentIndex;

  if (attrs->CanCustomizeColor)
    ApplySavedPaint(id);
  else
    SetActive(ColorPicker, false);
  ApplySavedFinish(id);
  ShowSavedWheelSettings(*attrs);
  FitRims();
}

void UIManager::SpecsAnimations() {
  for (Image* i : {SpeedLineFiller.get(), HealthLineFiller.get(), SpeedBoxFiller.get(), HealthBoxFiller.get()})
    if (i) i->fillAmount = 0;
  StartLineFilling = true;
}

void UIManager::Update() {
  UpdateStatBars(world().time().deltaTime);
  UpdateCameraMoves();
}

void UIManager::UpdateStatBars(float dt) {
  auto gain = [](const Ref<Image>& img, float amount) {
    if (Image* i = img.get()) i->fillAmount = std::clamp(i->fillAmount + amount, 0.0f, 1.0f);
  };
  // An unset bar counts as full, so a stage waiting for it ends instead of running on forever.
  auto fill = [](const Ref<Image>& img) { return img ? img->fillAmount : 1.0f; };
  if (StartLineFilling) {
    gain(SpeedLineFiller, FillingLineSpeed * dt);
    gain(HealthLineFiller, FillingLineSpeed * dt);
    // Both lines start at 0 and gain the same amount each frame, so testing the health line covers
    // the speed line as well.
    if (fill(HealthLineFiller) >= 1) {
      StartLineFilling = false;
      StartBoxFilling = true;
    }
  }
  if (StartBoxFilling) {
    gain(SpeedBoxFiller, FillingBoxSpeed * dt);
    gain(HealthBoxFiller, FillingBoxSpeed * dt);
    if (fill(HealthBoxFiller) >= 1) StartLineFilling = StartBoxFilling = false;
  }
  if (StartFillingSpeed) {
    gain(StoreSpeedFiller, FillingBoxSpeed * dt);
    // The bar can pass its target by less than one step: with a target of 0.75 and steps of 0.1 it
    // stops at about 0.8. Targets never exceed 1, where the fill is clamped, so the end is reached
    // as long as the speed is positive.
    if (TargetSpeedFillAmount <= fill(StoreSpeedFiller)) StartFillingSpeed = false;
  }
  if (StartFillingHealth) {
    gain(StoreHealthFiller, FillingBoxSpeed * dt);
    if (TargetHealthFillAmount <= fill(StoreHealthFiller)) StartFillingHealth = false;
  }
}

void UIManager::ShowCashTotal(int total) {
  if (CurrentCashText) CurrentCashText->text = std::to_string(total);
}

void UIManager::GetCash() {
  int cash = PlayerInventory::Instance ? PlayerInventory::Instance->GetCash() : 0;
  for (Text* t : {CurrentCashText.get(), MyCash.get(), RewardPanelCashText.get()})
    if (t) t->text = std::to_string(cash);
}

// Shows the total the profile returns, then GetCash reads it again for all three cash texts.
// Without a profile nothing changes, not even the text.
void UIManager::UpdateCash(int value) {
  if (!PlayerInventory::Instance) return;
  ShowCashTotal(PlayerInventory::Instance->UpdateCash(value));
  GetCash();
  if (CurrentCashText) world().log().Write(CurrentCashText->text);
}

// 0 selects Arabic and 1 English, which is also the choice without a profile. Other values leave
// both objects as they are.
void UIManager::CheckOrText() {
  int lang = PlayerInventory::Instance ? PlayerInventory::Instance->GetLanguageSelected() : 1;
  if (lang == 0) {
    SetActive(OrTextArabic, true);
    SetActive(OrTextEnglish, false);
  } else if (lang == 1) {
    SetActive(OrTextArabic, false);
    SetActive(OrTextEnglish, true);
  }
}

}  // namespace tolvan
