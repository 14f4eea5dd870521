// Buying the shown car with cash or by videos, the share reward and free cash.
#include "ads/ad_calls.h"
#include "ads/reward_user.h"
#include "garage/car_attributes.h"
#include "garage/garage_texts.h"
#include "garage/share_manager.h"
#include "garage/ui_manager.h"
#include "profile/player_inventory.h"
#include "session/cars_holder.h"

namespace tolvan {

void UIManager::PurchaseWithCoins() {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  CarAttributes* attrs = CurrentAttributes();
  if (!inv || !attrs) return;
  const std::string id = CurrentCarId();
  // A car already owned is not sold twice.
  if (attrs->UnlockedByDefault || inv->IsCarBought(id)) return;
  // Ownership and payment land together or not at all.
  switch (inv->PurchaseCar(id, attrs->CoinsPrice)) {
    case PlayerInventory::Purchase::kTooLittleCash:
      if (NotEnoughCashPopup) NotEnoughCashPopup->SetActive(true);
      return;
    case PlayerInventory::Purchase::kNotSaved:
      // The profile's notice tells the player; the labels show what the store holds.
      world().log().Error("UIManager: the purchase of " + id + " could not be saved");
      break;
    case PlayerInventory::Purchase::kBought:
    case PlayerInventory::Purchase::kAlreadyOwned:
      break;
  }
  GetCash();
  CheckCarStatus();
}

void UIManager::WatchVideoForCar() {
  VideoRequestCar = CurrentIndex;
  AdCalls* ads = AdCalls::instance.get();
  if (!ads) {
    world().log().Write("UIManager: no rewarded video service; car " + std::to_string(CurrentIndex) + " stays locked");
    return;
  }
  // The tag names the car, so the video counts for it even if the player moves on meanwhile.
  ads->RewardVideo(CarVideoTag(CurrentCarId()));
}

int UIManager::CarIndexOf(const std::string& id) const {
  if (!carHolderScript) return -1;
  const auto& cars = carHolderScript->cars;
  for (size_t i = 0; i < cars.size(); ++i)
    if (cars[i] && cars[i]->name + "(Clone)" == id) return static_cast<int>(i);
  return -1;
}

void UIManager::PurchaseWithVideosSuccess(int carIndex) {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!inv || !carHolderScript || carIndex < 0 || static_cast<size_t>(carIndex) >= carHolderScript->cars.size()) return;
  const ObjectRef& tpl = carHolderScript->cars[static_cast<size_t>(carIndex)];
  if (!tpl) return;
  const CarAttributes* attrs = tpl->GetComponent<CarAttributes>();
  const std::string id = tpl->name + "(Clone)";
  // The count starts at the car's number of videos the first time, so one video is
  // not enough for a car that asks several.
  std::optional<int> left = inv->PayCarVideo(id, attrs ? attrs->VideosToUnlock : 1);
  if (!left) world().log().Error("UIManager: the video for " + id + " could not be saved");
  // CheckCarStatus shows what the store holds.
  if (carIndex == CurrentIndex) CheckCarStatus();
}

void UIManager::ShareButtonForCash() {
  if (ShareManager::Instance) ShareManager::Instance->ShareNow(false);
  Invoke(5.0f, [this] { RewardShareCheckWithDelay(); });
}

void UIManager::RewardShareCheckWithDelay() {
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!inv) return;
  int reward = ShareManager::Instance ? ShareManager::Instance->FirstTimeShareReward : 500;
  // The reward and its flag together: a reward paid with no flag would pay again.
  if (inv->ClaimShareReward(reward) == PlayerInventory::ShareReward::kNotSaved)
    world().log().Error("UIManager: the share reward could not be saved");
  GetCash();
  ShowShareOffer();
}

void UIManager::ShowShareOffer() {
  Text* t = ShareLabel.get();
  PlayerInventory* inv = PlayerInventory::Instance.get();
  if (!t || !inv) return;
  t->text = GarageText(inv->IsShareClaimed() ? "ShareAgain" : "Share", inv->GetLanguageSelected());
}

void UIManager::freeCOinByAD() { UpdateCash(10000); }
void UIManager::freeCOinByAD2() { UpdateCash(20000); }

}  // namespace tolvan
