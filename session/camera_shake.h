#pragma once
// A short shake of the camera it sits on (hard hits, the nitro kick). The offset is
// taken off again before the camera places itself, so following is not disturbed.
#include "platform/runtime/component.h"

namespace tolvan {

class CameraShake : public Component {
 public:
  // Shakes by up to `metres`, fading out over `seconds` of real time.
  void Kick(float metres, float seconds);
  float strength() const { return amount_; }

  void Update() override;
  void LateUpdate() override;

 private:
  Vec3 applied_;
  float amount_ = 0, length_ = 0, left_ = 0;
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace tolvan
