#pragma once
// Sets up a gameplay scene: spawns the car chosen in the garage at the start point of
// the stored mode and level, fits its stored rims, hands it to the follow camera and
// the drift score, switches the HUD on, and applies the garage's wheel settings 0.2 s
// later. Other gameplay components reach the spawned car through PlayerCar (player_car.h).
#include "platform/runtime/singleton.h"

namespace tolvan {

class ScenesController : public Component {
 public:
  static inline InstanceSlot<ScenesController> Instance;

  ObjectRef CarPos;                // free-mode start marker
  ObjectRef GameplayCamera;        // carries the follow camera
  ObjectRef ScoreManagerObject;    // carries the drift score
  ObjectRef GameplayCanvasObject;  // the driving HUD
  ObjectRef tempCar;               // the spawned player car

  // In Awake, so the car exists before any component of the scene starts (the run's
  // controller looks for it when it starts).
  void Awake() override;
  void DelayedAttachments();

 private:
  void SetUp();
  Pose StartPose(int mode);
  void FitRims(Object& car);
};

}  // namespace tolvan
