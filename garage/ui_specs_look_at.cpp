#include "garage/ui_specs_look_at.h"

#include <cmath>

#include "platform/runtime/render_components.h"

namespace tolvan {

void UISpecsLookAt::Update() {
  Camera* cam = Camera::Main(world());
  if (!cam) return;
  // A panel's face is the side its forward axis points away from, so the camera has
  // to stand behind the forward axis for the text to read the right way round.
  Vec3 to = transform().position() - cam->transform().position();
  // A camera standing on the panel gives no direction: keep the last one.
  Vec3 flat{to.x, 0, to.z};
  if (to.SqrLength() < 1e-8f) return;
  float yaw = std::atan2(to.x, to.z) * kRad2Deg;
  float pitch = flat.SqrLength() < 1e-12f ? (to.y > 0 ? -90.0f : 90.0f)
                                          : -std::atan2(to.y, std::sqrt(flat.SqrLength())) * kRad2Deg;
  transform().SetRotation(Quat::Euler(pitch, yaw, 0));
}

}  // namespace tolvan
