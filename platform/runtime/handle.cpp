#include "platform/runtime/handle.h"

#include "platform/runtime/clone_context.h"

namespace tolvan::detail {

CloneContext* CloneContext::current = nullptr;

std::shared_ptr<ObjectLife> RemapOnCopy(const std::shared_ptr<ObjectLife>& life) {
  if (CloneContext::current && life) {
    auto it = CloneContext::current->objects.find(life.get());
    if (it != CloneContext::current->objects.end()) return it->second;
  }
  return life;
}

std::shared_ptr<ComponentLife> RemapOnCopy(const std::shared_ptr<ComponentLife>& life) {
  if (CloneContext::current && life) {
    auto it = CloneContext::current->components.find(life.get());
    if (it != CloneContext::current->components.end()) return it->second;
  }
  return life;
}

}  // namespace tolvan::detail
