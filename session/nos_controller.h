#pragma once
// The nitro button's handler: holding nitro also holds the gas pedal, so one thumb
// gives throttle and boost together. While nitro burns the camera widens and kicks.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class PedalButton;

class nosController : public Component {
 public:
  static inline InstanceSlot<nosController> _instance;

  Ref<PedalButton> gasBtn;
  ObjectRef cameraObject;       // the gameplay camera, widened while nitro burns
  float boostFieldOfView = 10;  // degrees added at full boost

  void Start() override;
  void Update() override;
  // A button hidden while held (pause) lets go of the gas it was holding.
  void OnDisable() override;

  void nosPressed();
  void nosReleased();

 private:
  bool held_ = false;
  bool wasBurning_ = false;
  float baseFov_ = -1;
  float boost_ = 0;  // 0..1, eased
};

}  // namespace tolvan
