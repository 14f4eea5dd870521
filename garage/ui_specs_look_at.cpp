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
  if (to.SqrLength() < 1e-8f) return;
  transform().SetRotation(Quat::LookRotation(to));
}

}  // namespace tolvan
