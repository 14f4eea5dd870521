/*
 * Load and unload requests only join the queue pending_; ProcessPending later carries them out
 * from the front through Advance. A load there waits out its frames if asynchronous, has Build run
 * the registered builder into a scene that is not yet loaded, and then goes to Activate, which
 * makes it live and notifies the handlers. A scene being staged sits in scenes_ beside the live
 * ones, so isLoaded is what hides it from lookups. Init must run first, because the two holder
 * scenes are told apart by pointer.
 */
#include "platform/runtime/scenes.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

SceneManager::~SceneManager() = default;

void SceneManager::Init() {
  // The long-lived holder is always live; the template holder never is.
  ddol_ = NewScene("DontDestroyOnLoad", -1);
  ddol_->isLoaded = true;
  prefabs_ = NewScene("Prefabs", -1);
  // Like an editor's empty scene: objects made before any load have a home.
  active_ = NewScene("Untitled", -1);
  active_->isLoaded = true;
}

// A new scene starts with isLoaded false. The returned pointer stays valid as scenes_ grows, since
// the vector holds unique_ptrs, and dies when Unload erases the entry.
Scene* SceneManager::NewScene(std::string name, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->handle = nextHandle_++;
  s->name = std::move(name);
  s->buildIndex = buildIndex;
  scenes_.push_back(std::move(s));
  return scenes_.back().get();
}

void SceneManager::Register(std::string name, SceneBuilder build, int loadFrames) {
  // At least one frame, because Advance divides by loadFrames. Definitions are only appended, so a
  // build index stays valid once given out.
  defs_.push_back({std::move(name), std::move(build), std::max(1, loadFrames)});
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  // If a name is registered twice, the first entry wins.
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneManager::NameAt(int buildIndex) const {
  // Gives the out-of-range case a string that outlives the call, as the result is a reference.
  static const std::string kNone;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(defs_.size())) return kNone;
  return defs_[static_cast<size_t>(buildIndex)].name;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int idx = BuildIndexOf(name);
  if (idx < 0) {
    world_.log().Error("scene '" + name + "' is not in the scene list");
    return;
  }
  LoadScene(idx, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(defs_.size())) {
    world_.log().Error("scene list has no position " + std::to_string(buildIndex));
    return;
  }
  // The final true marks the load as synchronous: it skips the frame count and the activation
  // hold, but still waits behind earlier requests. It gets an operation although no caller sees
  // it, because Advance writes to one unconditionally.
  Pending p{Pending::kLoad,
            buildIndex,
            defs_[static_cast<size_t>(buildIndex)].name,
            mode,
            std::make_shared<AsyncOperation>(),
            0,
            nullptr,
            true};
  pending_.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int idx = BuildIndexOf(name);
  if (idx < 0) {
    world_.log().Error("scene '" + name + "' is not in the scene list");
    return nullptr;
  }
  return LoadSceneAsync(idx, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(defs_.size())) {
    world_.log().Error("scene list has no position " + std::to_string(buildIndex));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // The caller shares this operation with the queue, so clearing allowSceneActivation on it holds
  // the load in Advance.
  pending_.push_back(
      {Pending::kLoad, buildIndex, defs_[static_cast<size_t>(buildIndex)].name, mode, op, 0, nullptr, false});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  // Checked when asked, so a scene whose load is still queued is refused.
  if (!GetSceneByName(name)) {
    world_.log().Error("cannot unload '" + name + "': it is not loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({Pending::kUnload, -1, name, LoadSceneMode::Single, op, 0, nullptr, false});
  return op;
}

bool SceneManager::SetActiveScene(Scene* s) {
  if (!s || !s->isLoaded || s == ddol_ || s == prefabs_) return false;
  active_ = s;
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->isLoaded && s.get() != ddol_ && s.get() != prefabs_ && s->name == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->isLoaded && s.get() != ddol_ && s.get() != prefabs_) out.push_back(s.get());
  return out;
}

int SceneManager::AddSceneLoaded(LoadedHandler h) {
  int token = nextToken_++;
  loadedHandlers_.emplace_back(token, std::move(h));
  return token;
}

void SceneManager::RemoveSceneLoaded(int token) {
  loadedHandlers_.erase(
      std::remove_if(loadedHandlers_.begin(), loadedHandlers_.end(), [token](auto& e) { return e.first == token; }),
      loadedHandlers_.end());
}

void SceneManager::ProcessPending() {
  // Operations run in the order asked; a held load blocks the ones behind it, as
  // an engine's loading queue does.
  size_t i = 0;
  // The index stays at 0, so finished requests follow one another within a single call, including
  // ones queued by game code meanwhile. New requests are appended, so the index still names the
  // finished entry when it is erased.
  while (i < pending_.size()) {
    bool finished = Advance(pending_[i]);
    if (finished) {
      pending_.erase(pending_.begin() + static_cast<long>(i));
      continue;
    }
    break;
  }
}

bool SceneManager::Advance(Pending& p) {
  // Unloading and activating run game code that may queue more operations, which can
  // move `p`: take what is needed from it first.
  std::shared_ptr<AsyncOperation> op = p.op;
  if (p.kind == Pending::kUnload) {
    // Looked up again, since an earlier request may have unloaded the scene; the operation then
    // still reports done.
    if (Scene* s = GetSceneByName(p.name)) Unload(s);
    op->progress = 1;
    op->isDone = true;
    return true;
  }
  const Def& def = defs_[static_cast<size_t>(p.buildIndex)];
  if (!p.sync) {
    // Each frame of loading moves the progress on; the data is ready at 0.9.
    if (p.framesDone < def.loadFrames) {
      p.framesDone++;
      p.op->progress = 0.9f * static_cast<float>(p.framesDone) / static_cast<float>(def.loadFrames);
    }
    // With loadFrames 3, successive calls set progress to 0.3, 0.6 and 0.9, and the third goes on
    // to build in the same frame.
    if (p.framesDone < def.loadFrames) return false;
  }
  // The built scene is kept here while activation is held, so later frames do not build it again.
  if (!p.staged) p.staged = Build(p.buildIndex);
  p.op->progress = 0.9f;
  if (!p.sync && !p.op->allowSceneActivation) return false;
  Scene* s = p.staged;
  p.staged = nullptr;
  Activate(s, p.mode);
  op->progress = 1;
  op->isDone = true;
  return true;
}

Scene* SceneManager::Build(int buildIndex) {
  const Def& def = defs_[static_cast<size_t>(buildIndex)];
  Scene* s = NewScene(def.name, buildIndex);
  // The previous value is put back after the builder returns.
  Scene* saved = world_.buildingScene_;
  world_.buildingScene_ = s;
  def.build(world_, *s);
  world_.buildingScene_ = saved;
  return s;
}

void SceneManager::Activate(Scene* s, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    // The new scene is not flagged loaded yet, so this list leaves it out and it survives.
    for (Scene* old : loadedScenes()) Unload(old);
  }
  s->isLoaded = true;
  if (mode == LoadSceneMode::Single || !active_) active_ = s;
  // Wake the scene: copy the root list, since Awake may create or move objects.
  std::vector<Object*> roots = s->roots;
  // One root's Awake may destroy another, so each reference is checked just before use.
  std::vector<ObjectRef> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (Object* o = r.get()) world_.RefreshActive(*o);
  // Iterating a copy lets handlers add or remove entries; one added now first hears of the next
  // load.
  auto handlers = loadedHandlers_;
  for (auto& [token, h] : handlers) {
    // Skip handlers removed by an earlier handler of this same notification.
    bool still =
        std::any_of(loadedHandlers_.begin(), loadedHandlers_.end(), [t = token](auto& e) { return e.first == t; });
    if (still) h(*s, mode);
  }
}

// Destroys the root objects, then frees the Scene itself, so pointers to it must not be used
// afterwards. The roots are copied first because destruction may change the list.
void SceneManager::Unload(Scene* s) {
  std::vector<ObjectRef> roots(s->roots.begin(), s->roots.end());
  for (auto& r : roots)
    if (Object* o = r.get()) world_.DestroyImmediate(*o);
  s->isLoaded = false;
  // Falls back to the earliest scene still loaded, or null. In a Single load over A (active) and
  // B, B is active briefly, then nothing, until Activate sets the new scene.
  if (active_ == s) {
    active_ = nullptr;
    for (Scene* other : loadedScenes())
      if (other != s) {
        active_ = other;
        break;
      }
  }
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }), scenes_.end());
}

}  // namespace tolvan
