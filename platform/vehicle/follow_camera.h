#pragma once
// The gameplay camera: follows its target car in one of four views. The scene's one
// instance is reachable statically and its object is tagged "FollowCamera".
// In the hood and wheel views the camera object is parented to the car's camera point
// with a zero local pose; in the chase and top views it places itself every frame.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

enum class CameraView { Chase, Hood, Wheel, Top };

class FollowCamera : public Component {
 public:
  static constexpr const char* kTag = "FollowCamera";
  // The current world's most recently woken live follow camera, or null.
  static FollowCamera* instance();

  Ref<CarController> playerCar;  // target; empty: the camera stays where it is
  void SetTarget(CarController* car);
  void ClearTarget() { SetTarget(nullptr); }

  CameraView view() const { return view_; }
  void SetView(CameraView v);
  void NextView();  // chase → hood → wheel → top → chase
  // Hood entered: hood on, wheel off; wheel entered: the reverse; top: both off;
  // chase leaves them as they were.
  bool hoodView = false;
  bool wheelView = false;

  float distance = 6.0f;      // chase: behind the car
  float height = 2.2f;        // chase: above the car
  float lookHeight = 1.0f;    // chase: aim this far above the car's origin
  float followRate = 6.0f;    // chase: how fast the camera closes in, per second
  float travelBlend = 0.35f;  // chase: how far the view turns towards the direction of travel in a slide
  float topHeight = 22.0f;    // top view height

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void Seat();  // parent to the car's camera point for hood and wheel views
  void Unseat();
  static inline InstanceSlot<FollowCamera> current_;
  CameraView view_ = CameraView::Chase;
  detail::Fresh<bool> placed_;
  detail::Fresh<Vec3> chaseDir_;
};

}  // namespace tolvan
