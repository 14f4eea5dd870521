#pragma once
// A chase camera at a fixed height: each frame it closes a share of the horizontal gap to
// a point offset from the player, playerVelocity ÷ maximumDistance of it per second.
//
// It is also the city's fifth camera view: offered to the follow camera on the same
// object (OfferIsoView), it is switched on when the view button reaches it, follows that
// camera's car, and settles high over it looking down at a slant, so the car and the
// traffic round it read at a glance.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace tolvan {

class FollowCamera;

class IsoCamera : public Component {
 public:
  ObjectRef player;
  float offsetX = -5, offsetZ = 0;  // metres from the player
  // Metres of gap that close at playerVelocity. Zero or less asks for no lag at all:
  // the camera sits on the point rather than dividing by it.
  float maximumDistance = 2;
  float playerVelocity = 10;
  float movementX = 0, movementZ = 0;  // this frame's gap ÷ maximumDistance

  // Set when it serves as a follow camera's offered view: the player is that camera's
  // car, and on entering the view the camera is put viewHeight over the car's point,
  // facing the car. While that follow camera is switched off (another shot holds the
  // camera) it leaves the camera alone, and settles again when it is back.
  Ref<FollowCamera> handedBy;
  float viewHeight = 0;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void FollowHandedCar();
  void Settle();
  bool resettle_ = false;
};

// The iso view's name in the cycle (and in the dump's camera field).
inline constexpr const char* kIsoViewName = "iso";
// Adds an IsoCamera to the follow camera's object, set for the city's streets, and
// offers it as the fifth view. It stays off until the cycle reaches it.
IsoCamera& OfferIsoView(FollowCamera& camera);

}  // namespace tolvan
