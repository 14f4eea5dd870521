#pragma once
// A switch that shows a promotion object: the first of AdsArray.
#include <vector>

#include "platform/runtime/world.h"

namespace tolvan {

class CrossPromotion : public Component {
 public:
  std::vector<ObjectRef> AdsArray;

  void CallCrossPromoAd() {
    if (!AdsArray.empty() && AdsArray.front()) AdsArray.front()->SetActive(true);
  }
};

}  // namespace tolvan
