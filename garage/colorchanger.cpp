/*
 * Moves one material's colour toward a random target each frame; when time runs out, the target
 * goes to the emission colour and a new one is drawn.
 */
#include "garage/colorchanger.h"

#include "platform/runtime/render_components.h"

namespace tolvan {

void colorchanger::Update() {
  auto* mr = GetComponent<MeshRenderer>();
  if (!mr || x < 0) return;
  auto idx = static_cast<size_t>(x);
  Material* m = idx < mr->materials.size() ? mr->materials[idx].get() : (x == 0 ? mr->material.get() : nullptr);
  if (!m) return;
  float d = world().time().deltaTime;
  if (timeLeft <= d) {
    m->SetColor("_EmissionColor", targetColor);
    std::uniform_real_distribution<float> u(0, 1);
    targetColor = {u(rng_), u(rng_), u(rng_), 1};
    timeLeft = 3;
    return;
  }
  // Dividing by the time left keeps the pace even: 1 s frames cover 1/3, then 1/2 of the rest.
  float f = d / timeLeft;
  Color c = m->color;
  m->color = {c.r + (targetColor.r - c.r) * f, c.g + (targetColor.g - c.g) * f, c.b + (targetColor.b - c.b) * f,
              c.a + (targetColor.a - c.a) * f};
  timeLeft -= d;
}

}  // namespace tolvan
