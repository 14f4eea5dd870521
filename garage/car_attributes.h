#pragma once
// The per-car record on each car template: price, health, how it can be had, whether
// it can be painted, its body materials and the limits of its wheel settings.
#include <memory>

#include "platform/runtime/assets.h"
#include "platform/runtime/component.h"

namespace tolvan {

class CarAttributes : public Component {
 public:
  int CoinsPrice = 0;
  int HealthPoints = 0;
  bool CanPurchaseWithShare = false;  // hides the watch-video purchase
  bool UnlockedByDefault = false;
  Color HUDColor{1, 1, 1, 1};
  bool CanCustomizeColor = false;
  std::shared_ptr<Material> BodyMaterial;
  std::shared_ptr<Material> BodyDestroyedMaterial;
  float MinSuspensionValue = 0.01f;
  float MaxSuspensionValue = 0.5f;
  float DefaultSuspensionValue = 0.14f;
  float MinCamberValue = 3;
  float MaxCamberValue = 6;
  // Rewarded videos that unlock the car; the count starts here the first time one is
  // watched for it.
  int VideosToUnlock = 3;
};

}  // namespace tolvan
