#pragma once
// A boot screen's cover (the preload's "Loading" panel): hidden as soon as the scene it
// waits for has loaded, so that scene shows at once while the boot scene itself stays
// loaded a little longer for its hand-over.
#include <string>

#include "platform/runtime/world.h"

namespace tolvan {

class BootCover : public Component {
 public:
  std::string SceneName = "MainMenu";

  void OnEnable() override {
    token_ = world().scenes().AddSceneLoaded([this](Scene& s, LoadSceneMode) {
      if (s.name == SceneName) object().SetActive(false);
    });
  }
  void OnDisable() override {
    world().scenes().RemoveSceneLoaded(token_);
    token_ = 0;
  }

 private:
  int token_ = 0;
};

}  // namespace tolvan
