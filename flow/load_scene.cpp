#include "flow/load_scene.h"

#include <algorithm>

namespace tolvan {

void LoadScene::Start() {
  if (ShowInterstitial) ShowInterstitial();
  StartRoutine(LoadAsync());
}

Routine LoadScene::LoadAsync() {
  asyncLoad = world().scenes().LoadSceneAsync(SceneName, LoadSceneMode::Single);
  if (!asyncLoad) {
    // A name outside the scene list: the screen stays up rather than leaving the
    // player in a half-changed scene; the scene manager has logged the name.
    co_return;
  }
  asyncLoad->allowSceneActivation = false;
  while (!asyncLoad->isDone) {
    float progress = std::clamp(asyncLoad->progress / 0.9f, 0.0f, 1.0f);
    if (loadingslider) loadingslider->fillAmount = progress;
    if (asyncLoad->progress >= 0.9f) asyncLoad->allowSceneActivation = true;
    co_await NextFrame();
  }
}

void ShowLoadingScreen(Object* loadingScreen, const std::string& sceneName) {
  if (!loadingScreen) return;
  // Named before the screen shows: showing it starts the loader, which reads the name.
  if (auto* loader = loadingScreen->GetComponentInChildren<LoadScene>(/*includeInactive=*/true))
    loader->SceneName = sceneName;
  loadingScreen->SetActive(true);
}

}  // namespace tolvan
