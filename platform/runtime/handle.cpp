#include "platform/runtime/handle.h"

#include "platform/runtime/clone_context.h"
#include "platform/runtime/world.h"

namespace tolvan::detail {

// A handle being copied is redirected only by a copy running in its target's own world.
std::shared_ptr<ObjectLife> RemapOnCopy(const std::shared_ptr<ObjectLife>& life) {
  if (!life || !life->object) return life;
  if (CloneContext* ctx = life->object->world().cloneContext()) {
    auto it = ctx->objects.find(life.get());
    if (it != ctx->objects.end()) return it->second;
  }
  return life;
}

std::shared_ptr<ComponentLife> RemapOnCopy(const std::shared_ptr<ComponentLife>& life) {
  if (!life || !life->component || !life->component->objectPtr()) return life;
  if (CloneContext* ctx = life->component->world().cloneContext()) {
    auto it = ctx->components.find(life.get());
    if (it != ctx->components.end()) return it->second;
  }
  return life;
}

}  // namespace tolvan::detail
