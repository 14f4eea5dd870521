#pragma once
// The promotion popup: shown on the first starts of its scene, at most PromoDisplayCount
// times per profile (the profile's promotion counter: +1 a showing, +4 when its link is
// followed, so the default limit of 2 then ends it). On the very first start no language
// is chosen yet, and the language screen asks for the check after the player's pick.
#include "platform/runtime/singleton.h"

namespace tolvan {

class LanguageManager;

class CrossPromoManager : public Component {
 public:
  static inline InstanceSlot<CrossPromoManager> _instance;
  static CrossPromoManager* Instance() { return _instance.get(); }

  ObjectRef CrossPromoPopup;
  int PromoDisplayCount = 2;

  void Awake() override { ClaimInstance(_instance, this); }
  void OnDestroy() override;
  void Start() override;

  // Shows the popup while the counter is below the limit, counting the showing. Without a
  // profile nothing is counted, so nothing is shown.
  void CrossPromoCheck();
};

// The language screen's first pick runs the scene's popup check, when the scene has one.
void CheckCrossPromoAfterFirstPick(LanguageManager& languages);

}  // namespace tolvan
