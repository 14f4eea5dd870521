#pragma once
// A slow-motion zone: a fast drift through it slows time to a tenth, the camera leaves
// the car and glides to one of the scene's cinematic viewpoints while turning to keep
// the car in the picture, "SLOW MOTION" shows, the music drops in pitch, and when normal speed returns the drift
// multiplier goes up if the car is still at drift speed.
#include <vector>

#include "platform/runtime/component.h"

namespace tolvan {

class SlowMoTrigger : public Component {
 public:
  ObjectRef PlayerCar;
  ObjectRef followCam;
  std::vector<ObjectRef> SlowMoCams;
  bool isStartLerping = false;
  float speed = 0.5f;
  float startTime = 0;  // real time
  float journeyLength = 0;
  int RandomPick = 0;
  float nearViewpoint = 35;  // metres: viewpoints this close to the car are preferred
  float aimHeight = 0.6f;    // metres above the car's origin the shot looks at

  void OnTriggerEnter(Object& other) override;
  void Update() override;
  void ReturnFromSlowMo();

  // A moment of any zone is running: entries meanwhile are ignored.
  static bool MomentRunning(const World& w);

 private:
  Routine ReseatCamera();
  uint32_t seed_ = 0;
};

}  // namespace tolvan
