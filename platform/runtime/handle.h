#pragma once
// Weak handles to objects and components. A handle shares a small "life" block
// with its target; destroying the target clears the block, so every handle to it
// reads as absent from then on, whatever world or scene it came from.
#include <memory>

namespace tolvan {

class Object;
class Component;

namespace detail {
struct ObjectLife {
  Object* object = nullptr;
};
struct ComponentLife {
  Component* component = nullptr;
};
// While a template is being copied, handles that point into the template are
// redirected to the matching parts of the copy (see World::Instantiate).
std::shared_ptr<ObjectLife> RemapOnCopy(const std::shared_ptr<ObjectLife>& life);
std::shared_ptr<ComponentLife> RemapOnCopy(const std::shared_ptr<ComponentLife>& life);
}  // namespace detail

// Weak reference to an object. Reads as absent once the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(Object* o);  // NOLINT: implicit, like assigning a reference in an editor
  ObjectRef(Object& o) : ObjectRef(&o) {}
  ObjectRef(const ObjectRef& o) : life_(detail::RemapOnCopy(o.life_)) {}
  ObjectRef(ObjectRef&&) noexcept = default;
  ObjectRef& operator=(const ObjectRef& o) {
    life_ = o.life_;
    return *this;
  }
  ObjectRef& operator=(ObjectRef&&) noexcept = default;

  Object* get() const { return life_ ? life_->object : nullptr; }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(const Object* o) const { return get() == o; }

 private:
  std::shared_ptr<detail::ObjectLife> life_;
};

// Weak reference to a component of type T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* c);  // NOLINT
  Ref(const Ref& o) : life_(detail::RemapOnCopy(o.life_)) {}
  template <class U>
  Ref(const Ref<U>& o) requires std::is_convertible_v<U*, T*> : Ref(static_cast<T*>(o.get())) {}
  Ref(Ref&&) noexcept = default;
  Ref& operator=(const Ref& o) {
    life_ = o.life_;
    return *this;
  }
  Ref& operator=(Ref&&) noexcept = default;

  T* get() const { return life_ && life_->component ? static_cast<T*>(life_->component) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  const std::shared_ptr<detail::ComponentLife>& life() const { return life_; }

 private:
  std::shared_ptr<detail::ComponentLife> life_;
};

}  // namespace tolvan
