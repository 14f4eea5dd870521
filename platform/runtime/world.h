#pragma once
// The world: every object, the scenes, the clock, timed calls and routines, and the
// one frame order the game's timing depends on (World::Frame, frame.cpp):
//
//   input → services → starts → fixed steps (physics) → collision/trigger events → updates
//   → timed calls and routines → the animators' IK pass → late updates → scene changes → deferred destruction
//
// Rendering happens after Frame returns, in the runner.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/assets.h"
#include "platform/runtime/component.h"
#include "platform/runtime/device.h"
#include "platform/runtime/input.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/prefs.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scenes.h"
#include "platform/runtime/services.h"
#include "platform/runtime/time.h"

namespace tolvan {

// A system stepped at the fixed rate (the physics world). It collects contacts during
// its steps and delivers them when asked, after the steps of a frame.
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  virtual void Step(float dt) = 0;
  virtual void DeliverEvents() = 0;
};

// The game-wide audio switch: while paused, every source that does not ignore the
// pause is silent.
struct AudioGlobal {
  bool pause = false;
};

namespace detail {
struct CloneContext;
}

class World {
 public:
  World();
  World(const World&) = delete;
  ~World();

  // ---- the current world
  // The world whose game code is running: inside its frame or a lifecycle hook it
  // delivers, that world; between frames, the world that ran a frame (or was made)
  // last. Statics of the game's kinds (singleton.h) read their slot in it.
  static World* current();
  // Singleton slots, keyed by the game's static slot; empty once the instance is gone.
  Component* instanceIn(const void* slotKey) const;
  void SetInstance(const void* slotKey, Component* c);
  // While Instantiate copies a template of this world: where its handles go.
  detail::CloneContext* cloneContext() const { return cloning_; }
  // Makes this world current for the length of a call into game code made
  // from outside its frame (a press between frames, a lifecycle hook).
  class CurrentScope {
   public:
    explicit CurrentScope(World& w);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    World* saved_;
  };

  // ---- objects
  // A new, active object at the root of the scene being built, or of the active scene.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // A template (prefab) root: kept for the app run, never awake, copied by Instantiate.
  Object& CreatePrefab(std::string name);
  Object* FindPrefab(const std::string& name) const;
  // A copy of a template and everything below it, named template name + "(Clone)".
  // Handles inside the template that point into it are redirected into the copy.
  Object& Instantiate(const Object& tpl, Vec3 position, Quat rotation);
  Object& Instantiate(const Object& tpl, Object* parent);
  Object& Instantiate(const Object& tpl) { return Instantiate(tpl, nullptr); }
  // Removal takes effect at the end of the frame; until then the object is skipped.
  void Destroy(Object& o);
  void Destroy(Component& c);
  void DontDestroyOnLoad(Object& o);

  // ---- finding (active objects of loaded scenes unless said otherwise)
  Object* Find(const std::string& nameOrPath) const;
  Object* FindWithTag(const std::string& tag) const;
  std::vector<Object*> FindObjectsWithTag(const std::string& tag) const;
  std::vector<Object*> FindAllByName(const std::string& name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Object* o : objects_)
      if (Live(o, includeInactive))
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Object* o : objects_)
      if (Live(o, includeInactive))
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  // Every object of loaded scenes and the long-lived holder, in creation order.
  std::vector<Object*> AllObjects(bool includeInactive = false) const;
  size_t objectCount() const { return objects_.size(); }

  // ---- the frame
  void Frame(float unscaledDt);

  // ---- services
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return scenes_; }
  Log& log() { return log_; }
  Device& device() { return device_; }
  Input& input() { return input_; }
  Assets& assets() { return assets_; }
  // Polled once a frame, right after input (services.h).
  FrameServices& services() { return services_; }
  AudioGlobal& audio() { return audio_; }
  // The persistent store and its encrypting layer. A fresh world has an in-memory
  // store and no encrypting layer until the app (or a test) plugs them in.
  Prefs& prefs() { return *prefs_; }
  SecurePrefs* securePrefs() { return secure_.get(); }
  void SetPrefs(std::shared_ptr<Prefs> p, std::shared_ptr<SecurePrefs> s) {
    prefs_ = std::move(p);
    secure_ = std::move(s);
  }
  void SetPhysics(std::unique_ptr<FixedStepSystem> p);
  FixedStepSystem* physics() const { return physics_.get(); }
  // Base physics step; the actual step shrinks with the time scale in slow motion.
  float baseFixedDelta = 1.0f / 120.0f;

  // Presses of on-screen controls by fingers, the mouse, keys and the script.
  Pointers& pointers() { return pointers_; }

  // ---- timed calls and routines (used through Component)
  void ScheduleCall(Component& owner, double delay, std::function<void()> fn, bool unscaled);
  void StartRoutine(Component& owner, Routine r);

 private:
  friend class Object;
  friend class Transform;
  friend class Component;
  friend class SceneManager;
  // The engine's own tests reach the immediate operations through this.
  friend struct WorldTestAccess;
  friend class Animator;
  struct Call {
    double due;
    uint64_t seq;
    std::weak_ptr<detail::ComponentLife> owner;
    uint32_t epoch;
    std::function<void()> fn;
    bool operator>(const Call& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct RoutineEntry {
    std::weak_ptr<detail::ComponentLife> owner;
    uint32_t epoch;
    Routine::Handle handle;
    uint64_t startFrame;
  };
  using CallQueue = std::priority_queue<Call, std::vector<Call>, std::greater<Call>>;

  // Brings the object's (and its subtree's) active state in line with its parents and
  // scene, delivering Awake/OnEnable/OnDisable.
  void RefreshActive(Object& o);
  // Frees an object and its subtree now, mid-frame: only the scene loader and teardown
  // may, at points where nothing else is walking the objects.
  void DestroyImmediate(Object& o);
  bool Live(const Object* o, bool includeInactive) const;
  Object& NewObject(std::string name, Object* parent, Scene* scene);
  void CloneInto(const Object& src, Object* parent, Scene* scene, Object*& outRoot);
  void ActivateComponents(Object& o);
  void DeactivateComponents(Object& o);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddToPhases(Component& c);
  void RemoveFromPhases(Component& c);
  void MarkDestroy(Object& o);
  void FreeObject(Object* o);
  void MakeCurrent();
  void TearDown();
  void FreeComponent(Component* c);
  void FlushDestroyed();
  void CompactObjects();
  void RunStarts();
  void RunPhase(Phase phase);
  void RunFixedSteps();
  void RunTimedCalls();
  void RunCallQueue(CallQueue& q, double now, uint64_t seqLimit);
  void RunRoutines();
  void RunAnimatorIK();
  void CompactPhases();

  Time time_;
  SceneManager scenes_;
  Log log_;
  Device device_;
  Input input_;
  Pointers pointers_;
  Assets assets_;
  AudioGlobal audio_;
  FrameServices services_;
  std::shared_ptr<Prefs> prefs_ = std::make_shared<MemoryPrefs>();
  std::shared_ptr<SecurePrefs> secure_;
  std::unique_ptr<FixedStepSystem> physics_;
  double fixedAccumulator_ = 0;

  std::vector<Object*> objects_;  // owning, in creation order; holes until compacted
  bool objectsDirty_ = false;
  std::vector<Component*> phaseLists_[kPhaseCount];
  bool phaseDirty_[kPhaseCount] = {false, false, false};
  // Handles, not addresses: a Start may free other components of the batch outright.
  std::vector<Ref<Component>> startQueue_;
  std::vector<ObjectRef> destroyQueue_;
  std::vector<std::shared_ptr<detail::ComponentLife>> componentDestroyQueue_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  CallQueue scaledCalls_, unscaledCalls_;
  uint64_t callSeq_ = 0;
  std::vector<RoutineEntry> routines_;
  std::vector<Component*> animators_;  // enabled Animators, for the IK pass
  bool tearingDown_ = false;
  std::unordered_map<const void*, Ref<Component>> instances_;
  detail::CloneContext* cloning_ = nullptr;
  Scene* buildingScene_ = nullptr;  // while a scene builder runs: where new objects go
};

inline Transform& Component::transform() const { return object_->transform(); }
inline World& Component::world() const { return object_->world(); }
inline const std::string& Component::name() const { return object_->name; }

}  // namespace tolvan
