/*
 * Defines the nodes of a scene tree and the component lookups that run over it. Each Object holds
 * its Transform by value and owns its components through unique_ptr, while the links to parent and
 * children are raw pointers that own nothing. AddComponent records the concrete type on a new
 * component and hands it to Attach. The lookups match by dynamic_cast, so asking for a base class
 * also finds derived components, and they pass over components marked destroyed.
 */
#pragma once
// Scene objects: a name, a tag, an active flag, a transform in a hierarchy, and
// the components attached to it. Objects are owned by their World; game code
// holds them through ObjectRef or for the length of a call.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

class World;
struct Scene;

class Transform {
 public:
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};

  Object& object() const { return *owner_; }
  Transform* parent() const;
  size_t childCount() const;
  Transform& GetChild(size_t i) const;
  // A descendant by name, or a path "a/b/c" of names below this transform.
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 worldPosition);
  void SetRotation(Quat worldRotation);
  void SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
  }
  Pose pose() const { return {position(), rotation()}; }
  Vec3 forward() const { return rotation().Forward(); }
  Vec3 up() const { return rotation().Up(); }
  Vec3 right() const { return rotation().Right(); }
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Only the rotation applies, so neither position nor scale affects the result.
  Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse().Rotate(world); }

 private:
  friend class Object;
  explicit Transform(Object* owner) : owner_(owner) {}
  Object* owner_;
};

class Object {
 public:
  // Deleting the copies also leaves no implicit move, so an object keeps its address for life;
  // transform_ and the tree links hold raw pointers that rely on this.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  std::string name;
  std::string tag = "Untagged";

  World& world() const { return *world_; }
  Scene* scene() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool pendingDestroy() const { return pendingDestroy_; }
  // "Root/Child/Leaf" from the scene root down to this object.
  std::string path() const;

  Object* parent() const { return parent_; }
  // This and components() return the live lists, so a loop whose body may add or remove entries
  // must walk a copy.
  const std::vector<Object*>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    // Filled in before Attach, because the move there empties c; ref stays valid, since moving a
    // unique_ptr leaves the component where it is.
    c->type_ = &typeid(T);
    c->phases_ = detail::PhasesOf<T>();
    // Captures T while it is still known, so a copy can later be made from a plain Component&. The
    // cast is unchecked and needs src to really be a T; a type that can't be copied gives null,
    // which the caller must handle.
    c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
      if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(src));
      } else {
        return nullptr;
      }
    };
    Attach(std::move(c));
    return ref;
  }

  // Returns the first match in list order, whether or not that component is enabled.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts with this object itself and, unlike the downward searches, also looks at inactive ones.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  Object(World* w, std::string n);
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    // One list is passed down the recursion: with children A (whose child is A1) and B, the order
    // is this, A, A1, B.
    for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  World* world_;
  Scene* scene_ = nullptr;  // only roots carry it; children take their root's
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{this};
  std::shared_ptr<detail::ObjectLife> life_ = std::make_shared<detail::ObjectLife>();
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  size_t tableIndex_ = 0;
};

// Defined here because it needs the full Object; object_ is dereferenced unchecked, so the
// component must already be attached.
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace tolvan
