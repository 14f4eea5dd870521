#include "session/car_bodies_holder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "session/object_switch.h"

namespace tolvan {

namespace {
// The same small number for the same spot, so corners shared by several faces move
// together and the crumpled body has no cracks.
float Noise(Vec3 p) {
  uint32_t h = uint32_t(int32_t(std::lround(p.x * 50))) * 73856093u ^
               uint32_t(int32_t(std::lround(p.y * 50))) * 19349663u ^
               uint32_t(int32_t(std::lround(p.z * 50))) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 0xffff) / 65535.0f;
}

// A crushed copy of a body: the nose pushed in and down, the roof sagging, dents all
// over, the paint darkened.
MeshRef Crumpled(const Mesh& m) {
  auto out = std::make_shared<Mesh>(m);
  out->name = m.name + "_crumpled";
  float front = m.boundsMax.z, top = m.boundsMax.y;
  for (size_t i = 0; i < out->positions.size(); ++i) {
    Vec3& p = out->positions[i];
    Vec3 at = m.positions[i];
    float nose = std::max(0.0f, at.z - front * 0.45f);
    p.z -= nose * 0.45f;
    p.y -= nose * 0.25f;
    if (at.y > top * 0.8f) p.y -= 0.1f + 0.08f * Noise(at * 0.5f);
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3{};
    p -= n * (0.09f * Noise(at));
  }
  for (Color& c : out->colors) c = {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
  out->RecalculateBounds();
  ++out->version;
  return out;
}

void PlayParticles(const ObjectRef& o) {
  if (!o) return;
  for (auto* ps : o->GetComponentsInChildren<ParticleSystem>()) ps->Play();
}
}  // namespace

// Older templates name the parts only by their objects: find them below this one.
void CarBodiesHolder::Awake() {
  auto find = [this](ObjectRef& slot, const char* name) {
    if (slot) return;
    if (Transform* t = transform().Find(name)) slot = ObjectRef(t->object());
  };
  find(NormalBody, "NormalBody");
  find(DamagedBody, "DamagedBody");
  find(Shadow, "Shadow");
  find(Exhaust, "Exhaust");
  find(Explode, "Explode");
  find(otherparticle, "otherparticle");
  if (!wheelcollider)
    if (Object* car = Car())
      if (Transform* t = car->transform().Find("WheelColliders")) wheelcollider = ObjectRef(t->object());
}

Object* CarBodiesHolder::Car() const {
  auto* cc = object().GetComponentInParent<CarController>();
  return cc ? &cc->object() : nullptr;
}

void CarBodiesHolder::DeformMesh() {
  SetActive(wheelcollider, false);
  SetActive(Exhaust, false);
  for (const ObjectRef& w : Wheels) SetActive(w, false);
  if (FollowCamera* cam = FollowCamera::instance()) cam->ClearTarget();
  SetActive(Shadow, false);
  SetActive(Explode, true);
  PlayParticles(Explode);
  PlayParticles(otherparticle);
  SetActive(NormalBody, false);
  SetActive(DamagedBody, true);
  if (DamagedBody && !crumpled_) {
    crumpled_ = true;
    for (auto* mr : DamagedBody->GetComponentsInChildren<MeshRenderer>(true))
      if (mr->mesh) mr->mesh = Crumpled(*mr->mesh);
  }
  if (Object* car = Car())
    if (auto* rb = car->GetComponent<Rigidbody>()) {
      if (intactDrag_ < 0) intactDrag_ = rb->drag;
      rb->drag = 1.5f;
    }
}

void CarBodiesHolder::SwitchFromDamagedToNormal() {
  SetActive(wheelcollider, true);
  for (const ObjectRef& w : Wheels) SetActive(w, true);
  SetActive(Shadow, true);
  Object* car = Car();
  if (FollowCamera* cam = FollowCamera::instance(); cam && car) cam->SetTarget(car->GetComponent<CarController>());
  SetActive(Explode, false);
  SetActive(Exhaust, true);
  if (otherparticle)
    for (auto* ps : otherparticle->GetComponentsInChildren<ParticleSystem>()) ps->Stop();
  SetActive(DamagedBody, false);
  SetActive(NormalBody, true);
  // The car's own drag, not a fixed figure: the repaired car drives as before.
  if (car)
    if (auto* rb = car->GetComponent<Rigidbody>(); rb && intactDrag_ >= 0) rb->drag = intactDrag_;
}

}  // namespace tolvan
