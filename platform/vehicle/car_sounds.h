#pragma once
// What a car sounds like: the engine note follows the revs and the throttle, the
// tyres squeal with the slide, hits thump by how hard they were, nitro hisses when lit.
// The car's audio sources carry the sounds; this only steers them.
#include "platform/runtime/audio.h"
#include "platform/runtime/world.h"

namespace tolvan {

class CarController;

class CarSounds : public Component {
 public:
  Ref<AudioSource> engine;        // looping "engine"
  Ref<AudioSource> skid;          // looping "skid"
  Ref<AudioSource> effects;       // one-shots: impacts, nitro
  float minImpactSpeed = 2.0f;    // m/s below which a touch is silent
  float fullImpactSpeed = 15.0f;  // m/s at which a hit is at full volume

  void Update() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  bool nitroWas_ = false;
};

// Adds the three sources and a CarSounds to a car object.
CarSounds& AddCarSounds(Object& car);

}  // namespace tolvan
