#pragma once
// The preload scene's hand-over: adds "MainMenu" beside the preload scene, makes it
// the active scene when it arrives, and then unloads "Preload" (and itself with it).
#include "platform/runtime/world.h"

namespace tolvan {

class SceneLoader : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void DelayedMainGameSceneLoad();
  void delayedUnload();

 private:
  void OnSceneLoaded(Scene& scene, LoadSceneMode mode);
  int token_ = 0;
};

}  // namespace tolvan
