#include "traffic/ragdoll_switcher.h"

#include <algorithm>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"

namespace tolvan {

void RagdollPile::Add(Object& ragdoll) {
  ragdoll.transform().SetParent(&transform(), true);
  std::vector<Object*> now = lying();
  int over = static_cast<int>(now.size()) - std::max(maxLying, 0);
  for (int i = 0; i < over; ++i) world().Destroy(*now[static_cast<size_t>(i)]);
}

std::vector<Object*> RagdollPile::lying() const {
  std::vector<Object*> out;
  for (Object* c : object().children())
    if (!c->pendingDestroy()) out.push_back(c);
  return out;
}

RagdollPile& RagdollPile::Of(World& w) {
  if (auto* p = w.FindObjectOfType<RagdollPile>()) return *p;
  return w.CreateObject("FallenPedestrians").AddComponent<RagdollPile>();
}

void RagdollSwitcher::OnTriggerEnter(Object& other) {
  // Contacts of one physics step arrive together, after the trigger was switched off by
  // the first: only that one knocks the pedestrian down.
  if (other.tag != "Player" || fallen_) return;
  Object* ragdoll = RagdollPed.get();
  // The walker's motion, read before its agent stops.
  Vec3 walk;
  if (auto* agent = GetComponent<NavMeshAgent>()) {
    walk = agent->velocity();
    agent->isStopped = true;
    agent->ResetPath();
  }
  Vec3 car;
  if (auto* rb = other.GetComponent<Rigidbody>())
    car = rb->velocity();
  else if (auto* rb2 = other.GetComponentInParent<Rigidbody>())
    car = rb2->velocity();

  if (Object* figure = NoramlPed.get()) figure->SetActive(false);
  if (ragdoll) {
    // The spare, inactive like its original, waits on the root where the ragdoll hung.
    Transform& rt = ragdoll->transform();
    Object& spare = world().Instantiate(*ragdoll, rt.position(), rt.rotation());
    spare.transform().SetParent(&transform(), true);
    RagdollClone = spare;
    // Off the walking root before it falls, so the root can walk on without it.
    RagdollPile::Of(world()).Add(*ragdoll);
    ragdoll->SetActive(true);
    if (auto* r = ragdoll->GetComponent<Ragdoll>()) {
      Vec3 push = car * pushShare;
      push.y += push.Length() > 0.5f ? pushLift : 0.0f;
      r->SetVelocity(walk + push);
    }
  }
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  fallen_ = true;
}

void RagdollSwitcher::OnEnable() {
  if (!RagdollClone) return;
  RagdollPed = RagdollClone;
  if (Object* figure = NoramlPed.get()) figure->SetActive(true);
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
  if (auto* agent = GetComponent<NavMeshAgent>()) agent->isStopped = false;
  fallen_ = false;
}

}  // namespace tolvan
