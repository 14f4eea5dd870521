#include "platform/vehicle/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/clips.h"
#include "platform/vehicle/car_controller.h"

namespace tolvan {

void CarSounds::Update() {
  auto* car = GetComponent<CarController>();
  if (!car) return;
  if (engine) {
    float span = std::max(1.0f, car->engine.maxRpm - car->engine.idleRpm);
    engine->param = std::clamp((car->engineRpm() - car->engine.idleRpm) / span, 0.0f, 1.0f);
    engine->param2 = car->inputs().throttle;
  }
  if (skid) {
    // Squeal starts a little past straight-line grip and is full in a deep slide; a
    // car rolling slowly makes no noise whatever its angle.
    float angle = std::fabs(car->SlipAngle());
    if (angle > 90) angle = 180 - angle;  // rolling backwards is not a slide
    float slip = std::clamp((angle - 6.0f) / 30.0f, 0.0f, 1.0f);
    skid->param = car->speed() > 15.0f ? slip : 0.0f;
  }
  bool nitro = car->nitroRunning();
  if (nitro && !nitroWas_ && effects) effects->PlayOneShot(SynthClip("nitro"));
  nitroWas_ = nitro;
}

void CarSounds::OnCollisionEnter(const Collision& c) {
  if (!effects || c.relativeSpeed < minImpactSpeed) return;
  effects->volume = std::clamp(c.relativeSpeed / fullImpactSpeed, 0.2f, 1.0f);
  effects->PlayOneShot(SynthClip("impact"));
}

CarSounds& AddCarSounds(Object& car) {
  auto loop = [&car](const char* clip, float volume) {
    auto& s = car.AddComponent<AudioSource>();
    s.clip = SynthClip(clip);
    s.loop = true;
    s.playOnAwake = true;
    s.volume = volume;
    return &s;
  };
  auto& sounds = car.AddComponent<CarSounds>();
  sounds.engine = loop("engine", 0.55f);
  sounds.skid = loop("skid", 0.45f);
  auto& fx = car.AddComponent<AudioSource>();
  sounds.effects = &fx;
  return sounds;
}

}  // namespace tolvan
