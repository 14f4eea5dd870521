#include "profile/post_processing_switch.h"

#include "flow/post_processor_shared.h"
#include "profile/player_inventory.h"

namespace tolvan {
namespace {

void SetEffectsObject(bool on) {
  if (PostProcessorShared* p = PostProcessorShared::Instance.get()) p->object().SetActive(on);
}

}  // namespace

bool PostProcessingIsOn(World&) {
  PostProcessorShared* p = PostProcessorShared::Instance.get();
  return p && p->object().activeSelf();
}

void SetPostProcessing(World& w, bool on) {
  SetEffectsObject(on);
  if (PlayerInventory* profile = PlayerInventory::Instance.get()) profile->SetHDMode(PostProcessingIsOn(w) ? 1 : 0);
}

void ApplyStoredPostProcessing(World&) {
  PlayerInventory* profile = PlayerInventory::Instance.get();
  SetEffectsObject(profile && profile->GetHDMode() == 1);
}

}  // namespace tolvan
