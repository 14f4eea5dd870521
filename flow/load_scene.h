#pragma once
// The loading screen: loads its `SceneName` in the background with its activation held
// back, fills the bar with the progress, and lets the new scene in once it is ready
// (which ends this screen with the old scene).
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class LoadScene : public Component {
 public:
  // The scene this screen loads once shown. Each screen (and so each world) holds its
  // own, so a second world loading a scene never redirects the first one's loader.
  std::string SceneName;

  Ref<Image> loadingslider;  // optional
  std::shared_ptr<AsyncOperation> asyncLoad;
  // Asks for the screen's interstitial as it starts; wired where the screen is authored,
  // since the ads sit above the screens' flow. Unset: no ad, the load goes on.
  std::function<void()> ShowInterstitial;

  void Start() override;

 private:
  Routine LoadAsync();
};

// What every caller does to change scene through a loading screen: names the scene on
// the screen's loader (on the screen's object or below it), then shows the screen.
void ShowLoadingScreen(Object* loadingScreen, const std::string& sceneName);

}  // namespace tolvan
