#pragma once
// While World::Instantiate copies a template, handles copied from the template's
// components are redirected to the copy's matching objects and components. The
// context belongs to the world doing the copy (World::cloneContext).
#include <memory>
#include <unordered_map>

#include "platform/runtime/handle.h"

namespace tolvan::detail {

struct CloneContext {
  std::unordered_map<const ObjectLife*, std::shared_ptr<ObjectLife>> objects;
  std::unordered_map<const ComponentLife*, std::shared_ptr<ComponentLife>> components;
};

}  // namespace tolvan::detail
