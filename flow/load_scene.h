#pragma once
// The loading screen: loads `SceneName` in the background with its activation held
// back, fills the bar with the progress, and lets the new scene in once it is ready
// (which ends this screen with the old scene).
#include <memory>
#include <string>

#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {

class LoadScene : public Component {
 public:
  // Shared by every loading screen in every scene; callers set it in the same frame
  // as they show a loading screen.
  static inline std::string SceneName;

  Ref<Image> loadingslider;  // optional
  std::shared_ptr<AsyncOperation> asyncLoad;

  void Start() override;

 private:
  Routine LoadAsync();
};

// What every caller does to change scene through a loading screen.
void ShowLoadingScreen(Object* loadingScreen, const std::string& sceneName);

}  // namespace tolvan
