#pragma once
// The gameplay camera: follows its target car in one of four views, and hands over to a
// fifth that a map may offer. The scene's one instance is reachable statically and its
// object is tagged "FollowCamera".
// In the hood and wheel views the camera object is parented to the car's camera point
// with a zero local pose; in the chase and top views it places itself every frame.
//
// The offered view (the city's iso view) is another component on this camera's object
// that places the camera itself. This camera only hands over: entering the view enables
// that component, leaving it disables it, and in it this camera leaves its pose alone.
// It knows the view by nothing but a component and a name, so the run's own cameras
// (a game library) build on this platform piece and never the other way round, and the
// one cycle of views stays here, where the view button and the dump read it.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

enum class CameraView { Chase, Hood, Wheel, Top, Offered };

class FollowCamera : public Component {
 public:
  static constexpr const char* kTag = "FollowCamera";
  // The current world's most recently woken live follow camera, or null.
  static FollowCamera* instance();

  Ref<CarController> playerCar;  // target; empty: the camera stays where it is
  void SetTarget(CarController* car);
  void ClearTarget() { SetTarget(nullptr); }

  CameraView view() const { return view_; }
  // Offered without a live offered view is chase.
  void SetView(CameraView v);
  // chase → hood → wheel → top → (the offered view, while one is) → chase
  void NextView();
  // "chase", "hood", "wheel", "top", or the offered view's name.
  std::string viewName() const;

  // Offers `view` (a component on this camera's object) as the fifth view under `name`,
  // switched off until the cycle reaches it; null withdraws the offer (back to chase
  // when it was showing). A view destroyed while showing also hands back to chase.
  void OfferView(Component* view, std::string name);
  Component* offeredView() const { return offered_.get(); }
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
  void ShowOffered(bool on);
  static inline InstanceSlot<FollowCamera> current_;
  CameraView view_ = CameraView::Chase;
  Ref<Component> offered_;
  std::string offeredName_;
  detail::Fresh<bool> placed_;
  detail::Fresh<Vec3> chaseDir_;
};

}  // namespace tolvan
