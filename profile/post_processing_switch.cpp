/*
 * Keeps the effects object and the profile's stored 1 or 0 in step, in either direction, and does
 * without whichever of the two is absent.
 */
#include "profile/post_processing_switch.h"

#include "profile/player_inventory.h"
#include "profile/post_processor_shared.h"

namespace tolvan {
namespace {

void SetEffectsObject(World& w, bool on) {
  if (PostProcessorShared* p = PostProcessorShared::Instance.in(w)) p->object().SetActive(on);
}

}  // namespace

bool PostProcessingIsOn(World& w) {
  PostProcessorShared* p = PostProcessorShared::Instance.in(w);
  return p && p->object().activeSelf();
}

void SetPostProcessing(World& w, bool on) {
  SetEffectsObject(w, on);
  // Stores the object's real state, not `on`: with no effects object, a request for on stores 0.
  if (PlayerInventory* profile = PlayerInventory::Instance.in(w)) profile->SetHDMode(PostProcessingIsOn(w) ? 1 : 0);
}

void ApplyStoredPostProcessing(World& w) {
  PlayerInventory* profile = PlayerInventory::Instance.in(w);
  SetEffectsObject(w, profile && profile->GetHDMode() == 1);
}

}  // namespace tolvan
