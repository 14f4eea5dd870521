/*
 * LateUpdate adds a random, fading offset to the local position and stores it; the next Update
 * subtracts exactly that.
 */
#include "session/camera_shake.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

void CameraShake::Kick(float metres, float seconds) {
  // A running shake is never weakened: 0.4 m with half its time left still counts as 0.2 m against
  // a new 0.1 m kick.
  amount_ = std::max(amount_ * (length_ > 0 ? left_ / length_ : 0.0f), metres);
  length_ = left_ = std::max(seconds, 0.01f);
}

void CameraShake::Update() {
  transform().localPosition -= applied_;
  applied_ = {};
}

void CameraShake::LateUpdate() {
  if (left_ <= 0) return;
  left_ -= world().time().unscaledDeltaTime;
  float k = std::max(left_, 0.0f) / length_;
  auto rnd = [this] {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24) * 2.0f - 1.0f;
  };
  applied_ = Vec3{rnd(), rnd() * 0.6f, rnd()} * (amount_ * k);
  transform().localPosition += applied_;
  if (left_ <= 0) amount_ = 0;
}

}  // namespace tolvan
