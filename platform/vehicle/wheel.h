#pragma once
// The car's own view of one wheel: its role on the car, its camber and the visible
// wheel it moves. It sits on the same object as the wheel's WheelCollider.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/vehicle/wheel_collider.h"

namespace tolvan {

class Wheel : public Component {
 public:
  bool canSteer = false;
  bool canPower = false;
  bool canHandbrake = false;
  bool isFront = false;  // front axle; the drive and the drift model treat the axles apart
  float camber = 0;      // degrees, applied by Realign
  ObjectRef wheelModel;  // the drawn wheel (rims are mounted under it)

  WheelCollider* wheelCollider() const { return GetComponent<WheelCollider>(); }
  // Puts `camber` on the collider and the drawn wheel at once.
  void Realign();
  // Moves the drawn wheel to the collider's pose.
  void UpdateModel();
};

}  // namespace tolvan
