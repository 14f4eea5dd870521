#include "session/car_bodies_holder.h"

#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "session/object_switch.h"

namespace tolvan {

namespace {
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
