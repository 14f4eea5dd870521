/*
 * Counts the switchers on their feet or fallen, then the settled ragdolls in the piles, so one
 * knocked-down pedestrian can count both as fallen and as lying.
 */
#include "traffic/pedestrian_census.h"

#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/world.h"
#include "traffic/ragdoll_switcher.h"

namespace tolvan {

namespace {

// Every part asleep, or as good as still.
bool AtRest(const Ragdoll& r) {
  // Bodies whose handle is empty are passed over, so a ragdoll with none left counts as at rest.
  for (const auto& b : r.bodies)
    if (const Rigidbody* rb = b.get())
      if (!rb->IsSleeping() && rb->velocity().Length() > 0.05f) return false;
  return true;
}

}  // namespace

PedestrianCensus CountPedestrians(World& w) {
  PedestrianCensus c;
  for (RagdollSwitcher* s : w.FindObjectsOfType<RagdollSwitcher>()) {
    if (!s->isActiveAndEnabled()) continue;
    (s->fallen() ? c.fallen : c.walking)++;
  }
  for (RagdollPile* pile : w.FindObjectsOfType<RagdollPile>())
    for (Object* o : pile->lying())
      if (auto* r = o->GetComponent<Ragdoll>(); r && o->activeInHierarchy() && AtRest(*r)) c.ragdollsLying++;
  return c;
}

}  // namespace tolvan
