#pragma once
// Scenes: a built-in list of named scene builders, loaded replacing or additively,
// synchronously or asynchronously with progress and held activation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvan {

class World;
class Object;

enum class LoadSceneMode { Single, Additive };

struct Scene {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool isLoaded = false;  // activated: its objects are live
  std::vector<Object*> roots;
};

// Progress of an asynchronous load or unload. With activation held back, a load's
// progress stops at 0.9 once the scene is built; allowing activation lets it finish.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(World&, Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(World& w) : world_(w) {}
  SceneManager(const SceneManager&) = delete;
  ~SceneManager();

  // Adds a scene to the end of the built-in list. `loadFrames` is how many frames an
  // asynchronous load takes before its data is ready (at least 1).
  void Register(std::string name, SceneBuilder build, int loadFrames = 1);
  int sceneCountInBuildSettings() const { return static_cast<int>(defs_.size()); }
  int BuildIndexOf(const std::string& name) const;  // -1 when not in the list
  const std::string& NameAt(int buildIndex) const;

  // Takes effect in the scene phase of the current frame. Unknown scenes log an error and load nothing.
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene* s);
  Scene* GetSceneByName(const std::string& name) const;
  // Loaded (activated) scenes in load order; the long-lived holder is not among them.
  std::vector<Scene*> loadedScenes() const;
  Scene& dontDestroyOnLoadScene() { return *ddol_; }
  Scene& prefabScene() { return *prefabs_; }

  // Scene-loaded notification: after the new scene's objects are awake and enabled.
  using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
  int AddSceneLoaded(LoadedHandler h);
  void RemoveSceneLoaded(int token);

  bool hasPending() const { return !pending_.empty(); }

 private:
  friend class World;
  // Called by World once per frame, in the scene phase: it unloads scenes outright, so
  // nothing else may call it while objects are being walked.
  void ProcessPending();
  struct Def {
    std::string name;
    SceneBuilder build;
    int loadFrames;
  };
  struct Pending {
    enum Kind { kLoad, kUnload } kind;
    int buildIndex = -1;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int framesDone = 0;
    Scene* staged = nullptr;
    bool sync = false;
  };
  void Init();
  bool Advance(Pending& p);  // true when finished
  Scene* Build(int buildIndex);
  void Activate(Scene* s, LoadSceneMode mode);
  void Unload(Scene* s);
  Scene* NewScene(std::string name, int buildIndex);

  World& world_;
  std::vector<Def> defs_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // every scene object, loaded or staged
  std::vector<Pending> pending_;
  Scene* active_ = nullptr;
  Scene* ddol_ = nullptr;
  Scene* prefabs_ = nullptr;
  int nextHandle_ = 1;
  int nextToken_ = 1;
  std::vector<std::pair<int, LoadedHandler>> loadedHandlers_;
};

}  // namespace tolvan
