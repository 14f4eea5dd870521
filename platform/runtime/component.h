#pragma once
// The base of every game and platform component, with its lifecycle hooks.
//
// Lifecycle (run by World, see frame.cpp for the one frame order):
//   Awake      once, when the object is first active in the hierarchy (at creation if it is).
//   OnEnable   after Awake, and each time the component or its object becomes active again.
//   Start      once, at the start of the frame after the component first became active.
//   FixedUpdate / Update / LateUpdate   every step or frame while active and enabled.
//   OnDisable  when the component or its object stops being active.
//   OnDestroy  when the object or component is removed (at the end of the frame).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/runtime/handle.h"
#include "platform/runtime/math.h"

namespace tolvan {

class World;
class Object;
class Transform;
struct Collision;
struct Routine;

// What a collision callback learns of the other side.
struct Collision {
  ObjectRef other;        // the object owning the other collider
  std::string otherName;  // its name, captured when the contact happened
  std::string otherTag;
  float relativeSpeed = 0;  // magnitude of the relative velocity at the contact point, m/s
  Vec3 point;
  Vec3 normal;
};

// The per-frame passes a component can take part in; the value indexes World's lists.
enum class Phase : uint8_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };
inline constexpr int kPhaseCount = 3;
// Bits naming the per-frame hooks a component type overrides (bit n is phase n), so the
// frame loop only visits components that do work in that phase.
enum PhaseBits : uint8_t {
  kPhaseUpdate = 1 << static_cast<int>(Phase::Update),
  kPhaseLateUpdate = 1 << static_cast<int>(Phase::LateUpdate),
  kPhaseFixedUpdate = 1 << static_cast<int>(Phase::FixedUpdate),
};

class Component {
 public:
  Component() = default;
  // Copying a component copies its authored fields only; the copy belongs to no object
  // until World attaches it.
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Object& /*other*/) {}
  virtual void OnTriggerExit(Object& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  // Once a frame, on the components of an object with an enabled Animator, after the
  // updates have posed the figure: where hand goals and weights are set (animator.h).
  virtual void OnAnimatorIK() {}
  // Pointer hooks, fed by touch, mouse and the automation's `tap`.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}
  virtual void OnDrag(Vec2 /*delta*/) {}

  Object& object() const { return *object_; }
  Object* objectPtr() const { return object_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // Timed steps owned by this component: they stop when its object is removed.
  // `unscaled` waits on real time instead of game time.
  void Invoke(float delaySeconds, std::function<void()> fn, bool unscaled = false);
  void CancelInvokes();
  // Routines stop when the object is removed or becomes inactive.
  void StartRoutine(Routine r);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  const std::shared_ptr<detail::ComponentLife>& life() const { return life_; }

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  std::shared_ptr<detail::ComponentLife> life_ = std::make_shared<detail::ComponentLife>();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyed_ = false;
  uint8_t phases_ = 0;
  uint32_t callEpoch_ = 0;     // bumped by CancelInvokes: older calls are dropped
  uint32_t routineEpoch_ = 0;  // bumped by StopAllRoutines
  int32_t phaseSlot_[kPhaseCount] = {-1, -1, -1};
  const std::type_info* type_ = nullptr;
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

template <class T>
Ref<T>::Ref(T* c) {
  if (c) life_ = static_cast<const Component*>(c)->life();
}

template <class T>
Ref<T> MakeRef(T* c) {
  return Ref<T>(c);
}

namespace detail {
template <class T>
constexpr uint8_t PhasesOf() {
  uint8_t p = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) p |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) p |= kPhaseLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) p |= kPhaseFixedUpdate;
  return p;
}
}  // namespace detail

}  // namespace tolvan
