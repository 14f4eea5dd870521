#pragma once
// The orbit gate on the garage camera: the drag orbit works only while a finger is on
// the orbit area and the garage allows it (the rims, settings and television modes
// forbid it while they are open).
#include "garage/orbit_garage.h"
#include "platform/runtime/ui.h"

namespace tolvan {

class OrbitListener : public Component {
 public:
  bool CanRotate = true;
  Ref<OrbitGarage> orbit;     // the camera-orbit component it gates
  Ref<Selectable> touchArea;  // pressed while a finger is on the orbit area

  void Start() override {
    if (!orbit) orbit = GetComponent<OrbitGarage>();
  }
  void Update() override {
    if (OrbitGarage* o = orbit.get()) {
      bool touched = touchArea && touchArea->pressed();
      o->SetEnabled(touched && CanRotate);
    }
  }
};

}  // namespace tolvan
