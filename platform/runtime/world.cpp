// Objects of the world: creation, copying templates, activation, destruction, finding.
#include "platform/runtime/world.h"

#include <algorithm>

#include "platform/runtime/clone_context.h"

namespace tolvan {

namespace {
// Live worlds in the order they were made, and the current one. The engine runs on
// the main thread only.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
World* gCurrent = nullptr;
}  // namespace

World* World::current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// Scopes nest like a stack: each puts back what it found, so a hook that calls into a second world
// leaves the first one current again.
World::CurrentScope::CurrentScope(World& w) : saved_(gCurrent) { gCurrent = &w; }
World::CurrentScope::~CurrentScope() { gCurrent = saved_; }

Component* World::instanceIn(const void* slotKey) const {
  auto it = instances_.find(slotKey);
  return it == instances_.end() ? nullptr : it->second.get();
}

void World::SetInstance(const void* slotKey, Component* c) {
  if (c)
    instances_[slotKey] = Ref<Component>(c);
  else
    instances_.erase(slotKey);
}

World::World() : scenes_(*this) {
  LiveWorlds().push_back(this);
  gCurrent = this;
  // Init waits for the constructor body because scenes_ is built before members such as objects_,
  // which exist only by now.
  scenes_.Init();
}

World::~World() {
  tearingDown_ = true;
  {
    CurrentScope scope(*this);
    // Runs in the destructor's body while all members are still alive, since OnDisable and
    // OnDestroy handlers may still reach them through the world.
    TearDown();
  }
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The inner scope has already restored the previous current world, so this acts only if that was
  // the dying one. With worlds A then B alive and B current, deleting B makes A current; deleting
  // A leaves B current.
  if (gCurrent == this) gCurrent = live.empty() ? nullptr : live.back();
}

void World::TearDown() {
  // Deliver OnDisable/OnDestroy to everything still alive, roots first in reverse
  // creation order, so long-lived singletons clear their instance slots.
  for (;;) {
    // The search restarts after each root because handlers may create or free objects. With roots
    // A and B, then a child of A made last, the child is found first, so A goes before B.
    Object* last = nullptr;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
      if (*it) {
        last = *it;
        break;
      }
    if (!last) break;
    while (last->parent_) last = last->parent_;
    DestroyImmediate(*last);
  }
  objects_.clear();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
}

Object& World::NewObject(std::string name, Object* parent, Scene* scene) {
  auto* o = new Object(this, std::move(name));
  // Taken before the push, so it is the new object's own position in objects_. FreeObject uses it
  // to reach the entry without a search, and CompactObjects must keep it right.
  o->tableIndex_ = objects_.size();
  objects_.push_back(o);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    // Here only a root gets a scene pointer and a place in that scene's roots; a child is reached
    // through its parent.
    o->scene_ = scene;
    if (scene) scene->roots.push_back(o);
  }
  return *o;
}

Object& World::CreateObject(std::string name, Object* parent) {
  Scene* scene = buildingScene_ ? buildingScene_ : scenes_.GetActiveScene();
  Object& o = NewObject(std::move(name), parent, parent ? nullptr : scene);
  // The new object has no components yet, so this settles its active flag and wakes nothing.
  RefreshActive(o);
  return o;
}

Object& World::CreatePrefab(std::string name) { return NewObject(std::move(name), nullptr, &scenes_.prefabScene()); }

Object* World::FindPrefab(const std::string& name) const {
  // Only template roots are searched, not objects inside them. If two share a name, the one listed
  // first wins.
  for (Object* o : scenes_.prefabs_->roots)
    if (o->name == name) return o;
  return nullptr;
}

// Copies `src` and its subtree under `parent` (or as a root of `scene`), objects first;
// components are copied afterwards so that handles between them can be redirected.
void World::CloneInto(const Object& src, Object* parent, Scene* scene, Object*& outRoot) {
  struct Pair {
    const Object* from;
    Object* to;
  };
  // Sources beside their copies, parents before children. pairs[0] is the root, and index i
  // matches lives[i] below.
  std::vector<Pair> pairs;
  detail::CloneContext ctx;
  // Objects.
  std::vector<std::pair<const Object*, Object*>> stack{{&src, parent}};
  while (!stack.empty()) {
    // Depth first: a root with children A (holding A1) and B is copied as root, A, A1, B. Each
    // entry carries the already made copy that is to be its parent.
    auto [from, into] = stack.back();
    stack.pop_back();
    Object& to = NewObject(from->name, into, into ? nullptr : scene);
    to.tag = from->tag;
    // Only the object's own switch is copied. Whether the copy is active in the hierarchy is
    // settled by the caller's RefreshActive, after every component is in place.
    to.activeSelf_ = from->activeSelf_;
    to.transform_.localPosition = from->transform_.localPosition;
    to.transform_.localRotation = from->transform_.localRotation;
    to.transform_.localScale = from->transform_.localScale;
    ctx.objects[from->life_.get()] = to.life_;
    pairs.push_back({from, &to});
    // Push children in reverse so they are created in authored order.
    for (auto it = from->children_.rbegin(); it != from->children_.rend(); ++it)
      if (!(*it)->pendingDestroy_) stack.push_back({*it, &to});
  }
  outRoot = pairs.front().to;
  // Pre-create the copies' component lives so that handles can point at them.
  std::vector<std::vector<std::shared_ptr<detail::ComponentLife>>> lives(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i)
    for (auto& c : pairs[i].from->components_) {
      // Every source component gets a life, even one that is skipped below, so that indexes stay
      // in step: if the second of three is skipped, the third still takes lives[i][2].
      auto life = std::make_shared<detail::ComponentLife>();
      ctx.components[c->life_.get()] = life;
      lives[i].push_back(life);
    }
  // The earlier context is put back afterwards rather than cleared, so a copy made inside another
  // does not end the outer one. It must be put back before returning, since ctx lives on this
  // stack frame.
  detail::CloneContext* saved = cloning_;
  cloning_ = &ctx;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& comps = pairs[i].from->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      const Component& c = *comps[k];
      // Components already destroyed, or without a cloner, are left out silently; a cloner that
      // returns null is reported and the rest are still copied.
      if (c.destroyed_ || !c.cloner_) continue;
      std::unique_ptr<Component> copy = c.cloner_(c);
      if (!copy) {
        log_.Error("cannot copy component of " + c.object_->name + ": its type is not copyable");
        continue;
      }
      // Replaces the life the copy was built with by the one made in advance, because components
      // copied earlier may already hold handles to it.
      copy->life_ = lives[i][k];
      copy->type_ = c.type_;
      copy->phases_ = c.phases_;
      copy->cloner_ = c.cloner_;
      copy->object_ = pairs[i].to;
      copy->life_->component = copy.get();
      pairs[i].to->components_.push_back(std::move(copy));
    }
  }
  cloning_ = saved;
}

Object& World::Instantiate(const Object& tpl, Vec3 position, Quat rotation) {
  Scene* scene = buildingScene_ ? buildingScene_ : scenes_.GetActiveScene();
  Object* root = nullptr;
  CloneInto(tpl, nullptr, scene, root);
  root->name = tpl.name + "(Clone)";
  root->transform_.localPosition = position;
  root->transform_.localRotation = rotation;
  // Awake and OnEnable run only from here, so they see the final name, position and rotation and
  // the whole copied subtree.
  RefreshActive(*root);
  return *root;
}

// Keeps the template's own local position, rotation and scale, now read relative to the parent. A
// null parent makes the copy a root.
Object& World::Instantiate(const Object& tpl, Object* parent) {
  Scene* scene = buildingScene_ ? buildingScene_ : scenes_.GetActiveScene();
  Object* root = nullptr;
  CloneInto(tpl, parent, parent ? nullptr : scene, root);
  root->name = tpl.name + "(Clone)";
  RefreshActive(*root);
  return *root;
}

void World::DontDestroyOnLoad(Object& o) {
  Object* root = &o;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  Scene* to = &scenes_.dontDestroyOnLoadScene();
  // A template stays in its scene, as FindPrefab looks only among that scene's roots.
  if (from == to || from == &scenes_.prefabScene()) return;
  if (from) from->roots.erase(std::remove(from->roots.begin(), from->roots.end(), root), from->roots.end());
  root->scene_ = to;
  to->roots.push_back(root);
}

// ---- activation

static bool ParentChainActive(const Object& o) {
  if (o.parent()) return o.parent()->activeInHierarchy();
  Scene* s = o.scene();
  // A root without a scene, or in one not yet loaded, counts as inactive, so its components stay
  // asleep until a later RefreshActive finds the scene loaded.
  return s && s->isLoaded;
}

void World::RefreshActive(Object& o) {
  bool now = o.activeSelf_ && !o.pendingDestroy_ && ParentChainActive(o);
  // Stopping here skips the whole subtree: children depend on this flag and their own state, so if
  // it has not changed, nothing below changes because of it.
  if (now == o.activeInHierarchy_) return;
  // Set before any hook runs, as ActivateComponents and the children's own checks read it.
  o.activeInHierarchy_ = now;
  if (now) {
    ActivateComponents(o);
    // Children follow their parent's components. If a hook switched this object off meanwhile,
    // each child reads that and stays asleep. The index loop allows for children added by hooks.
    for (size_t i = 0; i < o.children_.size(); ++i) RefreshActive(*o.children_[i]);
  } else {
    DeactivateComponents(o);
    for (size_t i = 0; i < o.children_.size(); ++i) RefreshActive(*o.children_[i]);
  }
}

void World::ActivateComponents(Object& o) {
  CurrentScope scope(*this);
  // Index loop: Awake may add components to this object.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (o.pendingDestroy_ || !o.activeInHierarchy_) return;  // a duplicate singleton removed itself
    // The reference stays good when Awake adds components: the list may move, but each component
    // sits in its own allocation.
    Component& c = *o.components_[i];
    if (c.destroyed_) continue;
    if (!c.awoken_) {
      // Marked before the call, so enabling the component from within its own Awake does not run
      // Awake a second time.
      c.awoken_ = true;
      c.Awake();
      if (o.pendingDestroy_ || !o.activeInHierarchy_) return;
    }
    // enabled_ is what is wanted, enabledCalled_ whether OnEnable was delivered. A component
    // switched off still gets Awake here, but not OnEnable.
    if (c.enabled_) EnableComponent(c);
  }
}

void World::DeactivateComponents(Object& o) {
  CurrentScope scope(*this);
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // OnDisable goes only to components that had OnEnable, keeping the two paired. The flag is
    // cleared first, so a hook that disables the component again finds nothing to do.
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      RemoveFromPhases(c);
      c.OnDisable();
    }
    // Routines end when their object goes inactive.
    ++c.routineEpoch_;
  }
}

void World::EnableComponent(Component& c) {
  CurrentScope scope(*this);
  // Enabling twice does nothing, and a component on an inactive object waits until
  // ActivateComponents reaches it.
  if (c.enabledCalled_ || c.destroyed_ || !c.object_->activeInHierarchy_ || c.object_->pendingDestroy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.object_->pendingDestroy_) return;
  }
  c.enabledCalled_ = true;
  c.OnEnable();
  if (!c.enabledCalled_) return;  // disabled itself
  if (!c.started_) {
    // A component not yet started goes to the start queue instead of the phase lists. Switching it
    // off and on again before its start leaves one entry, not two.
    if (!c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
  } else {
    AddToPhases(c);
  }
}

void World::DisableComponent(Component& c) {
  CurrentScope scope(*this);
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  RemoveFromPhases(c);
  c.OnDisable();
}

void World::AddToPhases(Component& c) {
  for (int p = 0; p < kPhaseCount; ++p)
    if ((c.phases_ & (1 << p)) && c.phaseSlot_[p] < 0) {
      // Bit p of phases_ selects list p, so a mask of 5 joins lists 0 and 2. A slot of -1 means
      // not listed, which keeps a second call from adding a duplicate.
      c.phaseSlot_[p] = static_cast<int32_t>(phaseLists_[p].size());
      phaseLists_[p].push_back(&c);
    }
}

void World::RemoveFromPhases(Component& c) {
  for (int p = 0; p < kPhaseCount; ++p)
    if (c.phaseSlot_[p] >= 0) {
      // The entry is blanked, not erased, so other components' slots stay valid and a loop over
      // the list is not shifted. Whoever walks a list must skip nulls.
      phaseLists_[p][static_cast<size_t>(c.phaseSlot_[p])] = nullptr;
      c.phaseSlot_[p] = -1;
      phaseDirty_[p] = true;
    }
}

void World::CompactPhases() {
  for (int p = 0; p < kPhaseCount; ++p) {
    if (!phaseDirty_[p]) continue;
    auto& list = phaseLists_[p];
    size_t w = 0;
    // Order is kept and slots are renumbered: [A, null, C] becomes [A, C], with C's slot going
    // from 2 to 1. This must not run while a list is being walked by index.
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        list[r]->phaseSlot_[p] = static_cast<int32_t>(w);
        list[w++] = list[r];
      }
    list.resize(w);
    phaseDirty_[p] = false;
  }
}

// ---- destruction

void World::Destroy(Object& o) {
  if (o.pendingDestroy_) return;
  MarkDestroy(o);
  // Only the top object is queued, since FreeObject takes the subtree with it. OnDisable has
  // already run in MarkDestroy; OnDestroy waits for the flush.
  destroyQueue_.emplace_back(o);
}

void World::MarkDestroy(Object& o) {
  // Read before the flags change. Children keep their own flag until their turn, so active ones
  // still get OnDisable although the parent is already inactive.
  bool wasActive = o.activeInHierarchy_;
  o.pendingDestroy_ = true;
  if (wasActive) {
    o.activeInHierarchy_ = false;
    DeactivateComponents(o);
  }
  for (Object* ch : o.children_)
    if (!ch->pendingDestroy_) MarkDestroy(*ch);
}

void World::Destroy(Component& c) {
  CurrentScope scope(*this);
  if (c.destroyed_) return;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    RemoveFromPhases(c);
    c.OnDisable();
  }
  c.destroyed_ = true;
  // The life is queued, not the address: if the whole object is freed first, life->component is
  // null and the flush skips the entry.
  componentDestroyQueue_.push_back(c.life_);
}

// A component removed on its own (its object stays) goes at the end of the frame too.
void World::FreeComponent(Component* comp) {
  CurrentScope scope(*this);
  Object* o = comp->object_;
  // A component that never had Awake gets no OnDestroy.
  if (comp->awoken_) comp->OnDestroy();
  auto& list = o->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == comp) {
      // Moved aside rather than deleted, so its memory stays valid for handlers still running
      // until FlushDestroyed empties the graveyard.
      componentGraveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
}

void World::DestroyImmediate(Object& o) {
  // Marking first delivers OnDisable to the whole subtree before any OnDestroy.
  if (!o.pendingDestroy_) MarkDestroy(o);
  FreeObject(&o);
}

void World::FreeObject(Object* o) {
  CurrentScope scope(*this);
  // Children first, so a parent outlives everything below it.
  while (!o->children_.empty()) FreeObject(o->children_.back());
  // All OnDestroy calls finish before any of these components is deleted, so a handler can still
  // touch a neighbour's memory, though handles to those already handled read as absent.
  for (auto& c : o->components_) {
    if (c->awoken_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->OnDestroy();
    }
    c->destroyed_ = true;
    c->life_->component = nullptr;
  }
  if (o->parent_) {
    auto& sib = o->parent_->children_;
    // This removal is also what ends the parent's loop over its children.
    sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
  } else if (o->scene_) {
    auto& roots = o->scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
  }
  // Leave a hole; CompactObjects closes it, keeping creation order for finds.
  size_t idx = o->tableIndex_;
  if (idx < objects_.size() && objects_[idx] == o) {
    objects_[idx] = nullptr;
    objectsDirty_ = true;
  }
  // Phase lists hold plain pointers, so no slot may still name a component once the object is
  // deleted. Deactivation normally clears them; this pass covers what is left.
  for (auto& c : o->components_) {
    for (int p = 0; p < kPhaseCount; ++p)
      if (c->phaseSlot_[p] >= 0) {
        phaseLists_[p][static_cast<size_t>(c->phaseSlot_[p])] = nullptr;
        phaseDirty_[p] = true;
      }
  }
  delete o;  // clears its life block: queued handles to it now read as absent
}

void World::FlushDestroyed() {
  // A destroy handler may destroy more; loop until nothing is queued.
  while (!componentDestroyQueue_.empty()) {
    std::vector<std::shared_ptr<detail::ComponentLife>> batch;
    // The batch is swapped out so that handlers can queue more without disturbing this loop.
    // Components go before objects, so their OnDestroy runs while their object still exists.
    batch.swap(componentDestroyQueue_);
    for (auto& life : batch)
      if (life->component) FreeComponent(life->component);
  }
  while (!destroyQueue_.empty()) {
    std::vector<ObjectRef> batch;
    batch.swap(destroyQueue_);
    // An entry freed as a child of an earlier one reads as absent. Going by handle, not
    // by address, also keeps an object made in a destroy handler (which may be given a
    // freed object's address) from being mistaken for the one freed.
    for (ObjectRef& ref : batch)
      if (Object* o = ref.get()) FreeObject(o);
  }
  componentGraveyard_.clear();
  // Comes last because it renumbers tableIndex_, which FreeObject relies on.
  CompactObjects();
}

void World::CompactObjects() {
  if (!objectsDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < objects_.size(); ++r)
    if (objects_[r]) {
      objects_[r]->tableIndex_ = w;
      objects_[w++] = objects_[r];
    }
  objects_.resize(w);
  objectsDirty_ = false;
}

// ---- finding

bool World::Live(const Object* o, bool includeInactive) const {
  if (!o || o->pendingDestroy_) return false;
  Scene* s = o->scene();
  // Templates and objects without a scene are left out even when inactive ones are asked for.
  if (!s || s == scenes_.prefabs_) return false;
  if (includeInactive) return s->isLoaded;
  return o->activeInHierarchy_;
}

std::vector<Object*> World::AllObjects(bool includeInactive) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (Live(o, includeInactive)) out.push_back(o);
  return out;
}

Object* World::Find(const std::string& nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string::npos) {
    for (Object* o : objects_)
      if (Live(o, false) && o->name == nameOrPath) return o;
    return nullptr;
  }
  // "Hud/Score/Text" looks for a root "Hud" and passes "Score/Text" to its transform.
  std::string root = nameOrPath.substr(0, slash);
  for (Object* o : objects_)
    if (o && !o->parent_ && Live(o, false) && o->name == root) {
      Transform* t = o->transform_.Find(nameOrPath.substr(slash + 1));
      // The target must be active itself. If this root has no such path, the search goes on to the
      // next root of the same name.
      if (t && t->object().activeInHierarchy()) return &t->object();
    }
  return nullptr;
}

std::vector<Object*> World::FindAllByName(const std::string& name) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (Live(o, false) && o->name == name) out.push_back(o);
  return out;
}

Object* World::FindWithTag(const std::string& tag) const {
  // Where several match, the earliest created wins. Holes in the list and objects awaiting
  // destruction are passed over by Live.
  for (Object* o : objects_)
    if (Live(o, false) && o->tag == tag) return o;
  return nullptr;
}

std::vector<Object*> World::FindObjectsWithTag(const std::string& tag) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (Live(o, false) && o->tag == tag) out.push_back(o);
  return out;
}

}  // namespace tolvan
