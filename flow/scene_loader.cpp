/*
 * Start waits 1 s before the additive load; the callback registered while enabled picks out the
 * arriving menu scene by name, and leaves 2 s before the unload.
 */
#include "flow/scene_loader.h"

namespace tolvan {

void SceneLoader::OnEnable() {
  token_ = world().scenes().AddSceneLoaded([this](Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void SceneLoader::OnDisable() {
  world().scenes().RemoveSceneLoaded(token_);
  token_ = 0;
}

void SceneLoader::Start() {
  Invoke(1.0f, [this] { DelayedMainGameSceneLoad(); });
}

// Additive keeps the preload scene, and this component, alive for the callback.
void SceneLoader::DelayedMainGameSceneLoad() { world().scenes().LoadSceneAsync("MainMenu", LoadSceneMode::Additive); }

void SceneLoader::OnSceneLoaded(Scene& scene, LoadSceneMode) {
  if (scene.name.find("MainMenu") == std::string::npos) return;
  world().scenes().SetActiveScene(&scene);
  Invoke(2.0f, [this] { delayedUnload(); });
}

void SceneLoader::delayedUnload() { world().scenes().UnloadSceneAsync("Preload"); }

}  // namespace tolvan
